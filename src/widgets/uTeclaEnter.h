#pragma once
// Enter on a list does what a double click does: the keyboard's way to open the entry a list
// shows, for the lists whose double click opens something.
#include <functional>

class QWidget;

/// From now on, Enter (or the keypad's Enter) without modifiers on `AControl` runs `AAccion`
/// and goes no further, while `APuede` (when given) says yes; otherwise the key goes on to the
/// control as before. The filter lives as long as the control.
void AlPulsarEnter(QWidget* AControl, std::function<void()> AAccion,
                   std::function<bool()> APuede = {});

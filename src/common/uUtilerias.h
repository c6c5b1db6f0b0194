#pragma once
// Small shared utilities: the busy cursor of a screen object and the byte-size text.
#include "common/uMyScreen.h"

#include <QString>

#include <cstdint>

/// The screen's cursor becomes the hourglass; then pending events are processed.
void CursorReloj(TMyScreen& APantalla);
/// The screen's cursor becomes the default pointer; then pending events are processed.
void CursorNormal(TMyScreen& APantalla);

/// Shows the hourglass on a screen object while it lives and puts back the cursor that screen had
/// before, also when the block is left by an exception.
class TCursorOcupado {
public:
    explicit TCursorOcupado(TMyScreen& pantalla);
    ~TCursorOcupado();
    TCursorOcupado(const TCursorOcupado&) = delete;
    TCursorOcupado& operator=(const TCursorOcupado&) = delete;

private:
    TMyScreen& FPantalla;
    TCursorPantalla FAnterior;
};

/// A size in bytes as "#.## bytes", "#.## KB" (above 1,024), "#.## MB" (above 1,048,576) or
/// "#.## GB" (above 1,073,741,824), with the user's decimal separator.
QString TamanoTexto(int64_t ABytes);

/// The number pattern "#.##": at most two decimals, rounded half away from zero, no trailing
/// zeros, no digit before the separator for values below one, no thousands separator.
QString FormatoDosDecimales(double valor);

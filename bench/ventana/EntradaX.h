#pragma once
// Real input and the real screen of an X display, for the benchmark of the main window: the
// pointer and the keys go through the XTest extension as a user's would (the server makes the
// events and hands them to the focused window), and the screen is read back from the server.
// The X headers stay in the .cpp: their macros clash with Qt's names.
#include <QPoint>
#include <QRect>

#include <string>
#include <vector>

class TEntradaX {
public:
    /// Opens a connection of its own to $DISPLAY; `Valida` tells whether it and XTest are there.
    TEntradaX();
    ~TEntradaX();
    TEntradaX(const TEntradaX&) = delete;
    TEntradaX& operator=(const TEntradaX&) = delete;

    bool Valida() const { return FPantalla != nullptr && FXTest; }
    /// Why the connection is not usable (empty when it is).
    const std::string& Error() const { return FError; }

    /// Moves the pointer to a point of the screen.
    void Mover(const QPoint& global);
    /// Presses or releases a pointer button (1 left, 3 right) where the pointer is.
    void Boton(int boton, bool abajo);
    /// Moves to the point, then presses and releases the left button.
    void Clic(const QPoint& global);
    /// Presses or releases a key named as X names it ("F3", "a", "Shift_L").
    void Tecla(const char* nombre, bool abajo);
    /// Presses and releases a key.
    void Pulsar(const char* nombre);
    /// Gives the keyboard focus to an X window (the program's top-level window).
    void Enfocar(unsigned long ventana);
    /// Waits until the server has handled everything sent so far (the events it made from the
    /// fake input are then queued for the program).
    void Sincronizar();

    /// The pixels of a rectangle of the screen as the server holds them now.
    std::vector<char> Captura(const QRect& global);

private:
    void* FPantalla = nullptr; // Display*
    bool FXTest = false;
    std::string FError;
};

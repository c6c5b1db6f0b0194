#pragma once
// Busy cursors. A TMyScreen is a screen object of its own: setting its cursor changes the pointer
// shape at once (the most recent busy request of any screen object wins) and, when
// ProcesarMensajes is on, lets pending events run.
#include <vector>

enum class TCursorPantalla { Normal, AppStart, Reloj };

class TMyScreen {
public:
    TMyScreen();
    ~TMyScreen();
    TMyScreen(const TMyScreen&) = delete;
    TMyScreen& operator=(const TMyScreen&) = delete;

    bool ProcesarMensajes() const { return FProcesarMensajes; }
    /// Stores the value; setting it to true processes the pending events at once.
    void SetProcesarMensajes(bool valor);

    /// The default pointer.
    void Normal();
    /// The pointer with a small hourglass (working in the background).
    void AppStart();
    /// The hourglass.
    void Reloj();
    TCursorPantalla Cursor() const { return FCursor; }

    /// The pointer shape the program shows now (the last busy request still in force).
    static TCursorPantalla CursorVisible();

private:
    void Poner(TCursorPantalla cursor);
    bool FProcesarMensajes = true;
    TCursorPantalla FCursor = TCursorPantalla::Normal;
};

/// The screen object of the whole application (CursorReloj and CursorNormal set its cursor).
TMyScreen& PantallaAplicacion();
/// The global screen object used by windows without a data module of their own.
TMyScreen& MyScreenGlobal();

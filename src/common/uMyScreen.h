#pragma once
// Busy cursors. A TMyScreen is a screen object of its own: setting its cursor changes the pointer
// shape at once (the most recent busy request of any screen object of the same program wins:
// they share the program's TCursorPrograma, which the environment carries) and, when
// ProcesarMensajes is on, lets pending events run.
#include "common/uCursorPrograma.h"

#include <memory>

struct TEntorno;

class TMyScreen {
public:
    /// A screen of the program whose environment is `AEntorno`: it shares that environment's
    /// cursor state (a state of its own when the environment has none) and keeps it alive.
    explicit TMyScreen(const TEntorno& AEntorno);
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

    /// The pointer shape its program shows now (the last busy request still in force).
    TCursorPantalla CursorVisible() const;

private:
    void Poner(TCursorPantalla cursor);
    std::shared_ptr<TCursorPrograma> FPrograma;
    bool FProcesarMensajes = true;
    TCursorPantalla FCursor = TCursorPantalla::Normal;
};

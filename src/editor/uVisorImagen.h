#pragma once
// The insert-picture dialog as its tool windows (resize, turn) see it: the picture being edited
// and the view that shows it. The dialog implements it; the tool windows need nothing else of
// it.
#include "editor/uImagenEdicion.h"

class IVisorImagen {
public:
    /// The picture being edited, with its one-step undo.
    virtual TEdicionImagen& Edicion() = 0;
    /// Shows the edited picture again at the chosen zoom.
    virtual void Redibujar() = 0;
    /// Rewrites the line of information about the picture.
    virtual void ActualizarInfo() = 0;
    /// Snapshot, then the picture turned by that many degrees.
    virtual void Rotar(int AGrados) = 0;

protected:
    ~IVisorImagen() = default;
};

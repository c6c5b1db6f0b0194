#pragma once
// The HTML editor frames that exist, oldest first, and the suspension of the routing of errors
// no handler caught to them. main() owns the program's registry and gives it through the
// environment (TEntorno::Editores); each frame built with that environment adds itself when made
// and leaves when destroyed. A test owns a registry of its own.
#include <QList>
#include <QString>

/// A frame as the registry sees it: where the message of an error no handler caught is shown.
class IEditorRegistrado {
public:
    virtual void apeEditorException(const QString& AMensaje) = 0;

protected:
    ~IEditorRegistrado() = default;
};

class TRegistroEditores {
public:
    TRegistroEditores() = default;
    TRegistroEditores(const TRegistroEditores&) = delete;
    TRegistroEditores& operator=(const TRegistroEditores&) = delete;

    void Agregar(IEditorRegistrado* AFrame);
    void Quitar(IEditorRegistrado* AFrame);
    /// The frames that exist, oldest first.
    QList<IEditorRegistrado*> Abiertos() const { return FAbiertos; }
    /// True while a TSuspenderEnrutamiento on this registry lives.
    bool Suspendido() const { return FSuspensiones > 0; }
    /// Shows the message in every open frame; false when none is open or the routing is
    /// suspended, so the caller shows it in its own error box.
    bool MostrarErrorNoAtrapado(const QString& AMensaje) const;

    /// While one lives, uncaught errors are not routed to the frames of its registry (the
    /// picture dialog's errors appear in the ordinary error box). Without a registry it does
    /// nothing.
    class TSuspenderEnrutamiento {
    public:
        explicit TSuspenderEnrutamiento(TRegistroEditores* ARegistro);
        ~TSuspenderEnrutamiento();
        TSuspenderEnrutamiento(const TSuspenderEnrutamiento&) = delete;
        TSuspenderEnrutamiento& operator=(const TSuspenderEnrutamiento&) = delete;

    private:
        TRegistroEditores* FRegistro;
    };

private:
    QList<IEditorRegistrado*> FAbiertos;
    int FSuspensiones = 0;
};

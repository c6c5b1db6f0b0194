#pragma once
// The delivery log of one campaign: its name, dates and status, and one row per recipient with
// what the sender program recorded (status, sending date and its message, shown as a second line
// under the recipient). The user can set a recipient back to "to send", remove it, and read the
// rows again.
//
// Every change is written to the campaign file at once and touches only the row (and column) it
// changes, so what the sender program wrote meanwhile is kept. The sender may hold the file
// locked for a moment: a change then waits up to the campaign's busy time-out and, when the lock
// outlasts it, fails with a message and leaves the file as it was.
#include "campaigns/fGridCorreos.h"
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uMyScreen.h"

#include <QDialog>

#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class TModeloCorreos;

class TfrmBitacora : public QDialog {
    Q_OBJECT
public:
    /// AOwner: the window it is centred over. APropietario: what its campaign is made with (the
    /// campaigns list's owner; not owned, never null).
    TfrmBitacora(QWidget* AOwner, TCampaignsOwner* APropietario);
    ~TfrmBitacora() override;

    QString NombreCampaign() const { return FNombreCampaign; }
    /// Loads the campaign of that name and shows it. Raises what loading its file raises.
    void SetNombreCampaign(const QString& ANombre);
    /// The campaign shown (null before SetNombreCampaign).
    TCampaign* Campaign() const { return FCampaign.get(); }

    /// Whether the button bar is visible.
    bool Barra() const;
    void SetBarra(bool AValor);

    /// "Reenviar": the current recipient is to be sent again (no question).
    void btnReenviarClick();
    /// "Eliminar": asks, then removes the current recipient from the campaign.
    void btnEliminarClick();
    /// "Actualizar": reads the recipients again (the header stays as it was).
    void btnActualizarClick();
    /// The navigator's delete button: its own question, then the same removal.
    void navEliminarClick();

    /// The navigator's information text: "<current row> de <rows>".
    QString TextoNavegador() const;

    /// The status line of a campaign status.
    static QString TextoStatusCampaign(TCampaignStatus AStatus);

private:
    void CrearNavegador(QWidget* AContenedor);
    void ActualizarNavegador();
    void Mover(int ADelta);
    void EliminarActual();
    void MostrarError(const std::exception& E) const;
    void AvisarFilaPerdida() const;

    QLabel* lblCampaign;
    QLabel* lblFecha;
    QLabel* lblFechaEnviado;
    QLabel* lblStatus;
    QWidget* pnlBarra;
    QToolButton* btnReenviar;
    QToolButton* btnEliminar;
    QToolButton* btnActualizar;
    TGridCorreos* grdCorreos;
    TModeloCorreos* grdCorreosDBTV;
    QMenu* ppCorreos;

    // The navigator under the grid.
    QToolButton* navPrimero;
    QToolButton* navPaginaAnterior;
    QToolButton* navAnterior;
    QToolButton* navSiguiente;
    QToolButton* navPaginaSiguiente;
    QToolButton* navUltimo;
    QToolButton* navEliminar;
    QLabel* lblNavegador;

    TCampaignsOwner* FPropietario;
    std::unique_ptr<TCampaign> FCampaign;
    QString FNombreCampaign;
    TMyMessage msg;
    /// The hourglass of the window's commands.
    TMyScreen FPantalla;
};

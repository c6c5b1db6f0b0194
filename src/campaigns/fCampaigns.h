#pragma once
// The page "Campañas" of the backstage view: the campaign files of the campaigns folder as
// tiles, oldest first, with commands to start a new campaign, open a campaign's delivery log,
// edit its message, delete it and read the folder again.
//
// The frame works on a campaign list it does not own (the data module's). Starting a new
// campaign and editing one open message editors, which the main window provides through
// AlNueva and AlEditar.
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uMyScreen.h"

#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QLabel;
class TRibbonButton;
class TTileView;

/// The names of the campaign statuses, by the status's ordinal.
inline constexpr std::array<const char*, 4> CampaignStatusNames = {"Pendiente", "Enviando",
                                                                   "Enviado", "Enviado / Error"};

class TfraCampaigns : public QWidget {
    Q_OBJECT
public:
    /// `AEntorno` is where its message boxes go; it outlives the frame.
    explicit TfraCampaigns(const TEntorno& AEntorno, QWidget* parent = nullptr);

    TCampaigns* Campaigns() const { return FCampaigns; }
    /// The list the tiles show (not owned). The tiles are filled by Actualizar.
    void SetCampaigns(TCampaigns* ACampaigns);

    /// Reads the campaigns folder again and shows one tile per campaign, oldest first; the first
    /// tile becomes current. A campaign file that cannot be read is left out (and logged).
    void Actualizar();

    // Every command shows its own errors (logged, in an error box).
    /// "Nueva": runs AlNueva.
    void btnPlantillaNuevaClick();
    /// "Abrir" (and a double click on the view): the delivery log of the current campaign,
    /// modal.
    void btnAbrirClick();
    /// "Editar": runs AlEditar on the current campaign. The tiles are not refreshed.
    void btnEditarClick();
    /// The delete button: asks, then deletes the current campaign's file and refreshes; a
    /// refusal is reported with its reason.
    void btnEliminarClick();
    /// "Actualizar".
    void btnActualizarClick();

    /// Starts a new campaign (the main window's mail command).
    std::function<void()> AlNueva;
    /// Edits the campaign in a modal message editor, then closes the backstage view.
    std::function<void(TCampaign&)> AlEditar;

    /// The tile's status text: the creation date and time as "dd-mmm-yyyy hh:mm" (month names
    /// of the user's locale), " - " and the status name (the number for an unknown status).
    static QString TextoStatus(const QDateTime& AFecha, TCampaignStatus AStatus);

    /// The name and the campaign file of a tile (empty for a row out of range).
    QString Nombre(int AFila) const;
    QString Ruta(int AFila) const;

    /// The page's title ("Campañas" until the main window names it).
    void SetTitulo(const QString& ATitulo);

private:
    QLabel* lblTitulo;
    TTileView* grdCampaignsDBWEV;
    void Habilitar();
    void MostrarError(const std::exception& E) const;
    /// Runs a command of the page: an error is logged and shown, never let out of the slot.
    void Proteger(const std::function<void()>& AComando) const;
    void Abrir();
    void Eliminar();

    TRibbonButton* btnPlantillaNueva;
    TRibbonButton* btnAbrir;
    TRibbonButton* btnEditar;
    TRibbonButton* btnEliminar;
    TRibbonButton* btnActualizar;

    TCampaigns* FCampaigns = nullptr;
    QAction* FactNueva;
    QAction* FactAbrir;
    QAction* FactEditar;
    QAction* FactEliminar;
    QAction* FactActualizar;
    TMyMessage msg;
    /// The hourglass of the page's commands.
    TMyScreen FPantalla;
};

/*
 * Shows the campaigns of a TCampaigns list as tiles on a page with New, Open, Edit, Delete and
 * Refresh commands. SetCampaigns only stores the list; Actualizar must run to read it and build
 * the tiles, sorted by campaign date, each holding the name, a date and status line, and the
 * campaign's file path. Open shows the selected campaign in a modal TfrmBitacora, Edit and New are
 * handed to the AlEditar and AlNueva callbacks, and Delete removes the campaign by its file path.
 * Each command goes through Proteger, and Habilitar turns Open, Edit and Delete off while the page
 * has no tiles.
 */
#include "campaigns/fCampaigns.h"

#include "campaigns/fBitacora.h"
#include "common/uFormato.h"
#include "common/uProteger.h"
#include "common/uUtilerias.h"
#include "logging/uquilLogMgr.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"
#include "widgets/uRibbon.h"
#include "widgets/uTeclaEnter.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace {

TRibbonButton* Boton(QAction* accion, QWidget* parent, const char* nombre) {
    auto* b = new TRibbonButton(accion, TTamanoBoton::Pequeno, nullptr, TModoMenu::Ninguno, parent);
    b->setObjectName(QString::fromLatin1(nombre));
    // The page's commands have no other way in from the keyboard.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// Delete's action has no text, only a tooltip. Double-click and Enter on the tiles both open the
// current campaign. Habilitar at the end disables Open, Edit and Delete while there are no tiles;
// New and Refresh are never disabled by this page.
TfraCampaigns::TfraCampaigns(const TEntorno& AEntorno, QWidget* parent)
    : QWidget(parent), msg(AEntorno), FPantalla(AEntorno) {
    setObjectName(QStringLiteral("fraCampaigns"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    estilo::FondoBlanco(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(10);

    lblTitulo = estilo::TituloPagina(QStringLiteral("Campañas"), this);
    layout->addWidget(lblTitulo);

    FactNueva = new QAction(iconos::Icono(QStringLiteral("nueva")), QStringLiteral("Nueva"), this);
    FactAbrir = new QAction(iconos::Icono(QStringLiteral("abrir")), QStringLiteral("Abrir"), this);
    FactEditar =
        new QAction(iconos::Icono(QStringLiteral("editar")), QStringLiteral("Editar"), this);
    FactEliminar = new QAction(iconos::Icono(QStringLiteral("eliminar")), QString(), this);
    FactEliminar->setToolTip(QStringLiteral("Eliminar"));
    FactActualizar = new QAction(iconos::Icono(QStringLiteral("actualizar")),
                                 QStringLiteral("Actualizar"), this);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(4);
    btnPlantillaNueva = Boton(FactNueva, this, "btnPlantillaNueva");
    btnAbrir = Boton(FactAbrir, this, "btnAbrir");
    btnEditar = Boton(FactEditar, this, "btnEditar");
    btnEliminar = Boton(FactEliminar, this, "btnEliminar");
    btnActualizar = Boton(FactActualizar, this, "btnActualizar");
    for (TRibbonButton* b : {btnPlantillaNueva, btnAbrir, btnEditar, btnEliminar, btnActualizar})
        botones->addWidget(b);
    botones->addStretch(1);
    layout->addLayout(botones);

    grdCampaignsDBWEV = new TTileView(this);
    grdCampaignsDBWEV->setObjectName(QStringLiteral("grdCampaignsDBWEV"));
    grdCampaignsDBWEV->SetModo(TTileView::TModo::Tiles);
    grdCampaignsDBWEV->SetSeleccion(TTileView::TSeleccion::Simple);
    grdCampaignsDBWEV->SetTamanoImagen(36);
    grdCampaignsDBWEV->SetMostrarDescripcion(false);
    grdCampaignsDBWEV->setFrameShape(QFrame::NoFrame);
    grdCampaignsDBWEV->setAccessibleName(lblTitulo->text());
    layout->addWidget(grdCampaignsDBWEV, 1);

    connect(FactNueva, &QAction::triggered, this, [this] { btnPlantillaNuevaClick(); });
    connect(FactAbrir, &QAction::triggered, this, [this] { btnAbrirClick(); });
    connect(FactEditar, &QAction::triggered, this, [this] { btnEditarClick(); });
    connect(FactEliminar, &QAction::triggered, this, [this] { btnEliminarClick(); });
    connect(FactActualizar, &QAction::triggered, this, [this] { btnActualizarClick(); });
    connect(grdCampaignsDBWEV, &TTileView::DobleClic, this, [this] { btnAbrirClick(); });
    AlPulsarEnter(grdCampaignsDBWEV, [this] { btnAbrirClick(); });
    Habilitar();
}

// The title also becomes the tile view's accessible name, as in the constructor.
void TfraCampaigns::SetTitulo(const QString& ATitulo) {
    lblTitulo->setText(ATitulo);
    grdCampaignsDBWEV->setAccessibleName(ATitulo);
}

// Only stores the list; the tiles are rebuilt when Actualizar runs.
void TfraCampaigns::SetCampaigns(TCampaigns* ACampaigns) {
    TCursorOcupado ocupado(FPantalla);
    FCampaigns = ACampaigns;
}

// Joins the date as dd-MMM-yyyy HH:mm and the status name with " - "; a status whose value is past
// the end of CampaignStatusNames shows its number instead.
QString TfraCampaigns::TextoStatus(const QDateTime& AFecha, TCampaignStatus AStatus) {
    const size_t i = size_t(AStatus);
    const QString nombre = i < CampaignStatusNames.size()
                               ? QString::fromUtf8(CampaignStatusNames[i])
                               : QString::number(int(AStatus));
    return Formato(
        QStringLiteral("%s - %s"),
        TValores{QLocale().toString(AFecha, QStringLiteral("dd-MMM-yyyy HH:mm")), nombre});
}

// If reading the list throws, the error is shown and the tiles are still built from whatever the
// list holds. Campaigns go oldest first, and stable_sort keeps the list's own order among equal
// dates. With no list, the tiles are cleared and no row is current.
void TfraCampaigns::Actualizar() {
    TCursorOcupado ocupado(FPantalla);
    QList<TTile> tiles;
    if (FCampaigns) {
        try {
            FCampaigns->Actualizar();
        } catch (const std::exception& e) {
            MostrarError(e);
        }
        std::vector<const TCampaign*> campaigns;
        campaigns.reserve(FCampaigns->Items().size());
        for (const auto& [nombre, campaign] : FCampaigns->Items())
            campaigns.push_back(campaign.get());
        std::stable_sort(
            campaigns.begin(), campaigns.end(),
            [](const TCampaign* a, const TCampaign* b) { return a->Fecha() < b->Fecha(); });
        // One icon is made once and shared by every tile.
        const QIcon imagen = iconos::Icono(QStringLiteral("campana"));
        tiles.reserve(qsizetype(campaigns.size()));
        for (const TCampaign* c : campaigns)
            tiles << TTile{c->NombreCampaign(), TextoStatus(c->Fecha(), c->Status()), imagen,
                           c->ArchivoCampaign()};
    }
    grdCampaignsDBWEV->Tiles()->Establecer(tiles);
    // The first tile becomes current, or none (-1) when there are no tiles.
    grdCampaignsDBWEV->SetFilaActual(tiles.isEmpty() ? -1 : 0);
    Habilitar();
}

void TfraCampaigns::Habilitar() {
    const bool hay = grdCampaignsDBWEV->Count() > 0;
    FactAbrir->setEnabled(hay);
    FactEditar->setEnabled(hay);
    FactEliminar->setEnabled(hay);
}

// Any row outside the tiles, -1 included, gives an empty string.
QString TfraCampaigns::Nombre(int AFila) const {
    if (AFila < 0 || AFila >= grdCampaignsDBWEV->Count())
        return QString();
    return grdCampaignsDBWEV->Tiles()->Tile(AFila).Texto;
}

// Same bounds as Nombre; returns the file path stored as the tile's data when the tiles were
// built.
QString TfraCampaigns::Ruta(int AFila) const {
    if (AFila < 0 || AFila >= grdCampaignsDBWEV->Count())
        return QString();
    return grdCampaignsDBWEV->Tiles()->Tile(AFila).Dato.toString();
}

void TfraCampaigns::MostrarError(const std::exception& E) const {
    quil::quilLog().LogError(E);
    msg.ShowMsgError(QString::fromUtf8(E.what()));
}

void TfraCampaigns::Proteger(const std::function<void()>& AComando) const {
    EjecutarProtegido(QStringLiteral("No se pudo completar la operación en la página de campañas."),
                      AComando, msg);
}

void TfraCampaigns::btnPlantillaNuevaClick() {
    Proteger([this] {
        if (AlNueva)
            AlNueva();
    });
}

void TfraCampaigns::btnAbrirClick() {
    Proteger([this] { Abrir(); });
}

// The dialog is built before loading so a failed load is reported without ever showing it; it is
// destroyed before the message appears. The busy indicator covers only the loading, not the time
// the modal dialog is open. When exec returns the dialog is destroyed, and its destructor closes
// the campaign.
void TfraCampaigns::Abrir() {
    const int fila = grdCampaignsDBWEV->FilaActual();
    if (grdCampaignsDBWEV->Count() == 0 || fila < 0 || !FCampaigns)
        return;
    auto bitacora = std::make_unique<TfrmBitacora>(this, FCampaigns->Owner());
    try {
        TCursorOcupado ocupado(FPantalla);
        bitacora->SetNombreCampaign(Nombre(fila));
    } catch (const std::exception& e) {
        bitacora.reset();
        MostrarError(e);
        return;
    }
    bitacora->exec();
}

// The campaign is looked up by the tile's name; if the list no longer has it, nothing happens.
void TfraCampaigns::btnEditarClick() {
    Proteger([this] {
        const int fila = grdCampaignsDBWEV->FilaActual();
        if (fila < 0 || !FCampaigns || !AlEditar)
            return;
        TCampaign* campaign = FCampaigns->Item(Nombre(fila));
        if (campaign)
            AlEditar(*campaign);
    });
}

void TfraCampaigns::btnEliminarClick() {
    Proteger([this] { Eliminar(); });
}

// The path is taken before the question, from the row current then. On success the tiles are
// rebuilt; on failure the message adds UltimoError on its own line when it has text.
void TfraCampaigns::Eliminar() {
    const int fila = grdCampaignsDBWEV->FilaActual();
    if (fila < 0 || !FCampaigns)
        return;
    const QString ruta = Ruta(fila);
    if (!EsRespuestaPositiva(msg.ShowMsg(QStringLiteral("¿Eliminar la Campaña?"),
                                         QStringLiteral("Platillas"), mb::Confirm)))
        return;
    TCursorOcupado ocupado(FPantalla);
    if (FCampaigns->Eliminar(ruta)) {
        Actualizar();
        return;
    }
    QString texto = QStringLiteral(
        "La campaña no pudo ser eliminada, posiblemente este en uso o enviandose.\r\nCierre el "
        "editor de correos o detenga el envio para poder quitarla.");
    if (!FCampaigns->UltimoError().isEmpty())
        texto += QStringLiteral("\r\n") + FCampaigns->UltimoError();
    msg.ShowMsgError(texto);
}

void TfraCampaigns::btnActualizarClick() {
    Proteger([this] { Actualizar(); });
}

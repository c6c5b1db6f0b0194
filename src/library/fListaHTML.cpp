/*
 * Builds the list page for one folder of HTML entries: a title, a row of four flat tool buttons, a
 * tile view of the entries and a popup menu on the tiles. Buttons, menu items, double click and
 * Enter all lead to four handlers. New and open go through Editar, which runs the editor callback
 * from TTextosListaHTML and refreshes when it returns true. Delete confirms, removes the current
 * tile's file through the TListaHTML and then refreshes or reports the failure. Actualizar is the
 * one place that fills the tiles and enables "Abrir" and delete, and ppPopup copies those states
 * to the menu just before it opens.
 */
#include "library/fListaHTML.h"

#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uUtilerias.h"
#include "library/uListaHTML.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"
#include "widgets/uTeclaEnter.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Makes one flat tool button owned by padre. With Qt::TabFocus a mouse click does not take the
// focus away from the tiles.
QToolButton* NuevoBoton(QWidget* padre, const char* nombre, const QString& texto,
                        const QString& icono) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->setIcon(iconos::Icono(icono));
    b->setIconSize(QSize(20, 20));
    b->setText(texto);
    // An empty text gives an icon-only button, as the delete button is; any other text sits beside
    // the icon.
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(30);
    return b;
}

/// The flat look of the page's buttons: no frame until the mouse is over them.
QString EstiloBotones() {
    // QString::arg with several strings fills %1 to %6 in the order they are passed, so the order
    // of the colours must match the placeholders.
    return QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 2px;"
                          " padding: 3px 8px; color: %1; background: transparent; }"
                          "QToolButton:hover { background: %2; border-color: %3; }"
                          "QToolButton:pressed { background: %4; border-color: %5; }"
                          "QToolButton:disabled { color: %6; }")
        .arg(estilo::Texto().name(), estilo::Resalte().name(), estilo::ResalteBorde().name(),
             estilo::Presionado().name(), estilo::ActivoBorde().name(),
             estilo::TextoInactivo().name());
}

} // namespace

TfraListaHTML::TfraListaHTML(const TEntorno& AEntorno, const TTextosListaHTML& ATextos,
                             QWidget* AOwner)
    : QWidget(AOwner), FEntorno(AEntorno), FTextos(ATextos), msg(AEntorno), FPantalla(AEntorno) {
    // The object name comes from the texts, so the templates page and the signatures page get
    // different names.
    setObjectName(FTextos.objeto);
    estilo::FondoBlanco(this, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(6);

    lblTitulo = estilo::TituloPagina(FTextos.titulo, this);
    layout->addWidget(lblTitulo);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(2);
    btnPlantillaNueva =
        NuevoBoton(this, "btnPlantillaNueva", QStringLiteral("Nueva"), QStringLiteral("nueva"));
    btnEditar = NuevoBoton(this, "btnEditar", QStringLiteral("Abrir"), QStringLiteral("abrir"));
    btnEliminar = NuevoBoton(this, "btnEliminar", QString(), QStringLiteral("papelera"));
    // The delete button has no text, so its accessible name is the only name it gets.
    btnEliminar->setAccessibleName(QStringLiteral("Eliminar"));
    btnActualizar = NuevoBoton(this, "btnActualizar", QStringLiteral("Actualizar"),
                               QStringLiteral("actualizar"));
    // The stylesheet is built once and shared by all four buttons.
    const QString estiloBotones = EstiloBotones();
    for (QToolButton* b : {btnPlantillaNueva, btnEditar, btnEliminar, btnActualizar}) {
        b->setStyleSheet(estiloBotones);
        botones->addWidget(b);
    }
    botones->addStretch(1);
    // "Abrir" and delete stay disabled until Actualizar finds at least one entry.
    btnEditar->setEnabled(false);
    btnEliminar->setEnabled(false);
    layout->addLayout(botones);

    grdDBWEV = new TTileView(this);
    grdDBWEV->setObjectName(FTextos.vista);
    grdDBWEV->SetModo(TTileView::TModo::Tiles);
    grdDBWEV->SetSeleccion(TTileView::TSeleccion::Simple);
    grdDBWEV->SetMostrarDescripcion(false);
    // With a tile icon the tiles get 36-pixel images and are 250 wide; without one they get no
    // image and are 220 wide.
    grdDBWEV->SetTamanoImagen(FTextos.icono.isEmpty() ? 0 : 36);
    grdDBWEV->SetAnchoTile(FTextos.icono.isEmpty() ? 220 : 250);
    grdDBWEV->setFrameShape(QFrame::NoFrame);
    // The accessible name follows the title; SetTitulo keeps the two in step.
    grdDBWEV->setAccessibleName(lblTitulo->text());
    // Enter on a tile opens it, as "Abrir" does.
    AlPulsarEnter(
        grdDBWEV, [this] { btnEditarClick(); }, [this] { return btnEditar->isEnabled(); });
    // The stretch factor 1 gives the tile view all the spare height.
    layout->addWidget(grdDBWEV, 1);

    pp = new QMenu(this);
    pp->setObjectName(FTextos.menu);
    ppNueva = pp->addAction(QStringLiteral("Nueva"));
    ppEditar = pp->addAction(QStringLiteral("Editar"));
    // The default action is the one a Qt menu shows in bold.
    pp->setDefaultAction(ppEditar);
    pp->addSeparator();
    ppBorrar = pp->addAction(QStringLiteral("&Borrar"));
    pp->addSeparator();
    ppActualizar = pp->addAction(QStringLiteral("&Actualizar"));
    ppNueva->setObjectName(QStringLiteral("ppNueva"));
    ppEditar->setObjectName(QStringLiteral("ppEditar"));
    ppBorrar->setObjectName(QStringLiteral("ppBorrar"));
    ppActualizar->setObjectName(QStringLiteral("ppActualizar"));
    // The tile view shows this menu on a right click.
    grdDBWEV->SetMenuContextual(pp);

    // An error of a command (the companion library missing, say) is not caught here: it goes to
    // the application's error display, and the list is not refreshed.
    connect(btnPlantillaNueva, &QToolButton::clicked, this, [this] { btnPlantillaNuevaClick(); });
    connect(btnEditar, &QToolButton::clicked, this, [this] { btnEditarClick(); });
    connect(btnEliminar, &QToolButton::clicked, this, [this] { btnEliminarClick(); });
    connect(btnActualizar, &QToolButton::clicked, this, [this] { btnActualizarClick(); });
    // A double click on a tile is handled exactly as the "Abrir" button is.
    connect(grdDBWEV, &TTileView::DobleClic, this, [this] { btnEditarClick(); });
    connect(ppNueva, &QAction::triggered, this, [this] { btnPlantillaNuevaClick(); });
    connect(ppEditar, &QAction::triggered, this, [this] { btnEditarClick(); });
    connect(ppBorrar, &QAction::triggered, this, [this] { btnEliminarClick(); });
    connect(ppActualizar, &QAction::triggered, this, [this] { btnActualizarClick(); });
    // The enabled states are copied just before the menu appears, so it always reflects the
    // current buttons.
    connect(pp, &QMenu::aboutToShow, this, [this] { ppPopup(); });
}

void TfraListaHTML::SetTitulo(const QString& ATitulo) {
    lblTitulo->setText(ATitulo);
    // Keeps the tile view's accessible name equal to the new title.
    grdDBWEV->setAccessibleName(ATitulo);
}

QWidget* TfraListaHTML::VentanaPrincipal() const {
    // The explicitly set window wins; otherwise the top-level window that contains the page is
    // used.
    return FVentana ? FVentana : window();
}

void TfraListaHTML::SetLista(TListaHTML* ALista) {
    // The page does not own the list, and the list is shown only at the next Actualizar.
    FLista = ALista;
}

void TfraListaHTML::Actualizar() {
    // The busy cursor lasts for the whole re-read and rebuild.
    TCursorOcupado ocupado(FPantalla);
    QList<TTile> tiles;
    if (FLista) {
        // Without a list, tiles stays empty: the view is cleared and both buttons are disabled.
        FLista->Actualizar();
        // One icon is built and shared by every tile.
        const QIcon imagen = FTextos.icono.isEmpty() ? QIcon() : iconos::Icono(FTextos.icono);
        for (const QString& ruta : FLista->Items())
            tiles << TTile{NombreEntrada(ruta), QString(), imagen, ruta};
    }
    grdDBWEV->Tiles()->Establecer(tiles);
    // Row -1 means no current tile; NombreActual and ArchivoActual then return empty.
    grdDBWEV->SetFilaActual(tiles.isEmpty() ? -1 : 0);
    btnEditar->setEnabled(!tiles.isEmpty());
    btnEliminar->setEnabled(!tiles.isEmpty());
}

QString TfraListaHTML::NombreActual() const {
    const int fila = grdDBWEV->FilaActual();
    // The bounds check covers row -1 and any row past the tiles that are present.
    if (fila < 0 || fila >= grdDBWEV->Tiles()->Count())
        return {};
    return grdDBWEV->Tiles()->Tile(fila).Texto;
}

QString TfraListaHTML::ArchivoActual() const {
    const int fila = grdDBWEV->FilaActual();
    if (fila < 0 || fila >= grdDBWEV->Tiles()->Count())
        return {};
    // Gives the path and not the name, so that deleting hits exactly the file this tile shows.
    return grdDBWEV->Tiles()->Tile(fila).Dato.toString();
}

void TfraListaHTML::Editar(QString ANombre) {
    // The editor is a window of its own: no busy cursor over it. Its library is found through
    // the page's environment.
    if (FTextos.editar(FEntorno, VentanaPrincipal(), ANombre))
        Actualizar();
}

void TfraListaHTML::btnPlantillaNuevaClick() {
    // An empty name asks the editor for a new entry.
    Editar(QString());
}

void TfraListaHTML::btnEditarClick() {
    Editar(NombreActual());
}

void TfraListaHTML::btnEliminarClick() {
    // The order is: a list, a current entry, the user's consent, then the deletion; any missing
    // step ends the call silently.
    if (!FLista)
        return;
    const QString nombre = NombreActual();
    if (nombre.isEmpty())
        return;
    // The file the tile shows, whatever its extension (two tiles of one name are two files).
    const QString archivo = ArchivoActual();
    if (!EsRespuestaPositiva(
            msg.ShowMsg(FTextos.pregunta, QStringLiteral("Platillas"), mb::Confirm)))
        return;
    bool eliminada;
    {
        // The cursor's scope ends before the error box or Actualizar, which sets its own cursor.
        TCursorOcupado ocupado(FPantalla);
        eliminada = FLista->EliminarArchivo(archivo);
    }
    if (eliminada)
        Actualizar();
    else
        msg.ShowMsgError(FTextos.noBorrada.arg(nombre, FLista->LastMsgError()));
}

void TfraListaHTML::ppPopup() {
    ppEditar->setEnabled(btnEditar->isEnabled());
    ppBorrar->setEnabled(btnEliminar->isEnabled());
}

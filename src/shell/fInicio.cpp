/*
 * Builds the start page: two large ribbon buttons on the left and a list of recent databases on
 * the right. Clicking a button or activating a tile calls the matching TAccionesInicio callback,
 * and only when the owner has set it. MostrarRecientes rebuilds every tile from the recent list
 * and marks its current entry; the owner calls it whenever that list changes.
 */
#include "shell/fInicio.h"

#include "data/uBasesRecientes.h"
#include "widgets/uBackstage.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"
#include "widgets/uRibbon.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>

TfraInicio::TfraInicio(const TBasesRecientes& ARecientes, TAccionesInicio AAcciones,
                       QWidget* parent)
    : QWidget(parent), FRecientes(ARecientes), FAcciones(std::move(AAcciones)) {
    setObjectName(QStringLiteral("fraInicio"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    estilo::FondoBlanco(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(22);

    auto* botones = new QVBoxLayout;
    botones->setSpacing(8);
    auto* accionNueva = new QAction(iconos::Icono(QStringLiteral("nueva-base")),
                                    QStringLiteral("Nueva Base"), this);
    auto* btnNuevaBase =
        new TRibbonButton(accionNueva, TTamanoBoton::Grande, nullptr, TModoMenu::Ninguno, this);
    btnNuevaBase->setObjectName(QStringLiteral("btnNuevaBase"));
    // The same fixed size on both buttons keeps the left column even, whatever their captions.
    btnNuevaBase->setFixedSize(75, 75);
    auto* accionAbrir =
        new QAction(iconos::Icono(QStringLiteral("abrir-base")), QStringLiteral("Abrr Base"), this);
    auto* btnAbrir =
        new TRibbonButton(accionAbrir, TTamanoBoton::Grande, nullptr, TModoMenu::Ninguno, this);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setFixedSize(75, 75);
    // Reached with Tab (a ribbon button takes no focus of its own); Space clicks them.
    btnNuevaBase->setFocusPolicy(Qt::TabFocus);
    btnAbrir->setFocusPolicy(Qt::TabFocus);
    botones->addSpacing(44);
    botones->addWidget(btnNuevaBase);
    botones->addWidget(btnAbrir);
    botones->addStretch(1);
    layout->addLayout(botones);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(10);
    auto* lblTitulo = new QLabel(QStringLiteral("Bases recientes"), this);
    QFont f = lblTitulo->font();
    f.setPointSize(14);
    lblTitulo->setFont(f);
    QPalette palTitulo = lblTitulo->palette();
    palTitulo.setColor(QPalette::WindowText, estilo::Texto());
    lblTitulo->setPalette(palTitulo);
    derecha->addWidget(lblTitulo);

    grdBasesDBWEV = new TTileView(this);
    grdBasesDBWEV->setObjectName(QStringLiteral("grdBasesDBWEV"));
    // List mode with single selection: only one tile is current at a time, and SetFilaActual in
    // MostrarRecientes chooses it.
    grdBasesDBWEV->SetModo(TTileView::TModo::Lista);
    grdBasesDBWEV->SetSeleccion(TTileView::TSeleccion::Simple);
    grdBasesDBWEV->SetMostrarDescripcion(true);
    grdBasesDBWEV->SetTamanoImagen(48);
    grdBasesDBWEV->setFrameShape(QFrame::NoFrame);
    // The list takes the heading's text as its accessible name, so a screen reader announces it as
    // the recent databases.
    grdBasesDBWEV->setAccessibleName(lblTitulo->text());
    derecha->addWidget(grdBasesDBWEV, 1);
    layout->addLayout(derecha, 1);

    connect(accionNueva, &QAction::triggered, this, [this] { btnNuevaBaseClick(); });
    connect(accionAbrir, &QAction::triggered, this, [this] { btnAbrirClick(); });
    connect(grdBasesDBWEV, &TTileView::Activado, this,
            [this](int fila) { grdBasesDBWEVDblClick(fila); });
}

void TfraInicio::MostrarRecientes() {
    QList<TTile> tiles;
    const QIcon imagen = iconos::Icono(QStringLiteral("base-datos"));
    for (const TBaseReciente& e : FRecientes.Entradas())
        tiles << TTile{e.Archivo, e.Ruta, imagen, e.Ruta};
    // All tiles are replaced in one call, in the list's order; the current one is set only
    // afterwards, so it refers to the new tiles.
    grdBasesDBWEV->Tiles()->Establecer(tiles);
    grdBasesDBWEV->SetFilaActual(FRecientes.Actual());
}

void TfraInicio::btnNuevaBaseClick() {
    // When the owner leaves an action empty, the button does nothing.
    if (FAcciones.nuevaBase)
        FAcciones.nuevaBase();
}

void TfraInicio::btnAbrirClick() {
    if (FAcciones.abrirBase)
        FAcciones.abrirBase();
}

void TfraInicio::grdBasesDBWEVDblClick(int fila) {
    // An index outside the tiles, such as a negative or stale one, is ignored rather than read.
    if (fila < 0 || fila >= grdBasesDBWEV->Tiles()->Count())
        return;
    const QString ruta = grdBasesDBWEV->Tiles()->Tile(fila).Dato.toString();
    if (FAcciones.abrirReciente)
        FAcciones.abrirReciente(ruta);
}

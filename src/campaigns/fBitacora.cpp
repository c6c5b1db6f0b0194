/*
 * Builds and drives the campaign log dialog: a header with the campaign name, dates and status, a
 * button bar, a grid of recipients backed by TModeloCorreos, a navigator row under the grid and a
 * popup menu. SetNombreCampaign loads a TCampaign, fills the header and hands the campaign to the
 * model, and the window keeps it until another name is set or the dialog is destroyed. Bar buttons
 * and popup items call the same handlers, which act on the grid's current row through the model
 * and report a vanished row or an exception in a message box. The navigator's enabled state and
 * counter are recomputed whenever the current row changes, the model is reset or the model loses
 * rows.
 */
#include "campaigns/fBitacora.h"

#include "campaigns/fGridCorreos.h"
#include "campaigns/uModeloCorreos.h"
#include "common/uUtilerias.h"
#include "logging/uquilLogMgr.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kFuente = QStringLiteral("Tahoma");

// Sizes are set in pixels rather than points, so the header title (19) and the body text (11) keep
// the same pixel height whatever the screen's point-to-pixel ratio.
QFont Fuente(int pixeles) {
    QFont f(kFuente);
    f.setPixelSize(pixeles);
    return f;
}

// The six navigator moves, in the order their buttons appear; the first three point left.
enum class TFlecha { Primero, PaginaAnterior, Anterior, Siguiente, PaginaSiguiente, Ultimo };

/// The pictures of the navigator's moving buttons: triangles, doubled for a page, with a bar
/// for the first and the last row.
QIcon IconoFlecha(TFlecha tipo) {
    // The same drawing is made at 16 and 32 pixels and both are added to one icon, so Qt can pick
    // the sharper one for the size it needs.
    QIcon icono;
    for (const int lado : {16, 32}) {
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Everything below is drawn in a 16-unit box; at 32 pixels each unit becomes 2 pixels.
        p.scale(lado / 16.0, lado / 16.0);
        const bool izquierda = tipo == TFlecha::Primero || tipo == TFlecha::PaginaAnterior ||
                               tipo == TFlecha::Anterior;
        // Left-pointing arrows reuse the right-pointing drawing mirrored about x = 8: after
        // translating by 16 and flipping x, a point drawn at x lands at 16 - x.
        if (izquierda) {
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(estilo::Texto());
        // Draws one right-pointing triangle 5 units wide and 8 tall, with corners at (x,4) and
        // (x,12) and its tip at (x+5,8).
        auto triangulo = [&p](qreal x) {
            QPainterPath t;
            t.moveTo(x, 4);
            t.lineTo(x + 5, 8);
            t.lineTo(x, 12);
            t.closeSubpath();
            p.drawPath(t);
        };
        switch (tipo) {
        case TFlecha::Anterior:
        case TFlecha::Siguiente:
            // 5.5 centres the single triangle: it spans 5.5 to 10.5, around x = 8.
            triangulo(5.5);
            break;
        case TFlecha::PaginaAnterior:
        case TFlecha::PaginaSiguiente:
            // Two triangles side by side, 3 to 8 and 8 to 13, the second starting where the first
            // one's tip is.
            triangulo(3);
            triangulo(8);
            break;
        case TFlecha::Primero:
        case TFlecha::Ultimo:
            // A triangle from 4 to 9 and a bar from 10 to 11.6; for Primero the mirroring puts the
            // bar on the left, from 4.4 to 6.
            triangulo(4);
            p.drawRect(QRectF(10, 4, 1.6, 8));
            break;
        }
        // The painter is ended so the drawing is finished before the pixmap is added to the icon.
        p.end();
        icono.addPixmap(pm);
    }
    return icono;
}

// lado is the icon's side in pixels: 24 in the button bar, 16 in the navigator.
QToolButton* BotonPlano(QWidget* parent, const QIcon& icono, const QString& pista, int lado) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(icono);
    b->setIconSize(QSize(lado, lado));
    b->setToolTip(pista);
    // A picture only: a screen reader reads the name.
    b->setAccessibleName(pista);
    // Reached with Tab; a click leaves the focus where it was (in the grid).
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TfrmBitacora

TfrmBitacora::TfrmBitacora(QWidget* AOwner, TCampaignsOwner* APropietario)
    : QDialog(AOwner), FPropietario(APropietario), msg(APropietario->Entorno()),
      FPantalla(APropietario->Entorno()) {
    Q_ASSERT(APropietario);
    setObjectName(QStringLiteral("frmBitacora"));
    setWindowTitle(QStringLiteral("Bitacora de campaña"));
    // A fixed-size dialog without the title bar's help button.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    setFixedSize(858, 470);
    setFont(Fuente(11));
    estilo::FondoBlanco(this, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setSpacing(4);

    // The header.
    lblCampaign = new QLabel(this);
    lblCampaign->setObjectName(QStringLiteral("lblCampaign"));
    lblCampaign->setFont(Fuente(19));
    QPalette palTitulo = lblCampaign->palette();
    palTitulo.setColor(QPalette::WindowText, estilo::Texto());
    lblCampaign->setPalette(palTitulo);
    layout->addWidget(lblCampaign);
    auto* fechas = new QHBoxLayout;
    fechas->setSpacing(30);
    lblFecha = new QLabel(this);
    lblFecha->setObjectName(QStringLiteral("lblFecha"));
    lblFechaEnviado = new QLabel(this);
    lblFechaEnviado->setObjectName(QStringLiteral("lblFechaEnviado"));
    fechas->addWidget(lblFecha);
    fechas->addWidget(lblFechaEnviado);
    fechas->addStretch(1);
    layout->addLayout(fechas);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont fStatus = lblStatus->font();
    fStatus.setBold(true);
    lblStatus->setFont(fStatus);
    layout->addWidget(lblStatus);

    // The button bar.
    pnlBarra = new QWidget(this);
    pnlBarra->setObjectName(QStringLiteral("pnlBarra"));
    auto* barra = new QHBoxLayout(pnlBarra);
    barra->setContentsMargins(0, 4, 0, 2);
    barra->setSpacing(2);
    btnReenviar = BotonPlano(pnlBarra, iconos::Icono(QStringLiteral("enviar-correo")),
                             QStringLiteral("Reenviar"), 24);
    btnReenviar->setObjectName(QStringLiteral("btnReenviar"));
    btnEliminar = BotonPlano(pnlBarra, iconos::Icono(QStringLiteral("eliminar")),
                             QStringLiteral("Eliminar"), 24);
    btnEliminar->setObjectName(QStringLiteral("btnEliminar"));
    btnActualizar = BotonPlano(pnlBarra, iconos::Icono(QStringLiteral("actualizar")),
                               QStringLiteral("Actualizar"), 24);
    btnActualizar->setObjectName(QStringLiteral("btnActualizar"));
    barra->addWidget(btnReenviar);
    barra->addWidget(btnEliminar);
    barra->addWidget(btnActualizar);
    barra->addStretch(1);
    layout->addWidget(pnlBarra);

    // The grid.
    grdCorreos = new TGridCorreos(this);
    grdCorreos->setObjectName(QStringLiteral("grdCorreos"));
    grdCorreos->setAccessibleName(QStringLiteral("Correos"));
    grdCorreosDBTV = new TModeloCorreos(grdCorreos);
    grdCorreosDBTV->setObjectName(QStringLiteral("grdCorreosDBTV"));
    grdCorreos->setModel(grdCorreosDBTV);
    auto* delegado = new TDelegadoCorreos(grdCorreos);
    grdCorreos->setItemDelegate(delegado);
    // Each row is two text lines high plus 2 pixels, room for the recipient and the line shown
    // under it; the header is one line plus 4.
    grdCorreos->verticalHeader()->setDefaultSectionSize(2 * delegado->AltoLinea() + 2);
    grdCorreos->horizontalHeader()->setFixedHeight(delegado->AltoLinea() + 4);
    // Every model column is hidden first so only the five listed below show, whatever columns the
    // model has; each gets its width in pixels, and SetAnchoBase is given the same width.
    for (int c = 0; c < TModeloCorreos::kColumnas; ++c)
        grdCorreos->setColumnHidden(c, true);
    const std::pair<int, int> mostradas[] = {{TModeloCorreos::colStatus, 60},
                                             {TModeloCorreos::colNombre, 150},
                                             {TModeloCorreos::colApellido, 150},
                                             {TModeloCorreos::colCorreo, 150},
                                             {TModeloCorreos::colFechaEnvio, 120}};
    for (const auto& [columna, ancho] : mostradas) {
        grdCorreos->setColumnHidden(columna, false);
        grdCorreos->setColumnWidth(columna, ancho);
        grdCorreos->SetAnchoBase(columna, ancho);
    }
    QPalette palGrid = grdCorreos->palette();
    palGrid.setColor(QPalette::Base, Qt::white);
    palGrid.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF9, 0xFC));
    grdCorreos->setPalette(palGrid);
    grdCorreos->setAlternatingRowColors(true);
    // CustomContextMenu makes the grid emit customContextMenuRequested instead of showing a
    // default menu; the handler below opens ppCorreos.
    grdCorreos->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grdCorreos, 1);

    auto* navegador = new QWidget(this);
    navegador->setObjectName(QStringLiteral("navCorreos"));
    CrearNavegador(navegador);
    layout->addWidget(navegador);

    // The popup of the grid.
    ppCorreos = new QMenu(this);
    ppCorreos->setObjectName(QStringLiteral("ppCorreos"));
    QAction* actReenviar = ppCorreos->addAction(iconos::Icono(QStringLiteral("enviar-correo")),
                                                QStringLiteral("&Reenviar"));
    QAction* actEliminar =
        ppCorreos->addAction(iconos::Icono(QStringLiteral("eliminar")), QStringLiteral("Eliminar"));
    ppCorreos->addSeparator();
    QAction* actActualizar = ppCorreos->addAction(iconos::Icono(QStringLiteral("actualizar")),
                                                  QStringLiteral("Actualizar"));

    connect(btnReenviar, &QToolButton::clicked, this, [this] { btnReenviarClick(); });
    connect(btnEliminar, &QToolButton::clicked, this, [this] { btnEliminarClick(); });
    connect(btnActualizar, &QToolButton::clicked, this, [this] { btnActualizarClick(); });
    connect(actReenviar, &QAction::triggered, this, [this] { btnReenviarClick(); });
    connect(actEliminar, &QAction::triggered, this, [this] { btnEliminarClick(); });
    connect(actActualizar, &QAction::triggered, this, [this] { btnActualizarClick(); });
    // A right-click over a row first makes that row current, so the menu's commands act on the row
    // under the pointer; over empty space the current row stays as it was. p is in viewport
    // coordinates, hence the mapping through viewport().
    connect(grdCorreos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = grdCorreos->indexAt(p);
        if (i.isValid())
            grdCorreos->SetFilaActual(i.row());
        ppCorreos->popup(grdCorreos->viewport()->mapToGlobal(p));
    });
    // On each change of current row the row header is repainted and the navigator's buttons and
    // counter follow the new row.
    connect(grdCorreos->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        grdCorreos->verticalHeader()->viewport()->update();
        ActualizarNavegador();
    });
    // A reset and removed rows change the row count without necessarily moving the current index,
    // so the navigator is recomputed for them too.
    connect(grdCorreosDBTV, &QAbstractItemModel::modelReset, this,
            [this] { ActualizarNavegador(); });
    connect(grdCorreosDBTV, &QAbstractItemModel::rowsRemoved, this,
            [this] { ActualizarNavegador(); });
    // Sets the navigator's first state before any campaign is loaded.
    ActualizarNavegador();
}

TfrmBitacora::~TfrmBitacora() {
    // The model lets go of the campaign before the campaign is closed, so it is not left pointing
    // at it; the unique_ptr frees the campaign itself after this body.
    grdCorreosDBTV->SetCampaign(nullptr);
    if (FCampaign)
        FCampaign->Cerrar();
}

// The navigator row: six move buttons, a gap, a delete button, a gap and the counter label, all
// flush left.
void TfrmBitacora::CrearNavegador(QWidget* AContenedor) {
    auto* fila = new QHBoxLayout(AContenedor);
    fila->setContentsMargins(0, 2, 0, 0);
    fila->setSpacing(0);
    auto boton = [AContenedor, fila](const char* nombre, const QIcon& icono, const QString& pista) {
        QToolButton* b = BotonPlano(AContenedor, icono, pista, 16);
        b->setObjectName(QString::fromLatin1(nombre));
        fila->addWidget(b);
        return b;
    };
    navPrimero = boton("navPrimero", IconoFlecha(TFlecha::Primero), QStringLiteral("Primero"));
    navPaginaAnterior = boton("navPaginaAnterior", IconoFlecha(TFlecha::PaginaAnterior),
                              QStringLiteral("Página anterior"));
    navAnterior = boton("navAnterior", IconoFlecha(TFlecha::Anterior), QStringLiteral("Anterior"));
    navSiguiente =
        boton("navSiguiente", IconoFlecha(TFlecha::Siguiente), QStringLiteral("Siguiente"));
    navPaginaSiguiente = boton("navPaginaSiguiente", IconoFlecha(TFlecha::PaginaSiguiente),
                               QStringLiteral("Página siguiente"));
    navUltimo = boton("navUltimo", IconoFlecha(TFlecha::Ultimo), QStringLiteral("Último"));
    fila->addSpacing(6);
    navEliminar =
        boton("navEliminar", iconos::Icono(QStringLiteral("eliminar")), QStringLiteral("Eliminar"));
    fila->addSpacing(10);
    lblNavegador = new QLabel(AContenedor);
    lblNavegador->setObjectName(QStringLiteral("lblNavegador"));
    QPalette pal = lblNavegador->palette();
    pal.setColor(QPalette::WindowText, estilo::TextoTenue());
    lblNavegador->setPalette(pal);
    fila->addWidget(lblNavegador);
    fila->addStretch(1);

    // First and last go straight to row 0 and to row count - 1; with no rows the last button would
    // pass -1, but ActualizarNavegador keeps both disabled then.
    connect(navPrimero, &QToolButton::clicked, this, [this] { grdCorreos->SetFilaActual(0); });
    // Page moves step by the grid's rows per page, through Mover like single steps.
    connect(navPaginaAnterior, &QToolButton::clicked, this,
            [this] { Mover(-grdCorreos->FilasPorPagina()); });
    connect(navAnterior, &QToolButton::clicked, this, [this] { Mover(-1); });
    connect(navSiguiente, &QToolButton::clicked, this, [this] { Mover(1); });
    connect(navPaginaSiguiente, &QToolButton::clicked, this,
            [this] { Mover(grdCorreos->FilasPorPagina()); });
    connect(navUltimo, &QToolButton::clicked, this,
            [this] { grdCorreos->SetFilaActual(grdCorreosDBTV->rowCount() - 1); });
    connect(navEliminar, &QToolButton::clicked, this, [this] { navEliminarClick(); });
}

// Moves the current row by ADelta; with no current row (-1) it counts from row 0, and the result
// is never below 0. For example, at row 3 with 10 rows per page, a page back asks for max(0, -7) =
// 0. Only the lower end is bounded here; the upper end is left to SetFilaActual.
void TfrmBitacora::Mover(int ADelta) {
    const int actual = grdCorreos->FilaActual();
    grdCorreos->SetFilaActual(std::max(0, (actual < 0 ? 0 : actual) + ADelta));
}

// The row is shown 1-based, and as 0 when there is no current row: index 4 of 12 rows gives "5 de
// 12", an empty grid with no current row "0 de 0".
QString TfrmBitacora::TextoNavegador() const {
    const int filas = grdCorreosDBTV->rowCount();
    const int actual = grdCorreos->FilaActual();
    return QStringLiteral("%1 de %2").arg(actual < 0 ? 0 : actual + 1).arg(filas);
}

// Backward buttons need a current row after the first, forward ones a row before the last. With 3
// rows at index 0 the backward three are off and the forward three on; at index 2 it is the other
// way round. With rows present but no current row (-1), the forward buttons stay on and delete is
// off.
void TfrmBitacora::ActualizarNavegador() {
    const int filas = grdCorreosDBTV->rowCount();
    const int actual = grdCorreos->FilaActual();
    lblNavegador->setText(TextoNavegador());
    navPrimero->setEnabled(filas > 0 && actual > 0);
    navPaginaAnterior->setEnabled(filas > 0 && actual > 0);
    navAnterior->setEnabled(filas > 0 && actual > 0);
    navSiguiente->setEnabled(filas > 0 && actual < filas - 1);
    navPaginaSiguiente->setEnabled(filas > 0 && actual < filas - 1);
    navUltimo->setEnabled(filas > 0 && actual < filas - 1);
    navEliminar->setEnabled(filas > 0 && actual >= 0);
}

// A value outside the four handled shows its number, so an unknown status still gives a line.
QString TfrmBitacora::TextoStatusCampaign(TCampaignStatus AStatus) {
    switch (AStatus) {
    case TCampaignStatus::csPendiente:
        return QStringLiteral("Pendiente por enviar");
    case TCampaignStatus::csEnviando:
        return QStringLiteral("En proceso de envio");
    case TCampaignStatus::csEnviada:
        return QStringLiteral("Enviada correctamente");
    case TCampaignStatus::csEnviadaConError:
        return QStringLiteral("Enviada con errores");
    }
    return QStringLiteral("Estado desconocido (%1)").arg(int(AStatus));
}

// The old campaign is detached from the model and freed before the new one is built, so the model
// never points at a freed campaign. If loading throws, FCampaign stays null, the grid stays empty,
// the header labels keep their old text and the exception reaches the caller.
void TfrmBitacora::SetNombreCampaign(const QString& ANombre) {
    FNombreCampaign = ANombre;
    grdCorreosDBTV->SetCampaign(nullptr);
    FCampaign.reset();
    auto campaign = std::make_unique<TCampaign>(FPropietario, ANombre);
    // The log shows the rows as stored, one by one, so the campaign row and the recipient rows
    // are read; the file stays open while the window exists.
    campaign->CargarCabecera();
    campaign->FilasCorreos();
    FCampaign = std::move(campaign);

    lblCampaign->setText(ANombre);
    const QLocale local;
    lblFecha->setText(
        QStringLiteral("Fecha: %1")
            .arg(local.toString(FCampaign->Fecha().date(), QStringLiteral("dd-MMM-yyyy"))));
    // When EsFechaHoraCero holds for the sent date, the label says the sending has not finished
    // instead of showing a date.
    if (EsFechaHoraCero(FCampaign->FechaEnviado()))
        lblFechaEnviado->setText(QStringLiteral("Aun no se ha terminado su envío"));
    else
        lblFechaEnviado->setText(QStringLiteral("Enviada: %1")
                                     .arg(local.toString(FCampaign->FechaEnviado().date(),
                                                         QStringLiteral("dd-MMM-yyyy"))));
    lblStatus->setText(TextoStatusCampaign(FCampaign->Status()));

    // The model gets the campaign only once the header is filled; then the first row is made
    // current and the navigator recomputed.
    grdCorreosDBTV->SetCampaign(FCampaign.get());
    grdCorreos->SetFilaActual(0);
    ActualizarNavegador();
}

// isHidden reports the explicit setting even while the dialog itself is not shown, when isVisible
// would be false.
bool TfrmBitacora::Barra() const {
    return !pnlBarra->isHidden();
}

void TfrmBitacora::SetBarra(bool AValor) {
    pnlBarra->setVisible(AValor);
}

// Each error is written to the log and then shown to the user with the exception's text.
void TfrmBitacora::MostrarError(const std::exception& E) const {
    quil::quilLog().LogError(E);
    msg.ShowMsgError(QString::fromUtf8(E.what()));
}

void TfrmBitacora::AvisarFilaPerdida() const {
    msg.ShowMsgError(QStringLiteral(
        "Este destinatario ya no está en la campaña (posiblemente se quitó desde otra ventana); "
        "no se hizo ningún cambio.\r\nActualice la lista para verla como está ahora."));
}

// Acts on the current row at once, with no question, and does nothing when there is no current
// row. A false result from the model means the row is gone from the campaign, which gets its own
// message instead of an error.
void TfrmBitacora::btnReenviarClick() {
    const int fila = grdCorreos->FilaActual();
    if (fila < 0)
        return;
    // ocupado lives until the function returns, so the busy indicator also covers the message
    // boxes.
    TCursorOcupado ocupado(FPantalla);
    try {
        if (!grdCorreosDBTV->Reenviar(fila))
            AvisarFilaPerdida();
    } catch (const std::exception& e) {
        MostrarError(e);
    }
}

// Asks even when no row is current; EliminarActual then returns without change.
void TfrmBitacora::btnEliminarClick() {
    if (!EsRespuestaPositiva(msg.ShowMsg(QStringLiteral("¿Eliminar este correo?"),
                                         QStringLiteral("Campaña"), mb::Confirm)))
        return;
    EliminarActual();
}

// Unlike btnEliminarClick, checks for a current row before asking, and asks with its own wording.
void TfrmBitacora::navEliminarClick() {
    if (grdCorreos->FilaActual() < 0)
        return;
    if (!EsRespuestaPositiva(msg.ShowMsg(QStringLiteral("¿Eliminar el registro?"),
                                         QStringLiteral("Confirmar"), mb::Confirm)))
        return;
    EliminarActual();
}

// Shared by both delete commands once the user has agreed. A false result from the model means the
// recipient was no longer there, and the user is told nothing changed.
void TfrmBitacora::EliminarActual() {
    const int fila = grdCorreos->FilaActual();
    if (fila < 0)
        return;
    TCursorOcupado ocupado(FPantalla);
    try {
        if (!grdCorreosDBTV->Eliminar(fila))
            AvisarFilaPerdida();
    } catch (const std::exception& e) {
        MostrarError(e);
    }
}

// Reloads the recipients and keeps the same recipient current by its rowid rather than its row
// number, since rows can move or vanish in a reload. For example, if the current recipient had
// rowid 42 at row 5 and is at row 3 after reloading, row 3 becomes current; if it is gone, or the
// rowid is 0, row 0 does.
void TfrmBitacora::btnActualizarClick() {
    if (!FCampaign)
        return;
    TCursorOcupado ocupado(FPantalla);
    // Read before the reload, while the row number still matches the old rows.
    const int64_t rowid = grdCorreosDBTV->Rowid(grdCorreos->FilaActual());
    try {
        // A failed reload is reported, and the current row and navigator are still set below.
        grdCorreosDBTV->Recargar();
    } catch (const std::exception& e) {
        MostrarError(e);
    }
    const int fila = rowid ? grdCorreosDBTV->Fila(rowid) : -1;
    grdCorreos->SetFilaActual(fila >= 0 ? fila : 0);
    ActualizarNavegador();
}

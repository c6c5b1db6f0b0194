#include "campaigns/fBitacora.h"

#include "common/uUtilerias.h"
#include "logging/uquilLogMgr.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kFuente = QStringLiteral("Tahoma");
/// How far the message line is indented from the left of the row.
constexpr int kSangriaMensaje = 8;

QVariant Entero(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isNull() || !ok ? QVariant() : QVariant(n);
}

QString TextoVariante(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString TextoTipoMail(const QVariant& v) {
    const QVariant n = Entero(v);
    if (!n.isValid())
        return TextoVariante(v);
    switch (n.toLongLong()) {
    case 0:
        return QStringLiteral("Para");
    case 1:
        return QStringLiteral("CC");
    case 2:
        return QStringLiteral("CCO");
    default:
        return QString::number(n.toLongLong());
    }
}

QFont Fuente(int pixeles) {
    QFont f(kFuente);
    f.setPixelSize(pixeles);
    return f;
}

enum class TFlecha { Primero, PaginaAnterior, Anterior, Siguiente, PaginaSiguiente, Ultimo };

/// The pictures of the navigator's moving buttons: triangles, doubled for a page, with a bar
/// for the first and the last row.
QIcon IconoFlecha(TFlecha tipo) {
    QIcon icono;
    for (const int lado : {16, 32}) {
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(lado / 16.0, lado / 16.0);
        const bool izquierda = tipo == TFlecha::Primero || tipo == TFlecha::PaginaAnterior ||
                               tipo == TFlecha::Anterior;
        if (izquierda) {
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(estilo::Texto());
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
            triangulo(5.5);
            break;
        case TFlecha::PaginaAnterior:
        case TFlecha::PaginaSiguiente:
            triangulo(3);
            triangulo(8);
            break;
        case TFlecha::Primero:
        case TFlecha::Ultimo:
            triangulo(4);
            p.drawRect(QRectF(10, 4, 1.6, 8));
            break;
        }
        p.end();
        icono.addPixmap(pm);
    }
    return icono;
}

QToolButton* BotonPlano(QWidget* parent, const QIcon& icono, const QString& pista, int lado) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(icono);
    b->setIconSize(QSize(lado, lado));
    b->setToolTip(pista);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TModeloCorreos

TModeloCorreos::TModeloCorreos(QObject* parent) : QAbstractTableModel(parent) {}

void TModeloCorreos::SetCampaign(TCampaign* ACampaign) {
    beginResetModel();
    FCampaign = ACampaign;
    FFilas = ACampaign ? &ACampaign->FilasCorreos() : nullptr;
    FCuenta = FFilas ? int(FFilas->size()) : 0;
    endResetModel();
}

void TModeloCorreos::Recargar() {
    if (!FCampaign)
        return;
    beginResetModel();
    try {
        FCampaign->CorreosActualizar();
    } catch (...) {
        // The rows read before stay as they were.
        FCuenta = int(FFilas->size());
        endResetModel();
        throw;
    }
    FCuenta = int(FFilas->size());
    endResetModel();
}

int TModeloCorreos::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FCuenta;
}

int TModeloCorreos::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnas;
}

const TFilaCorreo* TModeloCorreos::Datos(int AFila) const {
    if (!FFilas || AFila < 0 || AFila >= FCuenta || size_t(AFila) >= FFilas->size())
        return nullptr;
    return &(*FFilas)[size_t(AFila)];
}

QString TModeloCorreos::TextoStatus(const QVariant& AStatus) {
    const QVariant n = Entero(AStatus);
    if (!n.isValid())
        return TextoVariante(AStatus);
    switch (n.toLongLong()) {
    case 0:
        return QStringLiteral("Por enviar");
    case 1:
        return QStringLiteral("Enviado");
    case 2:
        return QStringLiteral("Error");
    default:
        return QString::number(n.toLongLong());
    }
}

QColor TModeloCorreos::ColorStatus(const QVariant& AStatus) {
    const QVariant n = Entero(AStatus);
    if (!n.isValid())
        return QColor();
    switch (n.toLongLong()) {
    case 0:
        return QColor(41, 128, 185);
    case 1:
        return QColor(22, 160, 133);
    case 2:
        return QColor(192, 57, 43);
    default:
        return QColor();
    }
}

QString TModeloCorreos::TextoFecha(const QDateTime& AFecha) {
    if (EsFechaHoraCero(AFecha))
        return QString();
    return QLocale().toString(AFecha, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QVariant TModeloCorreos::data(const QModelIndex& index, int role) const {
    const TFilaCorreo* f = index.isValid() ? Datos(index.row()) : nullptr;
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case colRowid:
            return QString::number(f->rowid());
        case colTipoMail:
            return TextoTipoMail(f->TipoMail);
        case colTitulo:
            return f->Datos.Titulo();
        case colStatus:
            return TextoStatus(f->Status);
        case colNombre:
            return f->Datos.Nombre();
        case colApellido:
            return f->Datos.Apellido();
        case colCorreo:
            return f->Datos.Correo();
        case colPuesto:
            return f->Datos.Puesto();
        case colGiro:
            return f->Datos.Giro();
        case colError:
            return TextoVariante(f->Error);
        case colFechaEnvio:
            return TextoFecha(f->FechaEnvio);
        case colRazonSocial:
            return f->Datos.RazonSocial();
        case colRazonComercial:
            return f->Datos.RazonComercial();
        case colEnviadoDesde:
            return TextoVariante(f->EnviadoDesde);
        case colTipoError:
            return TextoVariante(f->TipoError);
        case colMensaje:
            return f->Mensaje;
        }
        return QVariant();
    case Qt::ForegroundRole: {
        const QColor c = ColorStatus(f->Status);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case RowidRole:
        return QVariant(qint64(f->rowid()));
    case MensajeRole:
        return f->Mensaje;
    default:
        return QVariant();
    }
}

QVariant TModeloCorreos::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case colRowid:
        return QStringLiteral("rowid");
    case colTipoMail:
        return QStringLiteral("Tipo");
    case colTitulo:
        return QStringLiteral("Titulo");
    case colStatus:
        return QStringLiteral("Status");
    case colNombre:
        return QStringLiteral("Nombre");
    case colApellido:
        return QStringLiteral("Apellido");
    case colCorreo:
        return QStringLiteral("Correo");
    case colPuesto:
        return QStringLiteral("Puesto");
    case colGiro:
        return QStringLiteral("Giro");
    case colError:
        return QStringLiteral("Error");
    case colFechaEnvio:
        return QStringLiteral("Enviado el");
    case colRazonSocial:
        return QStringLiteral("Razon_Social");
    case colRazonComercial:
        return QStringLiteral("Razon_Comercial");
    case colEnviadoDesde:
        return QStringLiteral("Enviado_Desde");
    case colTipoError:
        return QStringLiteral("TipoError");
    case colMensaje:
        return QStringLiteral("Mensaje");
    }
    return QVariant();
}

Qt::ItemFlags TModeloCorreos::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

int64_t TModeloCorreos::Rowid(int AFila) const {
    const TFilaCorreo* f = Datos(AFila);
    return f ? f->rowid() : 0;
}

int TModeloCorreos::Fila(int64_t ARowid) const {
    if (!FFilas)
        return -1;
    for (int i = 0; i < FCuenta && size_t(i) < FFilas->size(); ++i)
        if ((*FFilas)[size_t(i)].rowid() == ARowid)
            return i;
    return -1;
}

bool TModeloCorreos::Eliminar(int AFila) {
    const TFilaCorreo* f = Datos(AFila);
    if (!f || !FCampaign)
        return false;
    // The campaign takes the row out of its list when the file lost it; the views are told
    // right after, before anything reads the rows again.
    if (!FCampaign->CorreoEliminar(f->rowid()))
        return false;
    beginRemoveRows(QModelIndex(), AFila, AFila);
    FCuenta = int(FFilas->size());
    endRemoveRows();
    return true;
}

bool TModeloCorreos::Reenviar(int AFila) {
    const TFilaCorreo* f = Datos(AFila);
    if (!f || !FCampaign)
        return false;
    if (!FCampaign->CorreoReenviar(f->rowid()))
        return false;
    emit dataChanged(index(AFila, 0), index(AFila, kColumnas - 1));
    return true;
}

// ---------------------------------------------------------------------------------------------
// TDelegadoCorreos

TDelegadoCorreos::TDelegadoCorreos(QTableView* AVista)
    : QStyledItemDelegate(AVista), FVista(AVista) {}

int TDelegadoCorreos::AltoLinea() const {
    return QFontMetrics(FVista->font()).height() + 4;
}

void TDelegadoCorreos::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    QStyle* estiloVista = FVista->style();
    const int alto = AltoLinea();

    // The background (the selection's too) covers both lines.
    QStyleOptionViewItem fondo = opt;
    fondo.text.clear();
    fondo.features &= ~QStyleOptionViewItem::HasDisplay;
    estiloVista->drawControl(QStyle::CE_ItemViewItem, &fondo, painter, FVista);

    // The cell's value on the upper line.
    QStyleOptionViewItem arriba = opt;
    arriba.rect.setHeight(std::min(alto, opt.rect.height()));
    arriba.backgroundBrush = Qt::NoBrush;
    arriba.state &= ~QStyle::State_Selected;
    const bool seleccionada = opt.state & QStyle::State_Selected;
    if (seleccionada)
        arriba.palette.setBrush(QPalette::Text, opt.palette.brush(QPalette::HighlightedText));
    estiloVista->drawControl(QStyle::CE_ItemViewItem, &arriba, painter, FVista);

    // The message: one line across the shown columns, of which this cell paints its part.
    const QString mensaje = index.data(TModeloCorreos::MensajeRole).toString();
    if (mensaje.isEmpty() || opt.rect.height() <= alto)
        return;
    const QHeaderView* h = FVista->horizontalHeader();
    int inicio = -1;
    int derecha = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        const int x = h->sectionViewportPosition(c);
        if (inicio < 0)
            inicio = x;
        derecha = x + h->sectionSize(c);
    }
    const QRect linea(inicio + kSangriaMensaje, opt.rect.top() + alto - 3,
                      derecha - inicio - kSangriaMensaje - 6, opt.rect.height() - alto + 1);
    painter->save();
    painter->setClipRect(opt.rect.adjusted(0, alto - 3, 0, 0));
    QFont f = opt.font;
    f.setItalic(true);
    painter->setFont(f);
    painter->setPen(seleccionada ? opt.palette.color(QPalette::HighlightedText)
                                 : estilo::TextoTenue());
    const QString texto =
        QFontMetrics(f).elidedText(QString(mensaje)
                                       .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                       .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                   Qt::ElideRight, std::max(0, linea.width()));
    painter->drawText(linea, Qt::AlignLeft | Qt::AlignTop, texto);
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// TIndicadorFilas

TIndicadorFilas::TIndicadorFilas(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize TIndicadorFilas::sectionSizeFromContents(int logicalIndex) const {
    return QSize(14, defaultSectionSize());
}

void TIndicadorFilas::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, estilo::FondoPestanas());
    painter->setPen(estilo::Borde());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const auto* vista = qobject_cast<const QAbstractItemView*>(parentWidget());
    if (vista && vista->currentIndex().isValid() && vista->currentIndex().row() == logicalIndex) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(estilo::Texto());
        const QPointF c(rect.left() + rect.width() / 2.0, rect.top() + 10);
        QPainterPath t;
        t.moveTo(c.x() - 2.5, c.y() - 4);
        t.lineTo(c.x() + 2.5, c.y());
        t.lineTo(c.x() - 2.5, c.y() + 4);
        t.closeSubpath();
        painter->drawPath(t);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// TGridCorreos

TGridCorreos::TGridCorreos(QWidget* parent) : QTableView(parent) {
    setVerticalHeader(new TIndicadorFilas(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(20);
}

int TGridCorreos::FilaActual() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TGridCorreos::SetFilaActual(int AFila) {
    if (!model() || !selectionModel())
        return;
    const int filas = model()->rowCount();
    if (AFila < 0 || filas == 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        return;
    }
    AFila = std::min(AFila, filas - 1);
    const QModelIndex i = model()->index(AFila, ColumnaBusqueda());
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    scrollTo(i);
}

int TGridCorreos::ColumnaBusqueda() const {
    // The current cell's column, unless it is the status column (typing a name there finds
    // nothing) or hidden: then the name, else the address, else the first shown column.
    const int actual = currentIndex().isValid() ? currentIndex().column() : -1;
    if (actual >= 0 && actual != TModeloCorreos::colStatus && !isColumnHidden(actual))
        return actual;
    for (const int c : {int(TModeloCorreos::colNombre), int(TModeloCorreos::colCorreo)})
        if (model() && c < model()->columnCount() && !isColumnHidden(c))
            return c;
    int columna = 0;
    while (model() && columna < model()->columnCount() - 1 && isColumnHidden(columna))
        ++columna;
    return columna;
}

void TGridCorreos::keyboardSearch(const QString& search) {
    // The search runs in the current cell's column: move it off the status column first,
    // keeping the current row and the selection.
    if (model() && selectionModel()) {
        const int columna = ColumnaBusqueda();
        const QModelIndex actual = currentIndex();
        if (!actual.isValid() || actual.column() != columna)
            selectionModel()->setCurrentIndex(
                model()->index(actual.isValid() ? actual.row() : 0, columna),
                QItemSelectionModel::NoUpdate);
    }
    QTableView::keyboardSearch(search);
}

int TGridCorreos::FilasPorPagina() const {
    const int alto = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / alto);
}

void TGridCorreos::SetAnchoBase(int AColumna, int AAncho) {
    if (AColumna < 0)
        return;
    if (size_t(AColumna) >= FAnchos.size())
        FAnchos.resize(size_t(AColumna) + 1, 0);
    FAnchos[size_t(AColumna)] = AAncho;
}

void TGridCorreos::AjustarColumnas() {
    if (!model())
        return;
    int total = 0;
    for (size_t c = 0; c < FAnchos.size(); ++c)
        if (!isColumnHidden(int(c)))
            total += FAnchos[c];
    const int disponible = viewport()->width();
    if (total <= 0 || disponible <= 0)
        return;
    int usado = 0;
    int ultima = -1;
    for (size_t c = 0; c < FAnchos.size(); ++c) {
        if (isColumnHidden(int(c)) || FAnchos[c] <= 0)
            continue;
        const int ancho = int(int64_t(FAnchos[c]) * disponible / total);
        setColumnWidth(int(c), ancho);
        usado += ancho;
        ultima = int(c);
    }
    if (ultima >= 0)
        setColumnWidth(ultima, columnWidth(ultima) + disponible - usado);
}

void TGridCorreos::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    AjustarColumnas();
}

// ---------------------------------------------------------------------------------------------
// TfrmBitacora

TfrmBitacora::TfrmBitacora(QWidget* AOwner, TCampaignsOwner* APropietario)
    : QDialog(AOwner), FPropietario(APropietario) {
    Q_ASSERT(APropietario);
    setObjectName(QStringLiteral("frmBitacora"));
    setWindowTitle(QStringLiteral("Bitacora de campaña"));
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
    grdCorreosDBTV = new TModeloCorreos(grdCorreos);
    grdCorreosDBTV->setObjectName(QStringLiteral("grdCorreosDBTV"));
    grdCorreos->setModel(grdCorreosDBTV);
    auto* delegado = new TDelegadoCorreos(grdCorreos);
    grdCorreos->setItemDelegate(delegado);
    grdCorreos->verticalHeader()->setDefaultSectionSize(2 * delegado->AltoLinea() + 2);
    grdCorreos->horizontalHeader()->setFixedHeight(delegado->AltoLinea() + 4);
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
    connect(grdCorreos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = grdCorreos->indexAt(p);
        if (i.isValid())
            grdCorreos->SetFilaActual(i.row());
        ppCorreos->popup(grdCorreos->viewport()->mapToGlobal(p));
    });
    connect(grdCorreos->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        grdCorreos->verticalHeader()->viewport()->update();
        ActualizarNavegador();
    });
    connect(grdCorreosDBTV, &QAbstractItemModel::modelReset, this,
            [this] { ActualizarNavegador(); });
    connect(grdCorreosDBTV, &QAbstractItemModel::rowsRemoved, this,
            [this] { ActualizarNavegador(); });
    ActualizarNavegador();
}

TfrmBitacora::~TfrmBitacora() {
    grdCorreosDBTV->SetCampaign(nullptr);
    if (FCampaign)
        FCampaign->Cerrar();
}

void TfrmBitacora::CrearNavegador(QWidget* AContenedor) {
    auto* fila = new QHBoxLayout(AContenedor);
    fila->setContentsMargins(0, 2, 0, 0);
    fila->setSpacing(0);
    auto boton = [AContenedor, fila](const QIcon& icono, const QString& pista) {
        QToolButton* b = BotonPlano(AContenedor, icono, pista, 16);
        fila->addWidget(b);
        return b;
    };
    navPrimero = boton(IconoFlecha(TFlecha::Primero), QStringLiteral("Primero"));
    navPaginaAnterior =
        boton(IconoFlecha(TFlecha::PaginaAnterior), QStringLiteral("Página anterior"));
    navAnterior = boton(IconoFlecha(TFlecha::Anterior), QStringLiteral("Anterior"));
    navSiguiente = boton(IconoFlecha(TFlecha::Siguiente), QStringLiteral("Siguiente"));
    navPaginaSiguiente =
        boton(IconoFlecha(TFlecha::PaginaSiguiente), QStringLiteral("Página siguiente"));
    navUltimo = boton(IconoFlecha(TFlecha::Ultimo), QStringLiteral("Último"));
    fila->addSpacing(6);
    navEliminar = boton(iconos::Icono(QStringLiteral("eliminar")), QStringLiteral("Eliminar"));
    fila->addSpacing(10);
    lblNavegador = new QLabel(AContenedor);
    lblNavegador->setObjectName(QStringLiteral("lblNavegador"));
    QPalette pal = lblNavegador->palette();
    pal.setColor(QPalette::WindowText, estilo::TextoTenue());
    lblNavegador->setPalette(pal);
    fila->addWidget(lblNavegador);
    fila->addStretch(1);

    connect(navPrimero, &QToolButton::clicked, this, [this] { grdCorreos->SetFilaActual(0); });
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

void TfrmBitacora::Mover(int ADelta) {
    const int actual = grdCorreos->FilaActual();
    grdCorreos->SetFilaActual(std::max(0, (actual < 0 ? 0 : actual) + ADelta));
}

QString TfrmBitacora::TextoNavegador() const {
    const int filas = grdCorreosDBTV->rowCount();
    const int actual = grdCorreos->FilaActual();
    return QStringLiteral("%1 de %2").arg(actual < 0 ? 0 : actual + 1).arg(filas);
}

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
    if (EsFechaHoraCero(FCampaign->FechaEnviado()))
        lblFechaEnviado->setText(QStringLiteral("Aun no se ha terminado su envío"));
    else
        lblFechaEnviado->setText(QStringLiteral("Enviada: %1")
                                     .arg(local.toString(FCampaign->FechaEnviado().date(),
                                                         QStringLiteral("dd-MMM-yyyy"))));
    lblStatus->setText(TextoStatusCampaign(FCampaign->Status()));

    grdCorreosDBTV->SetCampaign(FCampaign.get());
    grdCorreos->SetFilaActual(0);
    ActualizarNavegador();
}

bool TfrmBitacora::Barra() const {
    return !pnlBarra->isHidden();
}

void TfrmBitacora::SetBarra(bool AValor) {
    pnlBarra->setVisible(AValor);
}

void TfrmBitacora::MostrarError(const std::exception& E) const {
    quil::quilLog().LogError(E);
    msg.ShowMsgError(QString::fromUtf8(E.what()));
}

void TfrmBitacora::AvisarFilaPerdida() const {
    msg.ShowMsgError(QStringLiteral(
        "Este destinatario ya no está en la campaña (posiblemente se quitó desde otra ventana); "
        "no se hizo ningún cambio.\r\nActualice la lista para verla como está ahora."));
}

void TfrmBitacora::btnReenviarClick() {
    const int fila = grdCorreos->FilaActual();
    if (fila < 0)
        return;
    TCursorOcupado ocupado;
    try {
        if (!grdCorreosDBTV->Reenviar(fila))
            AvisarFilaPerdida();
    } catch (const std::exception& e) {
        MostrarError(e);
    }
}

void TfrmBitacora::btnEliminarClick() {
    if (!EsRespuestaPositiva(msg.ShowMsg(QStringLiteral("¿Eliminar este correo?"),
                                         QStringLiteral("Campaña"), mb::Confirm)))
        return;
    EliminarActual();
}

void TfrmBitacora::navEliminarClick() {
    if (grdCorreos->FilaActual() < 0)
        return;
    if (!EsRespuestaPositiva(msg.ShowMsg(QStringLiteral("¿Eliminar el registro?"),
                                         QStringLiteral("Confirmar"), mb::Confirm)))
        return;
    EliminarActual();
}

void TfrmBitacora::EliminarActual() {
    const int fila = grdCorreos->FilaActual();
    if (fila < 0)
        return;
    TCursorOcupado ocupado;
    try {
        if (!grdCorreosDBTV->Eliminar(fila))
            AvisarFilaPerdida();
    } catch (const std::exception& e) {
        MostrarError(e);
    }
}

void TfrmBitacora::btnActualizarClick() {
    if (!FCampaign)
        return;
    TCursorOcupado ocupado;
    const int64_t rowid = grdCorreosDBTV->Rowid(grdCorreos->FilaActual());
    try {
        grdCorreosDBTV->Recargar();
    } catch (const std::exception& e) {
        MostrarError(e);
    }
    const int fila = rowid ? grdCorreosDBTV->Fila(rowid) : -1;
    grdCorreos->SetFilaActual(fila >= 0 ? fila : 0);
    ActualizarNavegador();
}

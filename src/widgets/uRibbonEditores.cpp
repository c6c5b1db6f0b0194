/*
 * Implements two ribbon widget items, a colour picker and a five-star rating, each split into a
 * QWidgetAction that holds the value and widgets that show and edit it. A widget only reads its
 * action's value when painting and calls the action's Elegir on mouse or key input.
 * SetColor/SetCalificacion store the value and emit ValorCambiado, which every created widget
 * connects to update, and Elegir also emits the picked value. The colour picker's palette is one
 * parentless QMenu owned by the action and shared by all its widgets. The file also holds the
 * fixed table of sixteen named colours and a colour-to-number conversion.
 */
#include "widgets/uRibbonEditores.h"

#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Star side and the gap between stars, in pixels: with these, TRating::sizeHint is 4 + 5*16 + 4*2
// + 4 = 96 wide.
constexpr int kLadoEstrella = 16;
constexpr int kSeparacionEstrellas = 2;

// Draws a 16x16 swatch: a filled square with a grey frame, or for an invalid colour (no colour) an
// empty frame crossed by a red diagonal.
QIcon IconoMuestra(const QColor& color) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (color.isValid()) {
        p.fillRect(QRect(1, 1, 14, 14), color);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(QRect(1, 1, 13, 13));
    } else {
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(QRect(1, 1, 13, 13));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xD8, 0x3B, 0x2F), 1.4));
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    }
    return QIcon(pm);
}

// Compares with rgb(), which gives the colour as opaque, so alpha is ignored; a colour outside the
// table gets its hex form in capitals, such as #1A2B3C.
QString NombreColor(const QColor& color) {
    if (!color.isValid())
        return QObject::tr("Sin color");
    for (const TColorHtml& c : ColoresHtml4())
        if (c.Color.rgb() == color.rgb())
            return c.Nombre;
    return color.name(QColor::HexRgb).toUpper();
}

// Builds a ten-point star starting at the top, alternating the outer radius and 0.45 of it every
// 36 degrees; for a 15-pixel square the radii are 7.5 and 3.375, and the centre sits 0.6 pixel
// below the square's centre.
void PintarEstrella(QPainter& p, const QRectF& r, const QColor& relleno, const QColor& borde) {
    QPolygonF puntos;
    const QPointF c = r.center() + QPointF(0, 0.6);
    const qreal radio = r.width() / 2.0;
    for (int i = 0; i < 10; ++i) {
        const qreal rr = (i % 2 == 0) ? radio : radio * 0.45;
        const qreal ang = -M_PI / 2 + i * M_PI / 5;
        puntos << QPointF(c.x() + rr * qCos(ang), c.y() + rr * qSin(ang));
    }
    p.setPen(QPen(borde, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(relleno);
    p.drawPolygon(puntos);
}

} // namespace

// Built once on the first call; the order here is the palette's order and the order of the name
// lookup.
const QList<TColorHtml>& ColoresHtml4() {
    static const QList<TColorHtml> colores = {
        {QColor(0, 0, 0), QStringLiteral("Negro")},
        {QColor(192, 192, 192), QStringLiteral("Plata")},
        {QColor(128, 128, 128), QStringLiteral("Gris")},
        {QColor(255, 255, 255), QStringLiteral("Blanco")},
        {QColor(128, 0, 0), QStringLiteral("Granate")},
        {QColor(255, 0, 0), QStringLiteral("Rojo")},
        {QColor(128, 0, 128), QStringLiteral("Púrpura")},
        {QColor(255, 0, 255), QStringLiteral("Fucsia")},
        {QColor(0, 128, 0), QStringLiteral("Verde")},
        {QColor(0, 255, 0), QStringLiteral("Lima")},
        {QColor(128, 128, 0), QStringLiteral("Oliva")},
        {QColor(255, 255, 0), QStringLiteral("Amarillo")},
        {QColor(0, 0, 128), QStringLiteral("Azul marino")},
        {QColor(0, 0, 255), QStringLiteral("Azul")},
        {QColor(0, 128, 128), QStringLiteral("Verde azulado")},
        {QColor(0, 255, 255), QStringLiteral("Aguamarina")},
    };
    return colores;
}

QString ColorATexto(const QColor& color) {
    if (!color.isValid())
        return QString();
    // Red goes in the low byte, green in the next and blue in the third: red (255,0,0) gives "255"
    // and blue (0,0,255) gives "16711680".
    const quint32 valor =
        quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
    return QString::number(valor);
}

// ---- TColorPickerAction --------------------------------------------------------------------

TColorPickerAction::TColorPickerAction(QObject* parent)
    : QWidgetAction(parent), FColor(Qt::black), FPaleta(new QMenu) {
    FPaleta->setObjectName(QStringLiteral("paletaColores"));
    // This entry gets no data, so its data reads back as an invalid QColor, which is how
    // MarcarPaleta tells it apart.
    QAction* sinColor = FPaleta->addAction(IconoMuestra(QColor()), tr("Sin color"));
    sinColor->setCheckable(true);
    connect(sinColor, &QAction::triggered, this, [this] { Elegir(QColor()); });
    FPaleta->addSeparator();
    for (const TColorHtml& c : ColoresHtml4()) {
        QAction* a = FPaleta->addAction(IconoMuestra(c.Color), c.Nombre);
        a->setCheckable(true);
        // The colour is stored on the entry for MarcarPaleta, and copied into the lambda so each
        // entry picks its own colour.
        a->setData(c.Color);
        const QColor color = c.Color;
        connect(a, &QAction::triggered, this, [this, color] { Elegir(color); });
    }
    // FColor starts as black, so the black entry starts checked.
    MarcarPaleta();
}

TColorPickerAction::~TColorPickerAction() {
    // The palette was created without a parent, so the action must delete it.
    delete FPaleta;
}

// Checks only the entries whose colour matches FColor; when FColor is invalid only the entry
// without a colour is checked. Separators are menu actions too and are skipped.
void TColorPickerAction::MarcarPaleta() {
    for (QAction* a : FPaleta->actions()) {
        if (a->isSeparator())
            continue;
        const QColor c = a->data().value<QColor>();
        a->setChecked(FColor.isValid() ? (c.isValid() && c.rgb() == FColor.rgb()) : !c.isValid());
    }
}

void TColorPickerAction::SetColor(const QColor& color) {
    // Rebuilding from rgb() drops alpha: a half-transparent red is stored as opaque red.
    // ValorCambiado is emitted even when the value does not change.
    FColor = color.isValid() ? QColor(color.rgb()) : QColor();
    MarcarPaleta();
    emit ValorCambiado();
}

void TColorPickerAction::Elegir(const QColor& color) {
    // Every pick is applied, also the colour already shown: the selection it goes to may be
    // other companies than the last one (a menu click on the shown colour has unchecked it, and
    // SetColor checks it again).
    SetColor(color);
    // The signal carries the stored, opaque colour, not the argument.
    emit ColorElegido(FColor);
}

QWidget* TColorPickerAction::createWidget(QWidget* parent) {
    // Each container of the action gets its own picker bound to this action.
    return new TColorPicker(this, parent);
}

// ---- TRatingAction -------------------------------------------------------------------------

TRatingAction::TRatingAction(QObject* parent) : QWidgetAction(parent) {}

void TRatingAction::SetCalificacion(int valor) {
    // Out-of-range values are clamped: 7 becomes 5 and -1 becomes 0.
    FCalificacion = qBound(0, valor, 5);
    emit ValorCambiado();
}

void TRatingAction::Elegir(int valor) {
    // Every pick is applied, also the rating already shown: the selection it goes to may be
    // other companies than the last one.
    SetCalificacion(valor);
    emit CalificacionElegida(FCalificacion);
}

QWidget* TRatingAction::createWidget(QWidget* parent) {
    return new TRating(this, parent);
}

// ---- TColorPicker --------------------------------------------------------------------------

TColorPicker::TColorPicker(TColorPickerAction* accion, QWidget* parent)
    : QWidget(parent), FAccion(accion) {
    // Focus comes only from a click, so the keys below act after the picker has been clicked.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(accion->toolTip());
    connect(accion, &TColorPickerAction::ValorCambiado, this, qOverload<>(&QWidget::update));
    // Follows the action's tooltip and its enabled state, which paintEvent reads.
    connect(accion, &QAction::changed, this, [this] {
        if (FAccion)
            setToolTip(FAccion->toolTip());
        update();
    });
}

QSize TColorPicker::sizeHint() const {
    int ancho = 0;
    for (const TColorHtml& c : ColoresHtml4())
        ancho = qMax(ancho, fontMetrics().horizontalAdvance(c.Nombre));
    // Left margin 4, swatch 14, gap 6, the widest table name, gap 6 and 12 for the arrow; at least
    // 22 high.
    return QSize(4 + 14 + 6 + ancho + 6 + 12, qMax(22, fontMetrics().height() + 8));
}

QString TColorPicker::NombreMostrado() const {
    return NombreColor(FAccion ? FAccion->Color() : QColor());
}

void TColorPicker::AbrirPaleta() {
    if (!FAccion || !isEnabled())
        return;
    // Opens below the picker's bottom-left corner; nothing happens while it is disabled.
    FAccion->Paleta()->popup(mapToGlobal(QPoint(0, height())));
}

void TColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool activo = isEnabled();
    // The highlight shows while the pointer is over the picker or it has focus, and never while
    // disabled.
    if (activo && (underMouse() || hasFocus())) {
        p.setPen(estilo::ResalteBorde());
        p.setBrush(estilo::Resalte());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    const QColor color = FAccion ? FAccion->Color() : QColor();
    const QRect muestra(4, (height() - 14) / 2, 14, 14);
    // Antialiasing is off for the swatch so its square edges fall on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (color.isValid()) {
        QColor c = color;
        if (!activo)
            c.setAlpha(90);
        p.fillRect(muestra, c);
    }
    p.setPen(activo ? QColor(0x70, 0x70, 0x70) : estilo::TextoInactivo());
    p.setBrush(Qt::NoBrush);
    // Shrunk by one because a one-pixel pen draws one pixel past the rectangle's right and bottom
    // edges.
    p.drawRect(muestra.adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::Antialiasing);
    if (!color.isValid()) {
        p.setPen(QPen(activo ? QColor(0xD8, 0x3B, 0x2F) : estilo::TextoInactivo(), 1.3));
        p.drawLine(QPointF(muestra.left() + 1.5, muestra.bottom() - 0.5),
                   QPointF(muestra.right() - 0.5, muestra.top() + 1.5));
    }
    p.setPen(activo ? estilo::Texto() : estilo::TextoInactivo());
    // The name runs from 7 pixels right of the swatch to 14 pixels before the right edge, leaving
    // room for the arrow.
    p.drawText(QRect(muestra.right() + 7, 0, width() - muestra.right() - 7 - 14, height()),
               Qt::AlignLeft | Qt::AlignVCenter, NombreColor(color));
    QPainterPath flecha;
    // A downward triangle 7 pixels wide, centred 8 pixels in from the right edge.
    const QPointF c(width() - 8, height() / 2.0);
    flecha.moveTo(c.x() - 3.5, c.y() - 1.5);
    flecha.lineTo(c.x() + 3.5, c.y() - 1.5);
    flecha.lineTo(c.x(), c.y() + 2);
    flecha.closeSubpath();
    p.fillPath(flecha, activo ? QColor(0x50, 0x50, 0x50) : estilo::TextoInactivo());
}

void TColorPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        AbrirPaleta();
    else
        QWidget::mousePressEvent(event);
}

void TColorPicker::keyPressEvent(QKeyEvent* event) {
    if (!FAccion) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Delete and Backspace pick no colour, which is applied and emitted like a palette pick.
        FAccion->Elegir(QColor());
        break;
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        AbrirPaleta();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TColorPicker::enterEvent(QEnterEvent* event) {
    // Repaints so the hover highlight follows the pointer.
    update();
    QWidget::enterEvent(event);
}

void TColorPicker::leaveEvent(QEvent* event) {
    update();
    QWidget::leaveEvent(event);
}

// ---- TRating -------------------------------------------------------------------------------

TRating::TRating(TRatingAction* accion, QWidget* parent) : QWidget(parent), FAccion(accion) {
    setFocusPolicy(Qt::ClickFocus);
    // Mouse tracking sends moves without a pressed button, which drives the hover preview in
    // FSobre.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(accion->toolTip());
    connect(accion, &TRatingAction::ValorCambiado, this, qOverload<>(&QWidget::update));
    connect(accion, &QAction::changed, this, [this] {
        if (FAccion)
            setToolTip(FAccion->toolTip());
        update();
    });
}

QSize TRating::sizeHint() const {
    return QSize(4 + 5 * kLadoEstrella + 4 * kSeparacionEstrellas + 4,
                 qMax(22, fontMetrics().height() + 8));
}

QRect TRating::RectEstrella(int i) const {
    // Star i starts at x = 4 + 18*i, so the third star (i = 2) starts at x = 40.
    return QRect(4 + i * (kLadoEstrella + kSeparacionEstrellas), (height() - kLadoEstrella) / 2,
                 kLadoEstrella, kLadoEstrella);
}

int TRating::EstrellaEn(const QPoint& punto) const {
    for (int i = 0; i < 5; ++i) {
        // Each hit area grows by one pixel at the sides and three above and below; star i then
        // covers x from 3 + 18*i to 20 + 18*i, so the gaps between stars belong to a star. For
        // example, x = 25 returns 2.
        QRect r = RectEstrella(i).adjusted(-1, -3, 1, 3);
        if (r.contains(punto))
            return i + 1;
    }
    return 0;
}

void TRating::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool activo = isEnabled();
    if (activo && hasFocus()) {
        p.setPen(estilo::ResalteBorde());
        p.setBrush(estilo::Resalte());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    const int valor = FAccion ? FAccion->Calificacion() : 0;
    // While enabled and the pointer is over a star, the preview count replaces the stored rating.
    const int mostrado = (activo && FSobre > 0) ? FSobre : valor;
    for (int i = 0; i < 5; ++i) {
        const bool llena = i < mostrado;
        QColor relleno, borde;
        if (!activo) {
            // Disabled stars ignore the preview: stored stars are grey and the rest are lighter
            // grey.
            relleno = i < valor ? QColor(0xD9, 0xD9, 0xD9) : QColor(0xF4, 0xF4, 0xF4);
            borde = QColor(0xBD, 0xBD, 0xBD);
        } else if (llena) {
            // A preview is drawn in a lighter yellow than the stored rating.
            relleno = FSobre > 0 ? QColor(0xFF, 0xD5, 0x5A) : QColor(0xF5, 0xB4, 0x00);
            borde = QColor(0xC9, 0x8A, 0x00);
        } else {
            relleno = Qt::white;
            borde = QColor(0xA0, 0xA0, 0xA0);
        }
        PintarEstrella(p, QRectF(RectEstrella(i)).adjusted(0.5, 0.5, -0.5, -0.5), relleno, borde);
    }
}

void TRating::mouseMoveEvent(QMouseEvent* event) {
    const int sobre = EstrellaEn(event->position().toPoint());
    // Repaints only when the star under the pointer changes.
    if (sobre != FSobre) {
        FSobre = sobre;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TRating::leaveEvent(QEvent* event) {
    // Clears the preview so the stored rating shows again.
    FSobre = 0;
    update();
    QWidget::leaveEvent(event);
}

void TRating::mousePressEvent(QMouseEvent* event) {
    const int estrella = EstrellaEn(event->position().toPoint());
    // Only a left click on a star picks it, so the mouse cannot pick 0; other clicks go to
    // QWidget.
    if (event->button() == Qt::LeftButton && estrella > 0 && FAccion && isEnabled()) {
        FAccion->Elegir(estrella);
        return;
    }
    QWidget::mousePressEvent(event);
}

void TRating::keyPressEvent(QKeyEvent* event) {
    if (!FAccion) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrows step from the stored rating, not from a hover preview.
    const int valor = FAccion->Calificacion();
    const int tecla = event->key();
    // A digit, Home, End and Delete pick a rating (and apply it again when it is the shown
    // one); an arrow moves the shown rating one star, and at either end picks nothing.
    if (tecla >= Qt::Key_0 && tecla <= Qt::Key_5)
        FAccion->Elegir(tecla - Qt::Key_0);
    else if (tecla == Qt::Key_Right || tecla == Qt::Key_Up) {
        if (valor < 5)
            FAccion->Elegir(valor + 1);
    } else if (tecla == Qt::Key_Left || tecla == Qt::Key_Down) {
        if (valor > 0)
            FAccion->Elegir(valor - 1);
    } else if (tecla == Qt::Key_Home || tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace)
        FAccion->Elegir(0);
    else if (tecla == Qt::Key_End)
        FAccion->Elegir(5);
    else
        QWidget::keyPressEvent(event);
}

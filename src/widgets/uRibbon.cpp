/*
 * Builds a ribbon command bar: a tab row holding the application button, tab buttons, the document
 * name and a help button, over a stacked body with one TRibbonTab per tab. Tabs hold
 * TRibbonGroups, which lay out buttons and widgets in columns and report each added action upward
 * so the body carries it. Key tips are built on request: the root lists the application and tab
 * buttons, and choosing a tab makes it current and lists its items. While a TBackstageView is
 * open, the ribbon disables its body and row buttons and hands key tips to the backstage.
 */
#include "widgets/uRibbon.h"

#include "widgets/uAccesible.h"
#include "widgets/uBackstage.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyleOption>
#include <QWidgetAction>

namespace {

// Sizes in pixels: the tab row height, the caption strip at the bottom of each group, a small
// button's height (three of them set a large button's minimum height), and the width kept for a
// menu arrow.
constexpr int kAltoFilaTabs = 28;
constexpr int kAltoCaption = 19;
constexpr int kAltoPequeno = 22;
constexpr int kAnchoFlecha = 12;

// The text as shown: a single "&" marks nothing here, "&&" stands for "&".
QString TextoVisible(QString texto) {
    // The pair "&&" is parked as a control character while single ampersands are dropped, then
    // restored as one "&". Example: "&Guardar && salir" becomes "Guardar & salir".
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

void PintarFlechaAbajo(QPainter& p, QPointF centro, const QColor& color) {
    QPainterPath flecha;
    // A downward triangle 7 px wide and 3.5 px tall around the given centre.
    flecha.moveTo(centro.x() - 3.5, centro.y() - 1.5);
    flecha.lineTo(centro.x() + 3.5, centro.y() - 1.5);
    flecha.lineTo(centro.x(), centro.y() + 2);
    flecha.closeSubpath();
    p.fillPath(flecha, color);
}

void PintarFondo(QPainter& p, const QRectF& r, const QColor& relleno, const QColor& borde) {
    p.setPen(borde.isValid() ? QPen(borde, 1) : Qt::NoPen);
    p.setBrush(relleno);
    // The half-pixel inset puts a 1 px border on pixel centres so it is drawn sharp; an invalid
    // border colour draws no outline.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

// A tab of the tab row: its caption, underlined in the brand colour while it is current.
class TBotonTab : public QAbstractButton {
public:
    explicit TBotonTab(const QString& texto, QWidget* parent) : QAbstractButton(parent) {
        setText(texto);
        // Checkable and auto-exclusive, so checking one tab button unchecks the other tab buttons
        // that share its parent.
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
    }

    QSize sizeHint() const override {
        // The width is the shown text plus 13 px on each side.
        return QSize(fontMetrics().horizontalAdvance(TextoVisible(text())) + 26, kAltoFilaTabs);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect r = rect();
        // While current, the tab gets a 3 px line at its bottom, inset 8 px on each side;
        // otherwise hovering gives a grey background.
        if (isChecked())
            p.fillRect(QRect(r.left() + 8, r.bottom() - 2, r.width() - 16, 3), estilo::Marca());
        else if (underMouse())
            p.fillRect(r.adjusted(1, 3, -1, -1), QColor(0xE6, 0xE6, 0xE6));
        p.setPen(isChecked() ? estilo::Marca() : estilo::Texto());
        p.drawText(r.adjusted(0, 2, 0, -2), Qt::AlignCenter, TextoVisible(text()));
    }
};

// The application button: the brand colour with white text; it opens the backstage view.
class TBotonAplicacion : public QToolButton {
public:
    explicit TBotonAplicacion(QWidget* parent) : QToolButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

    QSize sizeHint() const override {
        QFont f = font();
        f.setBold(true);
        // Measured in bold because paintEvent draws the text bold, so the hint matches the drawn
        // width.
        return QSize(QFontMetrics(f).horizontalAdvance(TextoVisible(text())) + 34, kAltoFilaTabs);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor c = estilo::Marca();
        // Darker while pressed, lighter under the mouse.
        if (isDown())
            c = estilo::MarcaOscuro();
        else if (underMouse())
            c = estilo::MarcaClaro();
        p.fillRect(rect(), c);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // Disabled text is semi-transparent white, since the background keeps the brand colour.
        p.setPen(isEnabled() ? Qt::white : QColor(255, 255, 255, 140));
        p.drawText(rect(), Qt::AlignCenter, TextoVisible(text()));
    }
};

// The help button: a round question mark at the right end of the tab row.
class TBotonAyuda : public QToolButton {
public:
    explicit TBotonAyuda(QWidget* parent) : QToolButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setIconSize(QSize(16, 16));
    }
    // 6 px shorter than the tab row; the row layout centres it vertically.
    QSize sizeHint() const override { return QSize(26, kAltoFilaTabs - 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            PintarFondo(p, rect(), estilo::Presionado(), estilo::ActivoBorde());
        else if (underMouse())
            PintarFondo(p, rect(), estilo::Resalte(), estilo::ResalteBorde());
        // The 16 px icon is centred whatever the button's size.
        const QRect r((width() - 16) / 2, (height() - 16) / 2, 16, 16);
        icon().paint(&p, r, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

// A thin vertical line between two sets of items of a group.
class TSeparadorGrupo : public QWidget {
public:
    explicit TSeparadorGrupo(QWidget* parent) : QWidget(parent) { setFixedWidth(7); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(estilo::Borde());
        // A line at x 3 of the 7 px width, 4 px short of each end.
        p.drawLine(3, 4, 3, height() - 4);
    }
};

} // namespace

// ---- TRibbonButton -------------------------------------------------------------------------

TRibbonButton::TRibbonButton(QAction* accion, TTamanoBoton tamano, QMenu* menu, TModoMenu modo,
                             QWidget* parent)
    : QToolButton(parent), FTamano(tamano), FModo(menu ? modo : TModoMenu::Ninguno) {
    // FModo is Ninguno whenever no menu is given, whatever mode was asked, so every later menu
    // test can rely on FModo alone.
    InstalarAccesibilidad();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setAutoRaise(true);
    // Large buttons show a 32 px icon above the text, small ones a 16 px icon beside it.
    setIconSize(tamano == TTamanoBoton::Grande ? QSize(32, 32) : QSize(16, 16));
    setToolButtonStyle(tamano == TTamanoBoton::Grande ? Qt::ToolButtonTextUnderIcon
                                                      : Qt::ToolButtonTextBesideIcon);
    if (accion)
        setDefaultAction(accion);
    // Desplegable opens the menu from anywhere on the button; the other mode splits the button
    // into a main part and a menu part.
    if (menu && FModo != TModoMenu::Ninguno) {
        setMenu(menu);
        setPopupMode(FModo == TModoMenu::Desplegable ? QToolButton::InstantPopup
                                                     : QToolButton::MenuButtonPopup);
    }
    // A fixed size policy makes the layout give the button exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QStringList TRibbonButton::Lineas() const {
    const QString texto = TextoVisible(text());
    // Only large buttons with a blank are split; all others keep one line.
    if (FTamano != TTamanoBoton::Grande || !texto.contains(QLatin1Char(' ')))
        return {texto};
    // two lines, split at the blank that gives the narrowest button
    const QFontMetrics fm = fontMetrics();
    int mejor = -1;
    int ancho = std::numeric_limits<int>::max();
    // Each blank is tried. The wider of the two halves, with the arrow added to the second for
    // menu buttons, is kept when it beats the best so far. Example: halves of 50 and 60 px at one
    // blank and 80 and 25 px at another give 60 and 80, so the first blank wins.
    for (int i = 0; i < texto.size(); ++i) {
        if (texto.at(i) != QLatin1Char(' '))
            continue;
        const int a = qMax(fm.horizontalAdvance(texto.left(i)),
                           fm.horizontalAdvance(texto.mid(i + 1)) +
                               (FModo != TModoMenu::Ninguno ? kAnchoFlecha : 0));
        if (a < ancho) {
            ancho = a;
            mejor = i;
        }
    }
    // The text holds a blank, so the loop has set mejor to a real split.
    return {texto.left(mejor), texto.mid(mejor + 1)};
}

QSize TRibbonButton::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const QStringList lineas = Lineas();
    if (FTamano == TTamanoBoton::Grande) {
        // A large button is at least as wide as its 32 px icon.
        int ancho = 32;
        for (int i = 0; i < lineas.size(); ++i) {
            int a = fm.horizontalAdvance(lineas.at(i));
            if (i == 1 && FModo != TModoMenu::Ninguno)
                a += kAnchoFlecha;
            ancho = qMax(ancho, a);
        }
        // Two text lines are always reserved, because with one line the menu arrow takes the
        // second row. Example: a 15 px line height gives 4+32+4+30+4 = 74 px, above the 66 px
        // floor of three small rows.
        const int alto = 4 + 32 + 4 + 2 * fm.height() + 4;
        return QSize(qMax(44, ancho + 12), qMax(3 * kAltoPequeno, alto));
    }
    // Padding 3, icon 16, gap 5, the text, then right padding 7.
    int ancho = 3 + 16 + 5 + fm.horizontalAdvance(lineas.value(0)) + 7;
    if (FModo != TModoMenu::Ninguno)
        ancho += kAnchoFlecha + (FModo == TModoMenu::Dividido ? 2 : 0);
    return QSize(ancho, qMax(kAltoPequeno, fm.height() + 8));
}

QRect TRibbonButton::RectFlecha() const {
    if (FModo != TModoMenu::Dividido)
        return QRect();
    if (FTamano == TTamanoBoton::Grande)
        return QRect(0, 4 + 32 + 3, width(), height() - (4 + 32 + 3));
    // The last 14 px at the right.
    return QRect(width() - kAnchoFlecha - 2, 0, kAnchoFlecha + 2, height());
}

void TRibbonButton::EjecutarKeyTip() {
    // A pure drop-down has no command of its own, so its key tip opens the menu.
    if (FModo == TModoMenu::Desplegable) {
        showMenu();
        return;
    }
    // The default action is triggered directly, with no visual press; a disabled action or button
    // does nothing.
    if (QAction* a = defaultAction()) {
        if (a->isEnabled())
            a->trigger();
    } else if (isEnabled()) {
        click();
    }
}

void TRibbonButton::mousePressEvent(QMouseEvent* event) {
    // On a split button, a left press in the menu part opens the menu at once.
    if (FModo == TModoMenu::Dividido && event->button() == Qt::LeftButton &&
        RectFlecha().contains(event->position().toPoint())) {
        showMenu();
        return;
    }
    // Calling QAbstractButton directly skips QToolButton's own test for a menu part, so RectFlecha
    // alone decides where that part is.
    if (FModo == TModoMenu::Dividido) {
        // the main part of a split button behaves as a plain button
        QAbstractButton::mousePressEvent(event);
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TRibbonButton::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking, set in the constructor, delivers these moves without a pressed button; a
    // repaint happens only when the pointer crosses into or out of the menu part.
    const bool sobre = RectFlecha().contains(event->position().toPoint());
    if (sobre != FSobreFlecha) {
        FSobreFlecha = sobre;
        update();
    }
    QToolButton::mouseMoveEvent(event);
}

void TRibbonButton::leaveEvent(QEvent* event) {
    // Cleared so a stale value does not colour the menu part when the mouse returns, before the
    // first move updates it.
    FSobreFlecha = false;
    QToolButton::leaveEvent(event);
}

void TRibbonButton::actionEvent(QActionEvent* event) {
    QToolButton::actionEvent(event);
    // A changed action can change the text, and with it sizeHint, so the layout is told to measure
    // again.
    if (event->type() == QEvent::ActionChanged)
        updateGeometry();
}

void TRibbonButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    const bool activo = isEnabled();
    // Hover effects apply only to an enabled button.
    const bool sobre = activo && underMouse();
    const bool abajo = isDown();
    const QRect flecha = RectFlecha();

    // A split button paints its main part and menu part separately, and only while hovered,
    // pressed or checked.
    if (FModo == TModoMenu::Dividido && (sobre || abajo || isChecked())) {
        const QRect principal = FTamano == TTamanoBoton::Grande
                                    ? QRect(0, 0, width(), flecha.top())
                                    : QRect(0, 0, flecha.left(), height());
        QColor rp = sobre ? estilo::Resalte() : QColor(Qt::transparent);
        if (isChecked())
            rp = estilo::Activo();
        // The pressed colour goes on the main part only when the pointer is not over the menu
        // part.
        if (abajo && !FSobreFlecha)
            rp = estilo::Presionado();
        // Under the mouse, the menu part takes the active colour while the pointer is over it,
        // else the hover colour.
        QColor rf =
            sobre ? (FSobreFlecha ? estilo::Activo() : estilo::Resalte()) : QColor(Qt::transparent);
        const QColor borde =
            (isChecked() || abajo) ? estilo::ActivoBorde() : estilo::ResalteBorde();
        PintarFondo(p, r, Qt::transparent, sobre || isChecked() ? borde : QColor());
        p.setPen(Qt::NoPen);
        p.setBrush(rp);
        // The insets keep each fill inside the 1 px outline drawn just before.
        p.drawRect(QRectF(principal).adjusted(1, 1, FTamano == TTamanoBoton::Grande ? -1 : 0,
                                              FTamano == TTamanoBoton::Grande ? 0 : -1));
        p.setBrush(rf);
        p.drawRect(QRectF(flecha).adjusted(FTamano == TTamanoBoton::Grande ? 1 : 0.5,
                                           FTamano == TTamanoBoton::Grande ? 0.5 : 1, -1, -1));
        if (sobre) {
            // The divider between main and menu part is drawn only under the mouse.
            p.setPen(borde);
            if (FTamano == TTamanoBoton::Grande)
                p.drawLine(QPointF(1, flecha.top() + 0.5),
                           QPointF(width() - 1, flecha.top() + 0.5));
            else
                p.drawLine(QPointF(flecha.left() + 0.5, 1),
                           QPointF(flecha.left() + 0.5, height() - 1));
        }
    } else if (abajo) {
        // Unsplit buttons: pressed wins over checked, and checked wins over hovered.
        PintarFondo(p, r, estilo::Presionado(), estilo::ActivoBorde());
    } else if (isChecked()) {
        PintarFondo(p, r, sobre ? estilo::Presionado() : estilo::Activo(), estilo::ActivoBorde());
    } else if (sobre) {
        PintarFondo(p, r, estilo::Resalte(), estilo::ResalteBorde());
    }

    const QIcon::Mode modo = activo ? QIcon::Normal : QIcon::Disabled;
    const QColor colorTexto = activo ? estilo::Texto() : estilo::TextoInactivo();
    // The arrow uses a fixed dark grey while enabled.
    const QColor colorFlecha = activo ? QColor(0x50, 0x50, 0x50) : estilo::TextoInactivo();
    const QStringList lineas = Lineas();
    const QFontMetrics fm = fontMetrics();
    p.setPen(colorTexto);

    if (FTamano == TTamanoBoton::Grande) {
        // a button made taller than the ribbon's (a square page button) centres its content
        const int natural = 4 + 32 + 3 + int(lineas.size()) * fm.height() +
                            (FModo != TModoMenu::Ninguno && lineas.size() == 1 ? fm.height() : 0);
        // At its own size the content starts 4 px from the top; only a taller button centres it.
        // Example: height 100 and natural 69 give a top of 15.
        const int arriba = height() > sizeHint().height() ? (height() - natural) / 2 : 4;
        icon().paint(&p, QRect((width() - 32) / 2, arriba, 32, 32), Qt::AlignCenter, modo);
        int y = arriba + 32 + 3;
        for (int i = 0; i < lineas.size(); ++i) {
            const QString& linea = lineas.at(i);
            const bool conFlecha = FModo != TModoMenu::Ninguno && i == 1;
            // On the second line the arrow's width is added, so text and arrow are centred
            // together.
            const int a = fm.horizontalAdvance(linea) + (conFlecha ? kAnchoFlecha : 0);
            const int x = (width() - a) / 2;
            p.drawText(QRect(x, y, fm.horizontalAdvance(linea) + 1, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, linea);
            if (conFlecha)
                PintarFlechaAbajo(p, QPointF(x + a - kAnchoFlecha / 2.0 + 2, y + fm.height() / 2.0),
                                  colorFlecha);
            y += fm.height();
        }
        // A one-line menu button draws the arrow centred on its own row below the text.
        if (FModo != TModoMenu::Ninguno && lineas.size() == 1)
            PintarFlechaAbajo(p, QPointF(width() / 2.0, y + fm.height() / 2.0), colorFlecha);
        return;
    }
    const int yIcono = (height() - 16) / 2;
    icon().paint(&p, QRect(3, yIcono, 16, 16), Qt::AlignCenter, modo);
    int derecha = width() - 4;
    if (FModo != TModoMenu::Ninguno) {
        PintarFlechaAbajo(p, QPointF(width() - kAnchoFlecha / 2.0 - 1, height() / 2.0),
                          colorFlecha);
        // The text area ends before the arrow.
        derecha -= kAnchoFlecha;
    }
    // 24 is the 3 px padding, the 16 px icon and the 5 px gap; text wider than the space left is
    // cut with an ellipsis.
    p.drawText(QRect(3 + 16 + 5, 0, derecha - 24, height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(lineas.value(0), Qt::ElideRight, derecha - 24));
}

// ---- TRibbonGroup --------------------------------------------------------------------------

TRibbonGroup::TRibbonGroup(const QString& caption, QWidget* parent)
    : QWidget(parent), FCaption(caption) {
    FColumnas = new QHBoxLayout(this);
    // The bottom margin keeps the caption strip that paintEvent draws free of items.
    FColumnas->setContentsMargins(4, 3, 5, kAltoCaption + 1);
    FColumnas->setSpacing(2);
    // Fixed width: a group is as wide as its columns need.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TRibbonGroup::SetCaption(const QString& caption) {
    FCaption = caption;
    // The caption can change the group's size, so the layout is told before the repaint.
    updateGeometry();
    update();
}

void TRibbonGroup::AgregarItem(QWidget* item, QAction* accion, const QString& keyTip, bool grande) {
    item->setParent(this);
    if (!keyTip.isEmpty())
        AsignarKeyTip(item, keyTip);
    // KeyTipsTab reads this to place the key tip under the item, or below its left corner.
    item->setProperty("tarvexGrande", grande);
    // A large item takes a column of its own, top-centred with a stretch below, and ends the
    // current column of small items.
    if (grande) {
        auto* columna = new QVBoxLayout;
        columna->setSpacing(0);
        columna->addWidget(item, 0, Qt::AlignTop | Qt::AlignHCenter);
        columna->addStretch(1);
        FColumnas->addLayout(columna);
        FColumnaActual = nullptr;
    } else {
        // Small items stack at most three to a column. Example: four small buttons in a row give a
        // column of three and a column of one.
        if (!FColumnaActual || FFilas >= 3) {
            FColumnaActual = new QVBoxLayout;
            FColumnaActual->setSpacing(0);
            // The stretch goes in first and items are inserted before it, so it stays last and
            // pushes the items to the top.
            FColumnaActual->addStretch(1);
            FColumnas->addLayout(FColumnaActual);
            FFilas = 0;
        }
        // before the closing stretch
        FColumnaActual->insertWidget(FColumnaActual->count() - 1, item, 0,
                                     Qt::AlignLeft | Qt::AlignTop);
        ++FFilas;
    }
    FItems << item;
    // The tab and then the ribbon forward this signal, and the ribbon's body takes the action.
    if (accion)
        emit AccionAgregada(accion);
}

TRibbonButton* TRibbonGroup::AgregarBotonGrande(QAction* accion, const QString& keyTip, QMenu* menu,
                                                TModoMenu modo) {
    auto* boton = new TRibbonButton(accion, TTamanoBoton::Grande, menu, modo, this);
    AgregarItem(boton, accion, keyTip, true);
    return boton;
}

TRibbonButton* TRibbonGroup::AgregarBoton(QAction* accion, const QString& keyTip, QMenu* menu,
                                          TModoMenu modo) {
    auto* boton = new TRibbonButton(accion, TTamanoBoton::Pequeno, menu, modo, this);
    AgregarItem(boton, accion, keyTip, false);
    return boton;
}

QWidget* TRibbonGroup::AgregarWidget(QWidgetAction* accion, const QString& keyTip) {
    // requestWidget can give no widget; then nothing is added and nullptr is returned.
    QWidget* item = accion->requestWidget(this);
    if (!item)
        return nullptr;
    AgregarItem(item, accion, keyTip, false);
    return item;
}

void TRibbonGroup::NuevaColumna() {
    // The next small item starts a new column, even if the current one has room.
    FColumnaActual = nullptr;
}

void TRibbonGroup::AgregarSeparador() {
    // The separator sits between columns, and the next small item opens a fresh column.
    FColumnas->addWidget(new TSeparadorGrupo(this));
    FColumnaActual = nullptr;
}

void TRibbonGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    // Captions use 92% of the font size, in the faint text colour, inside the strip the bottom
    // margin keeps free.
    f.setPointSizeF(f.pointSizeF() * 0.92);
    p.setFont(f);
    p.setPen(estilo::TextoTenue());
    const QRect caption(0, height() - kAltoCaption - 1, width() - 1, kAltoCaption);
    p.drawText(caption, Qt::AlignCenter,
               QFontMetrics(f).elidedText(FCaption, Qt::ElideRight, caption.width() - 4));
    p.setPen(estilo::Borde());
    // The group's right border, 5 px short of each end, separates it from the next group.
    p.drawLine(width() - 1, 5, width() - 1, height() - 5);
}

// ---- TRibbonTab ----------------------------------------------------------------------------

TRibbonTab::TRibbonTab(const QString& caption, QWidget* parent)
    : QWidget(parent), FCaption(caption) {
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 0, 2, 0);
    FLayout->setSpacing(0);
    // Groups are inserted before this stretch, so they stay packed to the left.
    FLayout->addStretch(1);
}

TRibbonGroup* TRibbonTab::AgregarGrupo(const QString& caption) {
    auto* grupo = new TRibbonGroup(caption, this);
    FLayout->insertWidget(FLayout->count() - 1, grupo);
    FGrupos << grupo;
    // Forwarded signal to signal, so the ribbon sees each group's actions without tracking the
    // groups itself.
    connect(grupo, &TRibbonGroup::AccionAgregada, this, &TRibbonTab::AccionAgregada);
    return grupo;
}

// ---- TRibbon -------------------------------------------------------------------------------

TRibbon::TRibbon(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    auto* principal = new QVBoxLayout(this);
    // The 1 px bottom margin leaves room for the line paintEvent draws along the bottom.
    principal->setContentsMargins(0, 0, 0, 1);
    principal->setSpacing(0);

    FFilaTabs = new QHBoxLayout;
    FFilaTabs->setContentsMargins(0, 0, 6, 0);
    FFilaTabs->setSpacing(0);
    principal->addLayout(FFilaTabs);

    FAccionAplicacion = new QAction(this);
    FBotonAplicacion = new TBotonAplicacion(this);
    FBotonAplicacion->setDefaultAction(FAccionAplicacion);
    // Row order: application button, a 4 px gap, the tab buttons added later, a stretch, the
    // document name, a 10 px gap and the help button; AgregarTab relies on the first two places.
    FFilaTabs->addWidget(FBotonAplicacion);
    FFilaTabs->addSpacing(4);
    FFilaTabs->addStretch(1);

    FDocumento = new QLabel(this);
    FDocumento->setObjectName(QStringLiteral("ribbonDocumento"));
    QPalette pal = FDocumento->palette();
    pal.setColor(QPalette::WindowText, estilo::TextoTenue());
    FDocumento->setPalette(pal);
    FFilaTabs->addWidget(FDocumento);
    FFilaTabs->addSpacing(10);

    FAccionAyuda = new QAction(iconos::Icono(QStringLiteral("ayuda")), tr("Ayuda"), this);
    FBotonAyuda = new TBotonAyuda(this);
    FBotonAyuda->setDefaultAction(FAccionAyuda);
    FFilaTabs->addWidget(FBotonAyuda, 0, Qt::AlignVCenter);

    FCuerpo = new QStackedWidget(this);
    principal->addWidget(FCuerpo);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The application button opens the backstage view only when one has been set.
    connect(FAccionAplicacion, &QAction::triggered, this, [this] {
        if (FBackstage)
            FBackstage->Popup();
    });

    // The root list is built on each request, so it reflects the tabs and backstage state at that
    // moment.
    FKeyTips = new TKeyTips(this, [this] { return KeyTipsRaiz(); });
}

TRibbon::~TRibbon() = default;

void TRibbon::SetBotonAplicacion(const QString& texto, const QString& keyTip) {
    FAccionAplicacion->setText(texto);
    AsignarKeyTip(FBotonAplicacion, keyTip);
    // Its sizeHint depends on the text just set.
    FBotonAplicacion->updateGeometry();
}

TRibbonTab* TRibbon::AgregarTab(const QString& caption, const QString& keyTip) {
    // The page in the stack and its button share the index indice, which the toggled handler
    // relies on.
    auto* tab = new TRibbonTab(caption, FCuerpo);
    FCuerpo->addWidget(tab);
    auto* boton = new TBotonTab(caption, this);
    AsignarKeyTip(boton, keyTip);
    const int indice = int(FTabs.size());
    // the tab buttons come after the application button and its spacing, before the stretch
    FFilaTabs->insertWidget(2 + indice, boton, 0, Qt::AlignBottom);
    FTabs << tab;
    FBotonesTab << boton;
    connect(boton, &QAbstractButton::toggled, this, [this, indice](bool activo) {
        // Only a switch to another page changes the stack and emits TabCambiado; unchecking the
        // previous button does nothing.
        if (activo && FCuerpo->currentIndex() != indice) {
            FCuerpo->setCurrentIndex(indice);
            emit TabCambiado(indice);
        }
    });
    // Shortcuts of items on tabs that are not shown, or in hidden groups, keep working: the
    // body, which is always shown, carries every action too.
    connect(tab, &TRibbonTab::AccionAgregada, this, [this](QAction* a) { FCuerpo->addAction(a); });
    // The first tab starts current; this emits no TabCambiado, since the stack already shows page
    // 0.
    if (indice == 0)
        boton->setChecked(true);
    // the body is as tall as its tallest tab
    return tab;
}

int TRibbon::TabActual() const {
    return FCuerpo->currentIndex();
}

void TRibbon::SetTabActual(int indice) {
    // Checking the button runs its toggled handler, which switches the page; an index out of range
    // is ignored.
    if (indice >= 0 && indice < FBotonesTab.size())
        FBotonesTab.at(indice)->setChecked(true);
}

QAbstractButton* TRibbon::BotonTab(int indice) const {
    // An index out of range gives nullptr.
    return FBotonesTab.value(indice);
}
QAbstractButton* TRibbon::BotonAplicacion() const {
    return FBotonAplicacion;
}
QAbstractButton* TRibbon::BotonAyuda() const {
    return FBotonAyuda;
}

void TRibbon::SetNombreDocumento(const QString& nombre) {
    FDocumento->setText(nombre);
}
QString TRibbon::NombreDocumento() const {
    return FDocumento->text();
}

void TRibbon::SetBackstage(TBackstageView* backstage) {
    // Connections to the previous view are dropped, so its signals no longer change this ribbon.
    if (FBackstage)
        disconnect(FBackstage, nullptr, this, nullptr);
    FBackstage = backstage;
    if (!backstage)
        return;
    connect(backstage, &TBackstageView::Mostrado, this, [this] { BackstageAbierto(true); });
    connect(backstage, &TBackstageView::Cerrado, this, [this] { BackstageAbierto(false); });
    // The ribbon takes the new view's current state at once.
    BackstageAbierto(backstage->EstaAbierto());
}

void TRibbon::BackstageAbierto(bool abierto) {
    // Key tips on display are hidden first, since the buttons they point at are being enabled or
    // disabled.
    FKeyTips->Ocultar();
    // Off while the backstage view covers the window: the items' shortcuts must not run
    // commands of a window the user does not see.
    FCuerpo->setEnabled(!abierto);
    FBotonAplicacion->setEnabled(!abierto);
    FBotonAyuda->setEnabled(!abierto);
    for (QAbstractButton* b : FBotonesTab)
        b->setEnabled(!abierto);
}

QList<TKeyTip> TRibbon::KeyTipsRaiz() {
    // While the backstage view is open, its key tips replace the ribbon's.
    if (FBackstage && FBackstage->EstaAbierto())
        return FBackstage->KeyTips();
    QList<TKeyTip> tips;
    TKeyTip app;
    app.Widget = FBotonAplicacion;
    app.Letras = KeyTipDe(FBotonAplicacion);
    app.Ejecutar = [this] { FAccionAplicacion->trigger(); };
    tips << app;
    for (int i = 0; i < FBotonesTab.size(); ++i) {
        TKeyTip tab;
        tab.Widget = FBotonesTab.at(i);
        tab.Letras = KeyTipDe(FBotonesTab.at(i));
        // Choosing a tab's key tip makes it current and opens the next level with that tab's
        // items.
        tab.Nivel = [this, i] {
            SetTabActual(i);
            return KeyTipsTab(i);
        };
        tips << tab;
    }
    return tips;
}

QList<TKeyTip> TRibbon::KeyTipsTab(int indice) const {
    QList<TKeyTip> tips;
    const TRibbonTab* tab = FTabs.value(indice);
    if (!tab)
        return tips;
    for (TRibbonGroup* grupo : tab->Grupos()) {
        for (QWidget* item : grupo->Items()) {
            const QString letras = KeyTipDe(item);
            // Items without a key tip are left out.
            if (letras.isEmpty())
                continue;
            TKeyTip tip;
            tip.Widget = item;
            tip.Letras = letras;
            tip.Posicion = item->property("tarvexGrande").toBool()
                               ? TPosicionKeyTip::Abajo
                               : TPosicionKeyTip::AbajoIzquierda;
            // The guarded pointer makes a tip whose item was destroyed do nothing.
            QPointer<QWidget> destino(item);
            tip.Ejecutar = [destino] {
                if (!destino)
                    return;
                // Items that implement TKeyTipEjecutable run their own handling, other buttons are
                // clicked, and any other widget gets no action.
                if (auto* ejecutable = dynamic_cast<TKeyTipEjecutable*>(destino.data()))
                    ejecutable->EjecutarKeyTip();
                else if (auto* boton = qobject_cast<QAbstractButton*>(destino.data()))
                    boton->click();
            };
            tips << tip;
        }
    }
    return tips;
}

void TRibbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The body's top edge splits the ribbon: the tab background goes above it and the body
    // background below, with lines at the body's top and the ribbon's bottom.
    const int cuerpo = FCuerpo->geometry().top();
    p.fillRect(QRect(0, 0, width(), cuerpo), estilo::FondoPestanas());
    p.fillRect(QRect(0, cuerpo, width(), height() - cuerpo), estilo::Fondo());
    p.setPen(estilo::Borde());
    p.drawLine(0, cuerpo, width(), cuerpo);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

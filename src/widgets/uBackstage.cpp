/*
 * Builds the full-window backstage: a coloured column of entries at the left and a stack of page
 * frames at the right. AgregarPagina and AgregarBoton create TItemBackstage entries in the column
 * layout. Pages go into FPaginas, with their frame in FContenido, and buttons go into FBotones.
 * FItems holds every entry in column order, with pages first. A click on a page entry goes through
 * ClicPagina to SetPaginaActiva, which keeps the action group, the entries' check marks and the
 * shown frame in step. Popup and ClosePopup switch FAbierto and visibility, and an event filter on
 * the host keeps the geometry matched while the view is open.
 */
#include "widgets/uBackstage.h"

#include "widgets/uAccesible.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>

namespace {

// This width is shared by the column, each entry's size hint and the back arrow.
constexpr int kAnchoColumna = 220;

// Strips mnemonic ampersands but keeps doubled ones as a literal ampersand, using a temporary
// marker character. For example, "&Guardar && cerrar" becomes "Guardar \x01 cerrar", then "Guardar
// \x01 cerrar" after the removal, and finally "Guardar & cerrar".
QString TextoVisible(QString texto) {
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

// An entry of the coloured column: a page (checkable) or a button. Its caption and enabled
// state follow its action. (Q_OBJECT: its class name picks its accessible interface.)
class TItemBackstage : public QAbstractButton {
    Q_OBJECT
public:
    // Page entries are checkable and get their clicks from TBackstageView::ClicPagina, through the
    // connection made in AgregarPagina. Only plain buttons forward clicked to the action's
    // trigger. Sincronizar runs before the changed connection, so the entry starts out matching
    // its action.
    TItemBackstage(QAction* accion, bool pagina, QWidget* parent)
        : QAbstractButton(parent), FAccion(accion) {
        setCheckable(pagina);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        Sincronizar();
        connect(accion, &QAction::changed, this, [this] { Sincronizar(); });
        if (!pagina)
            connect(this, &QAbstractButton::clicked, accion, &QAction::trigger);
    }

    // The tooltip is cleared when it equals the action's text, so the caption is not repeated on
    // hover. Visibility also follows the action, which is why MoverFoco skips hidden entries.
    void Sincronizar() {
        setText(TextoVisible(FAccion->text()));
        setEnabled(FAccion->isEnabled());
        setVisible(FAccion->isVisible());
        setToolTip(FAccion->toolTip() != FAccion->text() ? FAccion->toolTip() : QString());
        update();
    }

    // The height is one line of the 1.15-scaled font plus 18 pixels of padding. The scale must
    // match the one in paintEvent, or the text will not fit the row.
    QSize sizeHint() const override {
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        return QSize(kAnchoColumna, QFontMetrics(f).height() + 18);
    }

protected:
    // The checked state wins over hover. The focus frame is drawn only on unchecked entries, and a
    // 4-pixel white bar marks the checked one's left edge. The text starts 26 pixels in and keeps
    // 8 pixels at the right, so the elide width is width() - 34.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (isChecked())
            p.fillRect(rect(), estilo::MarcaOscuro());
        else if (isEnabled() && (underMouse() || isDown()))
            p.fillRect(rect(), estilo::MarcaClaro());
        if (hasFocus() && !isChecked()) {
            p.setPen(QColor(255, 255, 255, 120));
            p.drawRect(rect().adjusted(2, 1, -3, -2));
        }
        if (isChecked())
            p.fillRect(QRect(0, 0, 4, height()), Qt::white);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        p.setFont(f);
        p.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 105));
        p.drawText(rect().adjusted(26, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(text(), Qt::ElideRight, width() - 34));
    }

private:
    QAction* FAccion;
};

// The back arrow at the top of the column. (Q_OBJECT: its class name picks its accessible
// interface.)
class TBotonAtras : public QAbstractButton {
    Q_OBJECT
public:
    // The back arrow takes no focus, so Up and Down never land on it. Esc does the same job
    // through keyPressEvent.
    explicit TBotonAtras(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setToolTip(QObject::tr("Regresar"));
        setFixedSize(kAnchoColumna, 56);
    }

protected:
    // On hover or press, a circle 2 pixels larger than the icon is filled behind it, darker while
    // it is pressed.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect circulo(20, 14, 30, 30);
        if (underMouse() || isDown()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(isDown() ? estilo::MarcaOscuro() : estilo::MarcaClaro());
            p.drawEllipse(circulo.adjusted(-2, -2, 2, 2));
        }
        iconos::Icono(QStringLiteral("atras")).paint(&p, circulo);
    }
};

// A fixed 17-pixel row with a faint line, inset 22 pixels on each side, drawn at its middle.
class TSeparadorBackstage : public QWidget {
public:
    explicit TSeparadorBackstage(QWidget* parent) : QWidget(parent) {
        setFixedHeight(17);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(255, 255, 255, 70));
        p.drawLine(22, height() / 2, width() - 22, height() / 2);
    }
};

} // namespace

// The view starts hidden and is shown only by Popup.
TBackstageView::TBackstageView(QWidget* anfitrion) : QWidget(anfitrion), FAnfitrion(anfitrion) {
    InstalarAccesibilidad();
    setObjectName(QStringLiteral("backstage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, estilo::Fondo());
    setPalette(pal);
    hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FColumna = new QWidget(this);
    FColumna->setObjectName(QStringLiteral("backstageColumna"));
    FColumna->setFixedWidth(kAnchoColumna);
    FColumna->setAutoFillBackground(true);
    QPalette palColumna = FColumna->palette();
    palColumna.setColor(QPalette::Window, estilo::Marca());
    FColumna->setPalette(palColumna);
    // The stretch added below is the layout's last item. Every later insert uses count() - 1, so
    // entries stay above it and pack to the top.
    FListaLayout = new QVBoxLayout(FColumna);
    FListaLayout->setContentsMargins(0, 0, 0, 12);
    FListaLayout->setSpacing(0);
    FAtras = new TBotonAtras(FColumna);
    FListaLayout->addWidget(FAtras);
    FListaLayout->addSpacing(6);
    FListaLayout->addStretch(1);
    layout->addWidget(FColumna);

    FContenido = new QStackedWidget(this);
    FContenido->setObjectName(QStringLiteral("backstageContenido"));
    layout->addWidget(FContenido, 1);

    // Being exclusive, the group unchecks the other page actions when one is checked.
    FGrupo = new QActionGroup(this);
    FGrupo->setExclusive(true);

    connect(FAtras, &QAbstractButton::clicked, this, &TBackstageView::ClosePopup);
    // The host is watched only for resizes (see eventFilter).
    if (anfitrion)
        anfitrion->installEventFilter(this);
}

TBackstageView::~TBackstageView() = default;

// A separator is added only when the column already has an entry, so a group flag on the first
// entry draws no line under the back arrow.
void TBackstageView::AgregarSeparadorSiHaceFalta(bool nuevoGrupo) {
    if (nuevoGrupo && !FItems.isEmpty())
        FListaLayout->insertWidget(FListaLayout->count() - 1, new TSeparadorBackstage(FColumna));
}

QAction* TBackstageView::AgregarPagina(const QString& caption, QWidget* frame,
                                       const QString& keyTip, bool nuevoGrupo) {
    // The index is the page's position in FPaginas and FContenido, and the lambdas below capture
    // it.
    const int indice = int(FPaginas.size());
    auto* accion = new QAction(caption, this);
    accion->setCheckable(true);
    FGrupo->addAction(accion);
    // A null frame gets an empty widget, so the stack holds one frame for each page.
    if (!frame)
        frame = new QWidget;
    frame->setParent(FContenido);
    FContenido->addWidget(frame);

    // pages come before the buttons
    AgregarSeparadorSiHaceFalta(nuevoGrupo);
    auto* item = new TItemBackstage(accion, true, FColumna);
    AsignarKeyTip(item, keyTip);
    // A page goes just before the first button, or before the stretch when there are no buttons.
    // For example, with back arrow, spacing, page 0, button, stretch (count 5), the new page is
    // inserted at indexOf(button) = 3.
    int posicion = FListaLayout->count() - 1;
    if (!FBotones.isEmpty())
        posicion = FListaLayout->indexOf(FBotones.first().second);
    FListaLayout->insertWidget(posicion, item);
    FItems.insert(indice, item);
    FPaginas << TPagina{accion, item, frame};

    connect(item, &QAbstractButton::clicked, this, [this, indice] { ClicPagina(indice); });
    connect(accion, &QAction::changed, this, [this, indice] { AccionPaginaCambiada(indice); });
    // The first page that can become active does, so a view with pages always has an active page.
    if (FActiva < 0)
        SetPaginaActiva(indice);
    return accion;
}

QAbstractButton* TBackstageView::AgregarBoton(QAction* accion, const QString& keyTip,
                                              bool nuevoGrupo) {
    AgregarSeparadorSiHaceFalta(nuevoGrupo);
    auto* item = new TItemBackstage(accion, false, FColumna);
    AsignarKeyTip(item, keyTip);
    // A button is inserted just before the stretch, after every page and earlier button.
    FListaLayout->insertWidget(FListaLayout->count() - 1, item);
    FItems << item;
    FBotones << qMakePair(accion, static_cast<QAbstractButton*>(item));
    // a command run from the column closes nothing by itself; the window decides
    return item;
}

QAction* TBackstageView::Pagina(int indice) const {
    return indice >= 0 && indice < FPaginas.size() ? FPaginas.at(indice).Accion : nullptr;
}

QWidget* TBackstageView::Frame(int indice) const {
    return indice >= 0 && indice < FPaginas.size() ? FPaginas.at(indice).Frame : nullptr;
}

QAbstractButton* TBackstageView::ItemPagina(int indice) const {
    return indice >= 0 && indice < FPaginas.size() ? FPaginas.at(indice).Item : nullptr;
}

// Returns nullptr for an action that was not added through AgregarBoton.
QAbstractButton* TBackstageView::ItemBoton(QAction* accion) const {
    for (const auto& [a, item] : FBotones)
        if (a == accion)
            return item;
    return nullptr;
}

QAbstractButton* TBackstageView::BotonAtras() const {
    return FAtras;
}

bool TBackstageView::PaginaHabilitada(int indice) const {
    const QAction* a = Pagina(indice);
    return a && a->isEnabled();
}

void TBackstageView::SetPaginaHabilitada(int indice, bool habilitada) {
    if (QAction* a = Pagina(indice))
        a->setEnabled(habilitada);
}

// This only reacts when the active page has just become disabled, and then activates the
// lowest-numbered enabled page. If no page is enabled, FActiva stays on the disabled page.
void TBackstageView::AccionPaginaCambiada(int indice) {
    if (indice != FActiva || PaginaHabilitada(indice))
        return;
    for (int i = 0; i < FPaginas.size(); ++i) {
        if (PaginaHabilitada(i)) {
            SetPaginaActiva(i);
            return;
        }
    }
}

// Out-of-range indices are refused too, because PaginaHabilitada checks the range. The entries are
// not in the action group, so their check marks are set by hand here.
void TBackstageView::SetPaginaActiva(int indice) {
    if (!PaginaHabilitada(indice) || indice == FActiva)
        return;
    FActiva = indice;
    const TPagina& pagina = FPaginas.at(indice);
    pagina.Accion->setChecked(true);
    for (const TPagina& p : FPaginas)
        p.Item->setChecked(p.Accion == pagina.Accion);
    FContenido->setCurrentWidget(pagina.Frame);
    emit PaginaCambiada(indice);
}

// A checkable entry toggles itself before this runs. For a disabled page, the mark is put back:
// checked only if that page is the active one.
void TBackstageView::ClicPagina(int indice) {
    if (!PaginaHabilitada(indice)) {
        if (QAbstractButton* item = ItemPagina(indice))
            item->setChecked(indice == FActiva);
        return;
    }
    // For an already-active page, SetPaginaActiva returns early, which is why the next line is
    // needed.
    SetPaginaActiva(indice);
    // a click on the active page unchecks its entry: keep it checked
    FPaginas.at(indice).Item->setChecked(true);
    emit PaginaClic(indice);
}

// Mostrado is emitted only on the change from closed to open. A second Popup just refits, raises
// and refocuses.
void TBackstageView::Popup() {
    if (FAnfitrion)
        setGeometry(FAnfitrion->rect());
    const bool antes = FAbierto;
    FAbierto = true;
    show();
    raise();
    if (QAbstractButton* item = ItemPagina(FActiva))
        item->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
    if (!antes)
        emit Mostrado();
}

// This does nothing when the view is closed, so Cerrado is emitted once per open.
void TBackstageView::ClosePopup() {
    if (!FAbierto)
        return;
    FAbierto = false;
    hide();
    emit Cerrado();
}

// Entries without letters get no tip. The tip clicks its entry, so it takes the same path as a
// mouse click: ClicPagina for pages, the action's trigger for buttons.
QList<TKeyTip> TBackstageView::KeyTips() const {
    QList<TKeyTip> tips;
    for (QAbstractButton* item : FItems) {
        const QString letras = KeyTipDe(item);
        if (letras.isEmpty())
            continue;
        TKeyTip tip;
        tip.Widget = item;
        tip.Letras = letras;
        tip.Posicion = TPosicionKeyTip::Izquierda;
        QPointer<QAbstractButton> destino(item);
        // The QPointer makes a tip whose entry has been deleted, or an entry that is disabled, do
        // nothing.
        tip.Ejecutar = [destino] {
            if (destino && destino->isEnabled())
                destino->click();
        };
        tips << tip;
    }
    return tips;
}

bool TBackstageView::eventFilter(QObject* watched, QEvent* event) {
    // The host is refit only while the view is open; Popup refits it on opening. Calling the base
    // lets the resize go on to the host.
    if (watched == FAnfitrion && event->type() == QEvent::Resize && FAbierto)
        setGeometry(FAnfitrion->rect());
    return QWidget::eventFilter(watched, event);
}

bool TBackstageView::event(QEvent* event) {
    // Esc closes the view even where the window has Esc as a shortcut of its own.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt send Esc as a key press to keyPressEvent, which closes
        // the view, instead of running the window's shortcut. Esc with any modifier is left to the
        // shortcut.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Focus moves from the focused entry, skipping disabled and hidden entries, and stops at the ends
// without wrapping. When focus is not on an entry, the search starts just past an end. For
// example, with 3 entries and paso = -1, actual becomes 3 and the search starts at entry 2.
void TBackstageView::MoverFoco(int paso) {
    if (FItems.isEmpty())
        return;
    // The value is -1 when the focus widget is not a column entry: qobject_cast gives nullptr,
    // which is not in FItems.
    int actual = int(FItems.indexOf(qobject_cast<QAbstractButton*>(focusWidget())));
    if (actual < 0)
        actual = paso > 0 ? -1 : int(FItems.size());
    for (int i = actual + paso; i >= 0 && i < FItems.size(); i += paso) {
        QAbstractButton* item = FItems.at(i);
        if (item->isEnabled() && item->isVisibleTo(FColumna)) {
            item->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TBackstageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        ClosePopup();
        return;
    case Qt::Key_Up:
        MoverFoco(-1);
        return;
    case Qt::Key_Down:
        MoverFoco(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only column entries are clicked. Return on any other widget goes on to the base class.
        if (auto* item = qobject_cast<QAbstractButton*>(focusWidget());
            item && FItems.contains(item)) {
            item->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

#include "uBackstage.moc"

/*
 * Puts a small letter label over each reachable item of a window and runs an item when its letters
 * are typed. An application-wide event filter sees every event but acts only on those of the
 * anchor's window. A lone Alt press and release calls Mostrar, which asks the root provider for
 * the first level. Typed letters narrow the labels by prefix, then run an item or push its next
 * level; Esc pops one level. FNiveles is the level stack, FTecleado the letters typed in the top
 * level, and FEtiquetas the labels on screen, rebuilt by Pintar after each change.
 */
#include "widgets/uKeyTips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

// The letters are stored upper-case; a null widget is ignored.
void AsignarKeyTip(QWidget* widget, const QString& letras) {
    if (widget)
        widget->setProperty(kPropiedadKeyTip, letras.toUpper());
}

QString KeyTipDe(const QWidget* widget) {
    return widget ? widget->property(kPropiedadKeyTip).toString() : QString();
}

// The object is parented to the anchor, so it is destroyed with it. The filter is installed on the
// whole application because key events go to whichever child has the focus.
TKeyTips::TKeyTips(QWidget* ancla, TProveedor raiz)
    : QObject(ancla), FAncla(ancla), FRaiz(std::move(raiz)) {
    qApp->installEventFilter(this);
}

TKeyTips::~TKeyTips() {
    qApp->removeEventFilter(this);
    // The labels are children of the window, not of this object, so they must be deleted here.
    QuitarEtiquetas();
}

// An explicit Habilitado callback wins. Without one, the widget's enabled state decides, and a
// deleted widget counts as disabled.
bool TKeyTips::EstaHabilitado(const TKeyTip& tip) {
    if (tip.Habilitado)
        return tip.Habilitado();
    return tip.Widget && tip.Widget->isEnabled();
}

void TKeyTips::Mostrar() {
    FNiveles.clear();
    FTecleado.clear();
    // With no provider, an empty level is still pushed, so Visibles becomes true with no labels
    // shown.
    MostrarNivel(FRaiz ? FRaiz() : QList<TKeyTip>());
}

void TKeyTips::MostrarNivel(const QList<TKeyTip>& nivel) {
    const bool antes = Visibles();
    QList<TKeyTip> visibles;
    // Deleted items, hidden items and items without letters are dropped before the level is
    // pushed. The signal fires only on the change from hidden to shown.
    for (const TKeyTip& tip : nivel)
        if (tip.Widget && tip.Widget->isVisible() && !tip.Letras.isEmpty())
            visibles << tip;
    FNiveles << visibles;
    FTecleado.clear();
    Pintar();
    if (!antes)
        emit VisiblesCambiado(true);
}

void TKeyTips::Ocultar() {
    const bool antes = Visibles();
    // The state is cleared before the signal, so receivers already see Visibles as false.
    FNiveles.clear();
    FTecleado.clear();
    QuitarEtiquetas();
    if (antes)
        emit VisiblesCambiado(false);
}

QStringList TKeyTips::LetrasVisibles() const {
    QStringList letras;
    for (const QPointer<QLabel>& e : FEtiquetas)
        if (e)
            letras << e->text();
    return letras;
}

QList<QLabel*> TKeyTips::Etiquetas() const {
    QList<QLabel*> lista;
    for (const QPointer<QLabel>& e : FEtiquetas)
        if (e)
            lista << e.data();
    return lista;
}

void TKeyTips::QuitarEtiquetas() {
    // Labels already destroyed with their window give null here, and deleting null does nothing.
    for (const QPointer<QLabel>& e : FEtiquetas)
        delete e.data();
    FEtiquetas.clear();
}

void TKeyTips::Pintar() {
    QuitarEtiquetas();
    if (FNiveles.isEmpty() || !FAncla)
        return;
    // Labels are children of the top-level window, so they float over all its children and are
    // placed in window coordinates.
    QWidget* ventana = FAncla->window();
    for (const TKeyTip& tip : FNiveles.last()) {
        const QString letras = tip.Letras.toUpper();
        // Only tips beginning with FTecleado get a label. With FA and FB and F typed, both stay
        // shown.
        if (!tip.Widget || !letras.startsWith(FTecleado))
            continue;
        auto* etiqueta = new QLabel(letras, ventana);
        etiqueta->setObjectName(QStringLiteral("keyTip"));
        etiqueta->setAlignment(Qt::AlignCenter);
        etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
        const bool habilitado = EstaHabilitado(tip);
        etiqueta->setStyleSheet(
            habilitado
                ? QStringLiteral("QLabel{background:#FFFFFF;color:#1A1A1A;border:1px solid "
                                 "#7A7A7A;border-radius:2px;padding:0px 4px;font-size:8pt;}")
                : QStringLiteral("QLabel{background:#F4F4F4;color:#A8A8A8;border:1px solid "
                                 "#C8C8C8;border-radius:2px;padding:0px 4px;font-size:8pt;}"));
        etiqueta->adjustSize();
        // The minimum of 16 × 16 keeps a single letter square.
        const QSize s = etiqueta->sizeHint().expandedTo(QSize(16, 16));
        etiqueta->resize(s);
        const QRect r(tip.Widget->mapTo(ventana, QPoint(0, 0)), tip.Widget->size());
        QPoint pos;
        switch (tip.Posicion) {
        case TPosicionKeyTip::Abajo:
            pos = QPoint(r.center().x() - s.width() / 2, r.bottom() - s.height() / 2);
            break;
        case TPosicionKeyTip::AbajoIzquierda:
            // over the lower half of the item's picture, inside its own row
            pos = QPoint(r.left() + 2, r.center().y() - s.height() / 2 + 3);
            break;
        case TPosicionKeyTip::Izquierda:
            pos = QPoint(r.left() + 6, r.center().y() - s.height() / 2);
            break;
        }
        // The label is clamped inside the window. qMax keeps the upper bound at least 0 when a
        // label is wider or taller than the window.
        pos.setX(qBound(0, pos.x(), qMax(0, ventana->width() - s.width())));
        pos.setY(qBound(0, pos.y(), qMax(0, ventana->height() - s.height())));
        etiqueta->move(pos);
        etiqueta->raise();
        etiqueta->show();
        FEtiquetas << etiqueta;
    }
}

bool TKeyTips::EsDeMiVentana(QObject* objeto) const {
    // True only for widgets in the anchor's top-level window, and only while the anchor is
    // visible.
    if (!FAncla || !objeto || !objeto->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(objeto);
    return w->window() == FAncla->window() && FAncla->isVisible();
}

// Handles a typed letter while the tips are shown; a letter that begins no tip is ignored.
void TKeyTips::Tecla(const QString& texto) {
    // With tips FA and FB, typing F matches both but equals neither, so FTecleado becomes F.
    // Typing A next equals FA exactly.
    const QString tecleado = FTecleado + texto.toUpper();
    QList<TKeyTip> candidatos;
    for (const TKeyTip& tip : FNiveles.last())
        if (tip.Letras.toUpper().startsWith(tecleado))
            candidatos << tip;
    if (candidatos.isEmpty())
        return;
    for (const TKeyTip& tip : candidatos) {
        if (tip.Letras.compare(tecleado, Qt::CaseInsensitive) != 0)
            continue;
        // An exact match on a disabled item resets the typed prefix and redraws the whole level.
        if (!EstaHabilitado(tip)) {
            FTecleado.clear();
            Pintar();
            return;
        }
        if (tip.Nivel) {
            MostrarNivel(tip.Nivel());
            return;
        }
        const auto ejecutar = tip.Ejecutar;
        // The tips are hidden before the action runs, so the action starts with no labels on
        // screen.
        Ocultar();
        if (ejecutar)
            ejecutar();
        return;
    }
    FTecleado = tecleado; // a prefix of longer tips: show only those
    Pintar();
}

bool TKeyTips::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!EsDeMiVentana(watched))
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // An Alt press arms the lone-Alt toggle unless it is a repeat. It is swallowed only while
        // the tips are shown.
        if (ke->key() == Qt::Key_Alt) {
            if (!ke->isAutoRepeat())
                FAltSolo = true;
            return Visibles();
        }
        // Any other key disarms the toggle, so releasing Alt after Alt+F does not show the tips.
        FAltSolo = false;
        if (!Visibles())
            return false;
        if (ke->key() == Qt::Key_Escape) {
            // Esc pops one level; popping the first level hides everything.
            FNiveles.removeLast();
            if (FNiveles.isEmpty())
                Ocultar();
            else {
                FTecleado.clear();
                Pintar();
            }
            return true;
        }
        const QString texto = ke->text();
        // Letters and digits with no Ctrl, Alt or Meta go to Tecla; Shift is allowed.
        if (!texto.isEmpty() && texto.at(0).isLetterOrNumber() &&
            !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            Tecla(texto);
            return true; // letters that begin no tip are swallowed while the tips are shown
        }
        // any other key (arrows, Tab, function keys) leaves key tip mode and does its own work
        Ocultar();
        return false;
    }
    case QEvent::ShortcutOverride: {
        // While the letters are shown, a letter or Esc must reach the key tips and not a
        // shortcut of the window.
        if (!Visibles() || !EsDeMiVentana(watched))
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString texto = ke->text();
        if (ke->key() == Qt::Key_Escape ||
            (!texto.isEmpty() && texto.at(0).isLetterOrNumber() &&
             !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() != Qt::Key_Alt || ke->isAutoRepeat() || !EsDeMiVentana(watched))
            return false;
        const bool solo = FAltSolo;
        FAltSolo = false;
        // The tips toggle only if no other key or click came between the press and release and no
        // mouse button is held.
        if (!solo || QApplication::mouseButtons() != Qt::NoButton)
            return false;
        if (Visibles())
            Ocultar();
        else
            Mostrar();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        FAltSolo = false;
        if (Visibles())
            Ocultar();
        return false;
    // The labels sit at fixed window coordinates, so a move, a resize or losing activation of the
    // anchor's window hides them.
    case QEvent::WindowDeactivate:
    case QEvent::Resize:
    case QEvent::Move:
        if (Visibles() && FAncla && watched == FAncla->window())
            Ocultar();
        return false;
    case QEvent::Hide:
        // Hiding the anchor itself also ends key tip mode.
        if (Visibles() && FAncla && watched == FAncla.data())
            Ocultar();
        return false;
    default:
        return false;
    }
}

/*
 * Presents a QAbstractButton to assistive technology. State adds checkable, checked, pressed and
 * popup from the button. Name falls back from the accessible name to the visible text without
 * mnemonic ampersands, then to the tooltip. Actions are press or toggle, plus show-menu for a tool
 * button with a menu, each posted to the event loop rather than run during the call.
 */
#include "uAccesibleBoton.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <QPointer>
#include <QToolButton>

namespace {

// A doubled ampersand stands for a literal one: it is parked as \x01 while the single mnemonic
// markers are dropped, then restored, so "Save && &Close" gives "Save & Close".
QString SinAmpersand(QString texto) {
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

} // namespace

TAccesibleBoton::TAccesibleBoton(QAbstractButton* boton, QAccessible::Role rol)
    : QAccessibleWidget(boton, rol) {}

QAbstractButton* TAccesibleBoton::Boton() const {
    return static_cast<QAbstractButton*>(widget());
}

bool TAccesibleBoton::TieneMenu() const {
    const auto* t = qobject_cast<const QToolButton*>(widget());
    return t && t->menu();
}

QAccessible::State TAccesibleBoton::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    const QAbstractButton* b = Boton();
    if (b->isCheckable()) {
        s.checkable = true;
        s.checked = b->isChecked();
    }
    if (b->isDown())
        s.pressed = true;
    if (TieneMenu())
        s.hasPopup = true;
    return s;
}

QString TAccesibleBoton::text(QAccessible::Text t) const {
    const QAbstractButton* b = Boton();
    switch (t) {
    case QAccessible::Name:
        if (!b->accessibleName().isEmpty())
            return b->accessibleName();
        if (!b->text().isEmpty())
            return SinAmpersand(b->text());
        return b->toolTip();
    case QAccessible::Description:
        if (!b->accessibleDescription().isEmpty())
            return b->accessibleDescription();
        // The tooltip serves as the description only when it differs from the visible label; a
        // tooltip repeating the label gives none.
        return b->toolTip() != SinAmpersand(b->text()) ? b->toolTip() : QString();
    case QAccessible::Accelerator:
        return b->shortcut().toString(QKeySequence::NativeText);
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList TAccesibleBoton::actionNames() const {
    QStringList nombres;
    // A disabled button offers none of its own actions; the base class's actions are appended
    // either way.
    if (widget()->isEnabled()) {
        nombres << (Boton()->isCheckable() ? toggleAction() : pressAction());
        if (TieneMenu())
            nombres << showMenuAction();
    }
    return nombres + QAccessibleWidget::actionNames();
}

void TAccesibleBoton::doAction(const QString& accion) {
    if (!widget()->isEnabled())
        return;
    // Held as a QPointer, so a queued lambda finds it null if the button is destroyed before the
    // lambda runs.
    QPointer<QAbstractButton> b = Boton();
    if (accion == pressAction() || accion == toggleAction()) {
        // A click runs the command exactly as the mouse does; queued, so that the caller is
        // answered before a modal dialog of the command blocks.
        QMetaObject::invokeMethod(
            b,
            [b] {
                if (b && b->isEnabled())
                    b->click();
            },
            Qt::QueuedConnection);
    } else if (accion == showMenuAction() && TieneMenu()) {
        // Queued like the click, since a tool button's popup menu runs its own loop until it
        // closes.
        QMetaObject::invokeMethod(
            b,
            [b] {
                if (auto* t = qobject_cast<QToolButton*>(b.data()); t && t->isEnabled())
                    t->showMenu();
            },
            Qt::QueuedConnection);
    } else {
        QAccessibleWidget::doAction(accion);
    }
}

QStringList TAccesibleBoton::keyBindingsForAction(const QString& accion) const {
    // Press and toggle report the button's own shortcut in the platform's text; other actions take
    // the base class's bindings.
    if ((accion == pressAction() || accion == toggleAction()) && !Boton()->shortcut().isEmpty())
        return {Boton()->shortcut().toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(accion);
}

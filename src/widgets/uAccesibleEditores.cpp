/*
 * Exposes the ribbon's painted colour picker and star rating to assistive technology.
 * TAccesibleColor reports a menu button. Its name falls back to the tooltip, and its value is the
 * picker's shown name. Its press and show-menu actions queue AbrirPaleta. TAccesibleCalificacion
 * hands out its value interface through interface_cast, reads the rating from the widget's
 * TRatingAction and queues Elegir on that action when a value is set. Each queued call captures a
 * QPointer and checks it again when it runs, because the widget or action can be destroyed before
 * the event loop gets to it.
 */
#include "uAccesibleEditores.h"

#include "uRibbonEditores.h"

#include <QMetaObject>
#include <QPointer>

// ---- TAccesibleColor -------------------------------------------------------------------------

TAccesibleColor::TAccesibleColor(TColorPicker* selector)
    : QAccessibleWidget(selector, QAccessible::ButtonMenu) {}

// The name falls back to the tooltip when no accessible name is set, so the painted picker never
// reads out as unnamed.
QString TAccesibleColor::text(QAccessible::Text t) const {
    const auto* selector = static_cast<const TColorPicker*>(widget());
    switch (t) {
    case QAccessible::Name:
        return selector->accessibleName().isEmpty() ? selector->toolTip()
                                                    : selector->accessibleName();
    case QAccessible::Value:
        return selector->NombreMostrado();
    default:
        return QAccessibleWidget::text(t);
    }
}

// Press and show-menu are offered only while the widget is enabled, and they come before the base
// class's actions.
QStringList TAccesibleColor::actionNames() const {
    QStringList nombres;
    if (widget()->isEnabled())
        nombres << pressAction() << showMenuAction();
    return nombres + QAccessibleWidget::actionNames();
}

// Any other action name goes to the base class. A disabled picker ignores press and show-menu,
// which matches actionNames not offering them.
void TAccesibleColor::doAction(const QString& accion) {
    if (accion != pressAction() && accion != showMenuAction()) {
        QAccessibleWidget::doAction(accion);
        return;
    }
    if (!widget()->isEnabled())
        return;
    // as a click: the palette opens, after the caller has its answer
    QPointer<TColorPicker> selector = static_cast<TColorPicker*>(widget());
    // The lambda tests the QPointer again because the picker can be deleted between queuing and
    // running.
    QMetaObject::invokeMethod(
        selector,
        [selector] {
            if (selector)
                selector->AbrirPaleta();
        },
        Qt::QueuedConnection);
}

// ---- TAccesibleCalificacion ------------------------------------------------------------------

TAccesibleCalificacion::TAccesibleCalificacion(TRating* calificacion)
    : QAccessibleWidget(calificacion, QAccessible::Slider) {}

TRating* TAccesibleCalificacion::Calificacion() const {
    return static_cast<TRating*>(widget());
}

// Without this override, clients asking for ValueInterface get nothing. The static_cast returns
// the address of the QAccessibleValueInterface base, which differs from this under multiple
// inheritance.
void* TAccesibleCalificacion::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString TAccesibleCalificacion::text(QAccessible::Text t) const {
    const TRating* r = Calificacion();
    switch (t) {
    case QAccessible::Name:
        return r->accessibleName().isEmpty() ? r->toolTip() : r->accessibleName();
    case QAccessible::Value:
        // For example, a rating of 3 reads as "3 de 5 estrellas".
        return QStringLiteral("%1 de 5 estrellas").arg(currentValue().toInt());
    default:
        return QAccessibleWidget::text(t);
    }
}

// A rating with no action reads as 0 stars.
QVariant TAccesibleCalificacion::currentValue() const {
    const TRatingAction* a = Calificacion()->Accion();
    return a ? a->Calificacion() : 0;
}

// A disabled rating, or one with no action, ignores the new value. The star count is taken from
// the variant before queuing, so the lambda holds a plain int.
void TAccesibleCalificacion::setCurrentValue(const QVariant& valor) {
    if (!widget()->isEnabled() || !Calificacion()->Accion())
        return;
    // as a click on the star: the rating is picked, after the caller has its answer
    QPointer<TRatingAction> accion = Calificacion()->Accion();
    const int estrellas = valor.toInt();
    QMetaObject::invokeMethod(
        accion,
        [accion, estrellas] {
            if (accion)
                accion->Elegir(estrellas);
        },
        Qt::QueuedConnection);
}

// Together with minimumValue and minimumStepSize, this gives the range 0 to 5 in whole stars that
// the Value text names.
QVariant TAccesibleCalificacion::maximumValue() const {
    return 5;
}

QVariant TAccesibleCalificacion::minimumValue() const {
    return 0;
}

QVariant TAccesibleCalificacion::minimumStepSize() const {
    return 1;
}

#pragma once
// The accessible side of the ribbon's two painted editors: the colour picker as a menu button
// whose value is the shown colour's name and whose press opens its palette, and the rating as a
// slider from 0 to 5 stars whose value a screen reader reads and sets. Setting and pressing are
// queued, as a click's command is, so that the call of the assistive technology returns first.
// The ribbon that holds them installs the factory (InstalarAccesibilidad).
#include <QAccessibleWidget>

class TColorPicker;
class TRating;

class TAccesibleColor : public QAccessibleWidget {
public:
    explicit TAccesibleColor(TColorPicker* selector);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& accion) override;
};

class TAccesibleCalificacion : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccesibleCalificacion(TRating* calificacion);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& valor) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TRating* Calificacion() const;
};

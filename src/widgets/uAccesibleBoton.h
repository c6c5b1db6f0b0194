#pragma once
// The accessible side of our painted buttons (ribbon items, backstage entries): the name,
// role, checked state and actions of a QAbstractButton. Its press and toggle actions do what a
// click does (the button's command runs, its action is triggered), queued so that the call of
// the assistive technology returns first even when the command opens a modal dialog.
#include <QAccessibleWidget>

class QAbstractButton;

class TAccesibleBoton : public QAccessibleWidget {
public:
    /// `rol`: Button for a command, PageTab for a backstage page.
    TAccesibleBoton(QAbstractButton* boton, QAccessible::Role rol);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    QStringList actionNames() const override;
    void doAction(const QString& accion) override;
    QStringList keyBindingsForAction(const QString& accion) const override;

private:
    QAbstractButton* Boton() const;
    bool TieneMenu() const;
};

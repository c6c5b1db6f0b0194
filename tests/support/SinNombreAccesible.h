#pragma once
// The controls of a window that assistive technology would announce without a name: every
// shown control a user can work (buttons, boxes, lists, text areas, sliders) whose accessible
// interface has an empty name. The parts Qt builds inside its own controls (a combo box's line
// edit, scroll bars, the scroll buttons of a tab bar, a view's viewport, the headers and corner
// button of a table, which it reads as part of the table) are theirs to name.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace testsupport {

inline QStringList ControlesSinNombreAccesible(const QWidget& ARaiz) {
    QStringList sinNombre;
    for (QWidget* w : ARaiz.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&ARaiz) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) ||
                             (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
        if (!control)
            continue;
        QWidget* padre = w->parentWidget();
        if (padre && (qobject_cast<QComboBox*>(padre) || qobject_cast<QAbstractSpinBox*>(padre) ||
                      qobject_cast<QTabBar*>(padre) || qobject_cast<QAbstractItemView*>(padre)))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (a && a->text(QAccessible::Name).trimmed().isEmpty())
            sinNombre << QStringLiteral("%1 '%2'").arg(QLatin1String(w->metaObject()->className()),
                                                       w->objectName());
    }
    return sinNombre;
}

} // namespace testsupport

/*
 * Maps widget class names to their accessible interfaces. Qt asks each installed factory for every
 * widget it exposes: the grid and card view get table-like interfaces through their host
 * interfaces, the color picker and rating their own, and the listed button classes a
 * TAccesibleBoton with a role. Returning null leaves the widget to other factories and Qt's own
 * interfaces.
 */
#include "uAccesible.h"

#include "uAccesibleBoton.h"
#include "uAccesibleEditores.h"
#include "uCardViewAccesible.h"
#include "uCardViewAnfitrion.h"
#include "uGridAccesible.h"
#include "uGridAnfitrion.h"
#include "uRibbonEditores.h"

#include <QAbstractButton>
#include <QAccessible>

namespace {

QAccessibleInterface* Fabrica(const QString& clase, QObject* objeto) {
    if (!objeto || !objeto->isWidgetType())
        return nullptr;
    if (clase == QLatin1String("TGridBandas"))
        return new TGridAccesible(dynamic_cast<IGridAnfitrion*>(objeto));
    if (clase == QLatin1String("TCardView"))
        return new TCardViewAccesible(dynamic_cast<ICardViewAnfitrion*>(objeto));
    if (clase == QLatin1String("TColorPicker"))
        return new TAccesibleColor(static_cast<TColorPicker*>(objeto));
    if (clase == QLatin1String("TRating"))
        return new TAccesibleCalificacion(static_cast<TRating*>(objeto));
    auto* boton = qobject_cast<QAbstractButton*>(objeto);
    // Only button classes are matched below, and each needs a QAbstractButton, so a non-button
    // widget gets nothing here.
    if (!boton)
        return nullptr;
    if (clase == QLatin1String("TRibbonButton") || clase == QLatin1String("TBotonAtras"))
        return new TAccesibleBoton(boton, QAccessible::Button);
    // Checkable backstage items read as page tabs, the rest as buttons.
    if (clase == QLatin1String("TItemBackstage"))
        return new TAccesibleBoton(boton, boton->isCheckable() ? QAccessible::PageTab
                                                               : QAccessible::Button);
    // Every other push and tool button: its command may open a modal dialog, so the press is
    // queued as well and the assistive technology gets its answer first.
    if (clase == QLatin1String("QPushButton") || clase == QLatin1String("QToolButton"))
        return new TAccesibleBoton(boton, QAccessible::Button);
    return nullptr;
}

} // namespace

void InstalarAccesibilidad() {
    // A function-local static runs its initializer once, and thread-safely, so the factory is
    // installed a single time however many widgets call this.
    static const bool instalada = [] {
        QAccessible::installFactory(&Fabrica);
        return true;
    }();
    (void)instalada;
}

#pragma once
// A window built the way the main window builds its ribbon, backstage view and status bar, for
// the widget tests and the screenshots.
#include "widgets/uBackstage.h"
#include "widgets/uMyProgress.h"
#include "widgets/uRibbon.h"
#include "widgets/uRibbonEditores.h"
#include "widgets/uStatusBarPaneles.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <map>

class TVentanaPrueba : public QMainWindow {
public:
    TVentanaPrueba();

    /// The action of an item by its caption ("Agregar", "Filtro", ...).
    QAction* Accion(const QString& caption) const { return FAcciones.at(caption); }

    TRibbon* Ribbon;
    TRibbonGroup* GrupoAyuda;
    TColorPickerAction* Color;
    TRatingAction* Rating;
    QMenu* MenuFiltro;
    QMenu* MenuGrupos;
    TBackstageView* Backstage;
    TTileView* Recientes;
    QAction* Opciones;
    QAction* ActualizarPrograma;
    QAction* Salir;
    TStatusBarPaneles* Estado;
    TTaskbarProgress* Taskbar;
    TMyProgress* Progreso;

private:
    QAction* Nueva(const QString& caption, const QString& icono, const QKeySequence& atajo = {},
                   bool toggle = false);
    std::map<QString, QAction*> FAcciones;
};

/// Shows the window and waits until it is active (shortcuts need an active window).
bool MostrarActiva(QWidget* ventana);

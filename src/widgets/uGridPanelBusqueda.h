#pragma once
// The find panel above the banded grid: a text box that filters the rows as the user types, a
// "Limpiar" button and a close button. Used by the grid only.
#include "uGridBandas.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

class TGridPanelBusqueda : public QWidget {
public:
    explicit TGridPanelBusqueda(TGridBandas* g);

    bool eventFilter(QObject* o, QEvent* e) override;

    TGridBandas* G;
    QLineEdit* FTexto;
    QPushButton* FLimpiar;
    QToolButton* FCerrar;
};

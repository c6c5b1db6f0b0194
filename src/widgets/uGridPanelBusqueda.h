#pragma once
// The find panel above the banded grid: a text box that filters the rows as the user types, a
// "Limpiar" button and a close button. Used by the grid only.
#include <QWidget>

class IGridAnfitrion;
class QLineEdit;
class QPushButton;
class QToolButton;

class TGridPanelBusqueda : public QWidget {
public:
    explicit TGridPanelBusqueda(IGridAnfitrion* g);

    bool eventFilter(QObject* o, QEvent* e) override;

    IGridAnfitrion* G;
    QLineEdit* FTexto;
    QPushButton* FLimpiar;
    QToolButton* FCerrar;
};

#pragma once
// The find window of the company grid: a text and a column; "Buscar" moves to the next company
// whose value in that column begins with the text.
#include "common/uMyScreen.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TGridBandas;

class TfrmBuscar : public QDialog {
    Q_OBJECT
public:
    /// A tool window over `AOwner` that searches `AGrid`; `ABeep` sounds when nothing is found.
    /// The busy cursor is one of `AEntorno`'s (which outlives the window).
    TfrmBuscar(const TEntorno& AEntorno, QWidget* AOwner, TGridBandas& AGrid,
               std::function<void()> ABeep);

    /// Fills the column list with the caption of every column of the grid, in the grid's column
    /// order (hidden columns too), so entry i is column i.
    void CargarColumnas();

    /// "&Buscar": the first company after the current one (in the order of the data set, to the
    /// last one, without starting over) whose value in the chosen column begins with the text,
    /// letter case ignored, becomes current and is added to the selection. Nothing found: a beep.
    /// True when a company was found.
    bool btnBuscarClick();
    /// "&Buscar" is enabled exactly when there is a text and a column.
    void txtBuscarPropertiesChange();
    /// Shows the window in front of the others with the text field focused.
    void Mostrar();

signals:
    /// The window was closed (it is only hidden).
    void Cerrado();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* txtBuscar;
    QComboBox* cmbCampo;
    QPushButton* btnBuscar;
    TGridBandas& FGrid;
    std::function<void()> FBeep;
    /// The hourglass while the companies are searched.
    TMyScreen FPantalla;
    bool FCentrada = false;
};

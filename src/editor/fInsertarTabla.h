#pragma once
// The insert-table dialog of the HTML editor: the number of rows and columns of a new table.
#include <QDialog>

class QSpinBox;

class TfrmInsertarTabla : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsertarTabla(QWidget* AOwner = nullptr);

    int Filas() const;
    int Columnas() const;
    void SetFilas(int AFilas);
    void SetColumnas(int AColumnas);

    /// Shows the dialog modally; on "Aceptar" stores the numbers chosen and returns true.
    static bool Elegir(QWidget* AOwner, int& AFilas, int& AColumnas);

private:
    QSpinBox* FsedFilas;
    QSpinBox* FsedColumnas;
};

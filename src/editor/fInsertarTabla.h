#pragma once
// The insert-table dialog of the HTML editor: the number of rows and columns of a new table.
#include <QDialog>

class QSpinBox;
struct TEntorno;

class TfrmInsertarTabla : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsertarTabla(QWidget* AOwner = nullptr);

    int Filas() const;
    int Columnas() const;
    void SetFilas(int AFilas);
    void SetColumnas(int AColumnas);

    /// The rows and columns of a new table, starting from the values given: through the
    /// environment's table chooser when it has one, otherwise this dialog shown modally. On
    /// "Aceptar" stores the numbers chosen and returns true.
    static bool Elegir(const TEntorno& AEntorno, QWidget* AOwner, int& AFilas, int& AColumnas);

private:
    QSpinBox* FsedFilas;
    QSpinBox* FsedColumnas;
};

#pragma once
// The import window "Importar desde Libro de Microsoft Excel": the workbook, its sheet, the
// mapping of company fields to the sheet's columns, the error-log option, and the run with its
// progress, which keeps the window painting and can be stopped.
#include "common/uMyScreen.h"
#include "transfer/dImportar.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class TTaskbarProgress;

/// The mapping as a table: Usar (check box), the field's display name, the workbook column.
class TModeloMapeo : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { colUsar = 0, colCampoMostrar, colCampoExcel, kColumnas };
    explicit TModeloMapeo(TdmImportar& dm, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    /// The column names the workbook column offers.
    void SetColumnas(const QStringList& columnas) {
        FColumnas = columnas;
        FOpciones = QStringList{QString()} + columnas;
    }
    const QStringList& Columnas() const { return FColumnas; }
    /// The entries of a row's drop-down list: an empty entry, then the columns.
    const QStringList& Opciones() const { return FOpciones; }
    /// Tells the views that the whole mapping changed.
    void Recargar();

private:
    TdmImportar& FDm;
    QStringList FColumnas;
    QStringList FOpciones{QString()};
};

class TfrmImportar : public QDialog {
    Q_OBJECT
public:
    TfrmImportar(TdmImportar& dm, QWidget* parent = nullptr);
    ~TfrmImportar() override;

    /// Shows the window modally; true when it ended after a run, so companies were written.
    static bool Ejecutar(QWidget* parent, TdmImportar& dm);

    /// The status text.
    void SetMsg(const QString& texto);
    QString Msg() const;
    /// Rows written so far; moves the taskbar percentage.
    void SetPos(int64_t pos);
    int64_t Pos() const { return FPos; }
    /// Companies were written by a run of this window (also one that was stopped or failed).
    bool CopioEmpresas() const { return FCopio; }
    bool EnProceso() const { return FEnProceso; }

    /// The open-file dialog behind the browse button (replaced by tests).
    std::function<QString(QWidget* parent)> elegirArchivo;
    /// Shows the error log at the end of a run when the check box is on (replaced by tests).
    std::function<void(QWidget* parent, const QString& archivo)> mostrarLog;

signals:
    /// After each row of a run.
    void Copiado(qint64 copiadas, qint64 total);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void bedLibroPropertiesButtonClick();
    void bedLibroPropertiesValidate();
    void cmbLibroPropertiesChange(const QString& texto);
    void btnGuardarClick();
    bool AbrirLibro();
    void RelacionarCampos();
    void HabilitarControles(bool AEnabled);
    void AbrirEditores();

    QLineEdit* bedLibro;
    QToolButton* btnExaminar;
    QComboBox* cmbLibro;
    QTableView* grdExcel;
    QProgressBar* pbrExcel;
    QCheckBox* chkMostrarLog;
    QPushButton* btnGuardar;
    QPushButton* btnCancelar;

    TdmImportar& FdmImportar;
    /// The hourglass while a workbook is read or imported.
    TMyScreen FPantalla;
    TModeloMapeo* FModelo;
    TTaskbarProgress* tbrImportar;
    int64_t FPos = 0;
    bool FEnProceso = false;
    bool FDetener = false;
    bool FCopio = false;
};

/*
 * Asks for a table's rows and columns with two spin boxes: rows from 1 to 100, columns from 1 to
 * 30, both starting at 2. Elegir uses the environment's elegirTabla function when one is set.
 * Otherwise it shows this dialog and writes the values back only when the user accepts.
 */
#include "editor/fInsertarTabla.h"

#include "common/uEntorno.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmInsertarTabla::TfrmInsertarTabla(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Insertar tabla"));
    auto* form = new QFormLayout;
    FsedFilas = new QSpinBox(this);
    FsedFilas->setObjectName(QStringLiteral("sedFilas"));
    // The ranges bound what Elegir can return from the dialog path.
    FsedFilas->setRange(1, 100);
    FsedFilas->setValue(2);
    FsedColumnas = new QSpinBox(this);
    FsedColumnas->setObjectName(QStringLiteral("sedColumnas"));
    FsedColumnas->setRange(1, 30);
    FsedColumnas->setValue(2);
    form->addRow(QStringLiteral("&Filas:"), FsedFilas);
    form->addRow(QStringLiteral("&Columnas:"), FsedColumnas);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botones);
    // The size is fixed at the layout's preferred size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

int TfrmInsertarTabla::Filas() const {
    return FsedFilas->value();
}

int TfrmInsertarTabla::Columnas() const {
    return FsedColumnas->value();
}

void TfrmInsertarTabla::SetFilas(int AFilas) {
    FsedFilas->setValue(AFilas);
}

void TfrmInsertarTabla::SetColumnas(int AColumnas) {
    FsedColumnas->setValue(AColumnas);
}

bool TfrmInsertarTabla::Elegir(const TEntorno& AEntorno, QWidget* AOwner, int& AFilas,
                               int& AColumnas) {
    // When set, the hook replaces the dialog entirely and its result is returned as is.
    if (AEntorno.Escritorio.elegirTabla)
        return AEntorno.Escritorio.elegirTabla(AOwner, AFilas, AColumnas);
    TfrmInsertarTabla dlg(AOwner);
    // QSpinBox clamps out-of-range values: 150 rows shows as 100.
    dlg.SetFilas(AFilas);
    dlg.SetColumnas(AColumnas);
    // On cancel AFilas and AColumnas keep their incoming values.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    AFilas = dlg.Filas();
    AColumnas = dlg.Columnas();
    return true;
}

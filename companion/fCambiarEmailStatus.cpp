/*
 * Dialog that collects addresses in a plain text box and, on accept, passes them through
 * CorreosDeTexto to DeshabilitarCorreos on the database given to the constructor. It closes only
 * after at least one executive was disabled, and it stores that count in FCambiados for
 * Cambiados(). An empty list, a database error or no match each show a message and keep the dialog
 * open.
 */
#include "fCambiarEmailStatus.h"

#include "dEmpresa.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace companion {

TfrmCambiarEmailStatus::TfrmCambiarEmailStatus(sqlite::Database& db, QWidget* parent)
    : QDialog(parent), FDb(db), FCorreos(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmCambiarEmailStatus"));
    setWindowTitle(QString::fromUtf8("Deshabilitar correos"));
    resize(460, 360);
    auto* layout = new QVBoxLayout(this);
    auto* indicacion = new QLabel(
        QString::fromUtf8("Escriba o pegue las direcciones de correo que ya no deben usarse, "
                          "una por línea:"),
        this);
    indicacion->setWordWrap(true);
    layout->addWidget(indicacion);
    FCorreos->setObjectName(QStringLiteral("memCorreos"));
    indicacion->setBuddy(FCorreos); // names the box for a screen reader
    // Without wrapping, each address stays on one visible line, matching how the text is split
    // into addresses.
    FCorreos->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(FCorreos);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("&Deshabilitar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
    // The connection names &QDialog::accept, but the call dispatches virtually, so the Ok button
    // runs this class's accept override.
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
}

void TfrmCambiarEmailStatus::accept() {
    const QStringList correos = CorreosDeTexto(FCorreos->toPlainText());
    if (correos.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("Escriba al menos una dirección de correo."));
        FCorreos->setFocus();
        return;
    }
    int cambiados = 0;
    try {
        // The database is reached through the reference in FDb, which must stay alive as long as
        // the dialog.
        cambiados = DeshabilitarCorreos(FDb, correos);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(),
                              QString::fromUtf8("No se pudieron deshabilitar los correos:\n%1")
                                  .arg(QString::fromUtf8(e.what())));
        // FCambiados is left unchanged, and the dialog stays open so the user can try again or
        // cancel.
        return;
    }
    // Zero also results when every listed address already has its status at false, because those
    // executives are skipped.
    if (cambiados == 0) {
        QMessageBox::information(this, windowTitle(),
                                 QString::fromUtf8("Ninguna de las direcciones escritas pertenece "
                                                   "a un ejecutivo con el correo habilitado."));
        return;
    }
    FCambiados = cambiados;
    QMessageBox::information(
        this, windowTitle(),
        cambiados == 1
            ? QString::fromUtf8("Se deshabilitó 1 correo de ejecutivo.")
            : QString::fromUtf8("Se deshabilitaron %1 correos de ejecutivos.").arg(cambiados));
    QDialog::accept();
}

} // namespace companion

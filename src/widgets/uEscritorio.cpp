/*
 * Routes each desktop action through the environment's optional function for it. When that
 * function is empty, it falls back to Qt's dialogs, QDesktopServices, the application beep or
 * leaving the event loop. Each function tests only its own member of AEntorno.Escritorio, so an
 * environment can replace some actions and keep the real ones for the rest.
 */
#include "widgets/uEscritorio.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

namespace escritorio {

int EjecutarModal(const TEntorno& AEntorno, QDialog& ADialogo) {
    if (AEntorno.Escritorio.ejecutarModal)
        return AEntorno.Escritorio.ejecutarModal(ADialogo);
    return ADialogo.exec();
}

QString ElegirArchivoConDialogo(QWidget* APadre, const TDialogoArchivo& ADialogo) {
    // The dialog is built as an object rather than through a static helper so that its object
    // name, labels, default suffix and file mode can all be set.
    QFileDialog dlg(APadre, ADialogo.titulo, ADialogo.carpeta, ADialogo.filtro);
    dlg.setObjectName(ADialogo.objeto);
    dlg.setAcceptMode(ADialogo.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dlg.setFileMode(ADialogo.guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(ADialogo.extension);
    if (!ADialogo.etiqueta.isEmpty())
        dlg.setLabelText(QFileDialog::FileName, ADialogo.etiqueta);
    dlg.setLabelText(QFileDialog::Accept,
                     ADialogo.guardar ? QStringLiteral("&Guardar") : QStringLiteral("&Abrir"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // Both cancelling and accepting with nothing selected give an empty string, which callers read
    // as cancelled; when several files are selected, only the first is returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString ElegirArchivo(const TEntorno& AEntorno, QWidget* APadre, const TDialogoArchivo& ADialogo) {
    if (AEntorno.Escritorio.elegirArchivo)
        return AEntorno.Escritorio.elegirArchivo(APadre, ADialogo);
    return ElegirArchivoConDialogo(APadre, ADialogo);
}

QColor ElegirColor(const TEntorno& AEntorno, QWidget* APadre, const QColor& AInicial,
                   const QString& ATitulo) {
    if (AEntorno.Escritorio.elegirColor)
        return AEntorno.Escritorio.elegirColor(APadre, AInicial, ATitulo);
    // QColorDialog::getColor returns an invalid colour on cancel, which is what the header
    // promises callers.
    return QColorDialog::getColor(AInicial, APadre, ATitulo);
}

bool AbrirUrl(const TEntorno& AEntorno, const QUrl& ADireccion) {
    if (AEntorno.Escritorio.abrirUrl)
        return AEntorno.Escritorio.abrirUrl(ADireccion);
    return QDesktopServices::openUrl(ADireccion);
}

bool AbrirArchivo(const TEntorno& AEntorno, const QString& AArchivo) {
    if (AEntorno.Escritorio.abrirArchivo)
        return AEntorno.Escritorio.abrirArchivo(AArchivo);
    // A local path becomes a file URL so that the desktop opens it with its associated program;
    // the result tells whether it could be started.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(AArchivo));
}

void Sonar(const TEntorno& AEntorno, TSonido ASonido) {
    if (AEntorno.Escritorio.sonido)
        AEntorno.Escritorio.sonido(ASonido);
    else
        QApplication::beep();
}

void Terminar(const TEntorno& AEntorno) {
    if (AEntorno.Escritorio.terminar)
        AEntorno.Escritorio.terminar();
    else
        QCoreApplication::exit(0);
}

} // namespace escritorio

/*
 * Builds the desktop services the window's commands use: the file dialog, modal runs, opening
 * files and links, quitting, the beep, and the companion library's company editor and person
 * selection, bound to one environment.
 */
#include "shell/uVentanaComandos.h"

#include "common/uDLL.h"
#include "data/uSeleccionPersonas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

namespace {

// Asks for an existing file; gives an empty string when the dialog is cancelled or returns no
// file.
QString ElegirBaseConDialogo(QWidget* parent, const QString& titulo, const QString& carpeta,
                             const QString& filtros) {
    QFileDialog dialogo(parent, titulo, carpeta, filtros);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDefaultSuffix(QStringLiteral("sdb"));
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

} // namespace

TServiciosVentana ServiciosDelEscritorio(const TEntorno& AEntorno) {
    TServiciosVentana s;
    s.elegirBase = ElegirBaseConDialogo;
    s.ejecutarModal = [](QDialog& d) { return d.exec(); };
    s.abrirArchivo = [](const QString& archivo) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
    };
    s.terminar = [] { QCoreApplication::exit(0); };
    s.abrirUrl = [](const QUrl& direccion) { return QDesktopServices::openUrl(direccion); };
    s.beep = [] { QApplication::beep(); };
    // The environment is captured by reference, so it must outlive the services returned.
    s.editarEmpresa = [&AEntorno](QWidget* ventana, const QString& base, const QString& texto,
                                  int32_t& id) {
        return ::EditarEmpresa(AEntorno, ventana, base, texto, id);
    };
    s.seleccionarPersonas = [&AEntorno](QWidget* ventana, int maximo,
                                        TPersonaSeleccionados& personas) {
        return ::SeleccionarPersonas(AEntorno, ventana, maximo, personas);
    };
    return s;
}

// Hostile ".xlsx" workbooks, each of a few kilobytes to a few megabytes:
//  - a zip of 1 MB whose directory says its sheet holds 4 KB while the sheet inflates to 1 GB,
//    nearly all of it one cell whose text is cut by comments;
//  - a sheet of 256 MB (a file of 1 MB) whose second row is one text without markup, which the
//    run's count of rows passes before the reading refuses the cell;
//  - 20 million shared strings of one letter each;
// each imported as the import window does it: the workbook opened, the sheet chosen, the columns
// assigned by name and the run started;
//  - a header of 16,384 cells repeating one name, in a file of 3 KB: the step the import window
//    runs when the sheet is chosen (the column names, the mapping grid and its drop-down lists).
#include "RegistroEntradas.h"
#include "common/uEntorno.h"

#include "common/uRutas.h"
#include "data/dMain.h"
#include "data/uGral.h"
#include "logging/uquilLogAuto.h"
#include "transfer/dImportar.h"
#include "transfer/fImportar.h"
#include "transfer/uImportador.h"

#include <QComboBox>
#include <QFile>
#include <QToolButton>

#include <stdexcept>

namespace {

/// Makes a workbook with tests/transfer/libros.py and a company database beside it.
void Preparar(const QString& carpeta, const QStringList& orden) {
    const QString libro = carpeta + QStringLiteral("/libro.xlsx");
    if (!entradas::Python(
            QStringList{entradas::CarpetaFuentes() + QStringLiteral("/tests/transfer/libros.py"),
                        orden.value(0), libro} +
            orden.mid(1)))
        throw std::runtime_error("libros.py failed");
    quil::initGlobalLog(false);
    {
        TEntorno entorno;
        entorno.Carpetas.Programa = entradas::CarpetaPrograma();
        TdmMain dm(entorno);
        TDatosBase d(&dm);
        d.SetNombreBase(QStringLiteral("Entradas"));
        if (!dm.CrearBase(d))
            throw std::runtime_error("the company database could not be made");
        dm.CerrarBase();
        QFile::remove(carpeta + QStringLiteral("/Entradas.sdb"));
        if (!QFile::rename(d.RutaCompleta(), carpeta + QStringLiteral("/Entradas.sdb")))
            throw std::runtime_error("the company database could not be moved");
    }
    quil::doneGlobalLog();
}

/// The data module over the folder's database, for `paso`.
void ConBase(const QString& carpeta, const std::function<void(TImportador&)>& paso) {
    quil::initGlobalLog(false);
    struct TFin {
        ~TFin() { quil::doneGlobalLog(); }
    } fin;
    TEntorno entorno;
    entorno.Carpetas.Programa = entradas::CarpetaPrograma();
    TdmMain dm(entorno);
    if (!dm.AbrirBase(carpeta + QStringLiteral("/Entradas.sdb")))
        throw std::runtime_error("the company database did not open");
    TImportador imp(dm);
    paso(imp);
}

/// Opens the workbook, chooses the sheet, assigns the columns by name (and the first column to
/// the first field) and runs the import.
void Importar(const QString& carpeta, const QString& hoja) {
    ConBase(carpeta, [&](TImportador& imp) {
        imp.Importar([&](TdmImportar& d) {
            d.AbrirExcel(carpeta + QStringLiteral("/libro.xlsx"));
            d.AbrirHojaExcel(hoja);
            d.RelacionarCampos();
            QStringList columnas;
            d.ObtenerCamposHojaExcel(columnas);
            d.SetCampoExcel(0, columnas.value(0));
            const TResultadoImportacion r = d.Ejecutar();
            if (!r.error.isEmpty())
                throw std::runtime_error(r.error.toStdString());
            return r.completa;
        });
    });
}

/// The import window: the workbook chosen with the browse button, then its sheet.
void ElegirHoja(const QString& carpeta, const QString& hoja) {
    ConBase(carpeta, [&](TImportador& imp) {
        imp.dmImportar().PrepararMapeo();
        TfrmImportar f(imp.dmImportar());
        f.elegirArchivo = [&](QWidget*) { return carpeta + QStringLiteral("/libro.xlsx"); };
        f.show();
        f.findChild<QToolButton*>(QStringLiteral("btnExaminar"))->click();
        emit f.findChild<QComboBox*>(QStringLiteral("cmbLibro"))->textActivated(hoja);
        if (f.Msg() != QStringLiteral("Haga clic en Importar para iniciar ->"))
            throw std::runtime_error(f.Msg().toStdString());
    });
}

} // namespace

TARVEX_CASO_ENTRADA(
    "xlsx-directorio-que-miente",
    [](const QString& c) {
        Preparar(c, {"mentiroso", "1024"});
    },
    [](const QString& c) { Importar(c, QStringLiteral("Datos")); });
TARVEX_CASO_ENTRADA(
    "xlsx-texto-sin-marcas-256-MB",
    [](const QString& c) {
        Preparar(c, {"sin-marcas", "256"});
    },
    [](const QString& c) { Importar(c, QStringLiteral("Datos")); });
TARVEX_CASO_ENTRADA(
    "xlsx-20-millones-de-textos",
    [](const QString& c) {
        Preparar(c, {"textos-minimos", "20000000"});
    },
    [](const QString& c) { Importar(c, QStringLiteral("Datos")); });
TARVEX_CASO_ENTRADA(
    "xlsx-encabezado-16384-repetido",
    [](const QString& c) {
        Preparar(c, {"encabezado-repetido", "16384"});
    },
    [](const QString& c) { ElegirHoja(c, QStringLiteral("Empresas")); });

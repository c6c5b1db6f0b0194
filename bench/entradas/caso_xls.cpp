// Hostile ".xls" workbooks: what opening one and reading its sheet as the import does (the rows
// up to the header, the count, then every row) costs. The files are written by the tests' own
// workbook writer (tests/transfer/libros_xls.py).
#include "RegistroEntradas.h"

#include "platform/uLibroExcel.h"

#include <QStringList>

#include <stdexcept>

namespace {

void Escribir(const QStringList& argumentos) {
    if (!entradas::Python(QStringList{entradas::CarpetaFuentes() +
                                      QStringLiteral("/tests/transfer/libros_xls.py")} +
                          argumentos))
        throw std::runtime_error("libros_xls.py failed");
}

/// The import's reading: the header row, the count, then every row.
void Leer(const QString& archivo) {
    std::unique_ptr<TLibroExcel> libro = TLibroExcel::Abrir(archivo);
    for (const QString& hoja : libro->Hojas()) {
        libro->LeerHoja(hoja, [](TFilaLibro& f) { return f.Vacia(); });
        libro->ContarFilas(hoja);
        libro->LeerHoja(hoja, [](TFilaLibro&) { return true; });
    }
}

} // namespace

// DIMENSIONS says 65,536 rows by 256 columns over three rows of cells.
TARVEX_CASO_ENTRADA(
    "xls-dimensiones-65536x256",
    [](const QString& c) {
        Escribir({"dimensiones", c + "/dimensiones.xls"});
    },
    [](const QString& c) { Leer(c + "/dimensiones.xls"); });

// 65,536 rows of four cells written from the last row to the first.
TARVEX_CASO_ENTRADA(
    "xls-desorden-65536-filas",
    [](const QString& c) {
        Escribir({"hostil", c + "/desorden.xls", "desorden"});
    },
    [](const QString& c) { Leer(c + "/desorden.xls"); });

// 65,536 rows of one cell in the last column: 14 bytes of file for a row of 256 cells.
TARVEX_CASO_ENTRADA(
    "xls-columna-iv-65536-filas",
    [](const QString& c) {
        Escribir({"hostil", c + "/columna-iv.xls", "columna-iv"});
    },
    [](const QString& c) { Leer(c + "/columna-iv.xls"); });

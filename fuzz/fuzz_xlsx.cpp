// The ".xlsx" reader over a file made of the input: the workbook is opened, its sheets listed,
// every sheet read whole and its rows counted. A refusal (ELibroError) is an ending like any
// other; what the reader gives must keep to its limits (rows in order, no cell past the last
// column, no text longer than a cell holds).
//
// The input is the file itself when it starts as a zip does ("PK"). Otherwise it is a list of
// parts, each one a line "==> name" followed by the part's bytes up to the next such line, and
// the harness zips them (deflated, with their true checksums), so that mutations of the XML reach
// the reader instead of failing the zip's checks.
#include "platform/uLibroExcel.h"

#include "ApoyoFuzz.h"

#include <zip.h>

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Zips the parts of the input into `ruta`; false when the input names no part.
bool Empaquetar(std::string_view datos, const QString& ruta) {
    constexpr std::string_view kMarca = "==> ";
    if (datos.substr(0, kMarca.size()) != kMarca)
        return false;
    struct TParte {
        std::string nombre;
        std::string_view contenido;
    };
    std::vector<TParte> partes;
    size_t pos = 0;
    while (pos < datos.size()) {
        const size_t finNombre = datos.find('\n', pos);
        if (finNombre == std::string_view::npos)
            break;
        TParte p;
        p.nombre.assign(datos.substr(pos + kMarca.size(), finNombre - pos - kMarca.size()));
        const size_t siguiente = datos.find("\n==> ", finNombre);
        const size_t fin = siguiente == std::string_view::npos ? datos.size() : siguiente;
        p.contenido = datos.substr(finNombre + 1, fin - finNombre - 1);
        if (!p.nombre.empty())
            partes.push_back(std::move(p));
        pos = siguiente == std::string_view::npos ? datos.size() : siguiente + 1;
    }
    if (partes.empty())
        return false;
    QFile::remove(ruta);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const TParte& p : partes) {
        zip_source_t* fuente =
            zip_source_buffer(z, p.contenido.data(), p.contenido.size(), /*freep=*/0);
        if (!fuente)
            continue;
        if (zip_file_add(z, p.nombre.c_str(), fuente, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(fuente); // a repeated or unusable name: the part is left out
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view datos(reinterpret_cast<const char*>(data), size);
    QString ruta;
    if (datos.substr(0, 2) == "PK") {
        ruta = apoyofuzz::Escribir(data, size, QStringLiteral("libro.xlsx"));
    } else {
        ruta = apoyofuzz::Carpeta() + QStringLiteral("/partes.xlsx");
        if (!Empaquetar(datos, ruta))
            return 0;
    }
    const TLimitesLibro limites;
    try {
        std::unique_ptr<TLibroExcel> libro = TLibroExcel::Abrir(ruta, limites);
        if (!libro)
            std::abort(); // the extension is ".xlsx": a reader, or a refusal
        for (const QString& hoja : libro->Hojas()) {
            try {
                int64_t anterior = 0;
                libro->LeerHoja(hoja, [&](TFilaLibro& fila) {
                    if (fila.numero <= anterior || fila.numero > limites.maxFilas)
                        std::abort();
                    anterior = fila.numero;
                    if (fila.celdas.size() > size_t(limites.maxColumnas))
                        std::abort();
                    for (const QString& c : fila.celdas)
                        if (c.size() > limites.maxCaracteres)
                            std::abort();
                    return true;
                });
                if (libro->ContarFilas(hoja) < 0)
                    std::abort();
            } catch (const ELibroError&) {
                // This sheet is refused; the others are still read.
            }
        }
    } catch (const ELibroError&) {
    }
    return 0;
}

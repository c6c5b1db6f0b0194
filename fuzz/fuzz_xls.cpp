// The ".xls" reader over any bytes: the file is opened, its sheets listed, counted and read
// whole. A refusal (ELibroError) is an ending like any other; a crash, a sanitizer report, a
// time-out or a huge allocation is a fault. The rows handed out must be numbered 1, 2, 3, ...
// and be as many as ContarFilas says, which the import relies on for its progress. The reader
// needs no Qt application (files and texts only).
#include "platform/uLibroExcel.h"

#include "ApoyoFuzz.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString ruta = apoyofuzz::Escribir(data, size, QStringLiteral("libro.xls"));
    try {
        std::unique_ptr<TLibroExcel> libro = TLibroExcel::Abrir(ruta);
        if (!libro)
            std::abort();
        for (const QString& hoja : libro->Hojas()) {
            const int64_t filas = libro->ContarFilas(hoja);
            int64_t vistas = 0;
            libro->LeerHoja(hoja, [&](TFilaLibro& f) {
                if (f.numero != ++vistas)
                    std::abort();
                (void)f.Vacia();
                return true;
            });
            if (vistas != filas)
                std::abort();
        }
    } catch (const ELibroError&) {
    }
    return 0;
}

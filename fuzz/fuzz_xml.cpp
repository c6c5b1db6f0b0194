// The pull parser of workbook XML, straight over the bytes: every event is walked three times,
// with the data arriving a byte at a time, in small uneven chunks and in one piece, and the
// three walks must give the same events (names, attributes, texts and the pieces of long texts)
// and end the same way; once with texts of any length, as the workbook reader reads, and once
// with texts under the limit of tags.
// A document the parser refuses (EXmlError) is an ending like any other.
#include "platform/uXmlFlujo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

/// A small limit, so that inputs of a few kilobytes reach the refusals of long tags and texts.
constexpr size_t kMaxToken = 4096;

/// The events of the document as one text, and whether it was refused.
struct TRecorrido {
    std::string eventos;
    bool rechazado = false;
};

TRecorrido Recorrer(std::string_view xml, size_t (*trozo)(size_t vez), size_t maxTexto) {
    size_t pos = 0;
    size_t vez = 0;
    TXmlFlujo x(
        [&](char* destino, size_t max) {
            const size_t n = std::min({max, trozo(vez++), xml.size() - pos});
            std::memcpy(destino, xml.data() + pos, n);
            pos += n;
            return n;
        },
        kMaxToken, maxTexto);
    TRecorrido r;
    try {
        for (;;) {
            const TXmlFlujo::TEvento e = x.Siguiente();
            if (e == TXmlFlujo::TEvento::FinDocumento)
                break;
            switch (e) {
            case TXmlFlujo::TEvento::Inicio:
                r.eventos += '<';
                r.eventos += x.Nombre();
                // The attributes the readers ask for, present or not.
                for (const char* a : {"r", "t", "s", "id", "name", "Target", "Type"}) {
                    if (const std::string* v = x.Atributo(a)) {
                        if (v->size() > kMaxToken)
                            std::abort(); // a value longer than the tag that held it
                        r.eventos += ' ';
                        r.eventos += a;
                        r.eventos += '=';
                        r.eventos += *v;
                    }
                }
                r.eventos += '>';
                break;
            case TXmlFlujo::TEvento::Fin:
                r.eventos += "</";
                r.eventos += x.Nombre();
                r.eventos += '>';
                break;
            case TXmlFlujo::TEvento::Texto:
                // A piece of a text, decoded (which never lengthens it).
                if (x.Texto().size() > std::min(TXmlFlujo::kPieza, maxTexto))
                    std::abort();
                r.eventos += '"';
                r.eventos += x.Texto();
                r.eventos += '"';
                break;
            case TXmlFlujo::TEvento::FinDocumento:
                break;
            }
        }
    } catch (const EXmlError&) {
        r.rechazado = true;
    }
    return r;
}

size_t UnByte(size_t) {
    return 1;
}
size_t Desiguales(size_t vez) {
    static const size_t tamanos[] = {3, 1, 17, 2, 250, 5, 64, 1, 1000};
    return tamanos[vez % std::size(tamanos)];
}
size_t Entero(size_t) {
    return SIZE_MAX;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    // Texts as the workbook reader takes them (any length, in pieces) and under the limit.
    for (const size_t maxTexto : {SIZE_MAX, kMaxToken}) {
        const TRecorrido entero = Recorrer(xml, Entero, maxTexto);
        const TRecorrido desiguales = Recorrer(xml, Desiguales, maxTexto);
        if (desiguales.rechazado != entero.rechazado || desiguales.eventos != entero.eventos)
            std::abort();
        // A byte at a time costs a call per byte: only for the smaller inputs.
        if (size <= 16384) {
            const TRecorrido bytes = Recorrer(xml, UnByte, maxTexto);
            if (bytes.rechazado != entero.rechazado || bytes.eventos != entero.eventos)
                std::abort();
        }
    }
    return 0;
}

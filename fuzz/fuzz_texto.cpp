// The decoding of stored and loaded text (UTF-8 with the Windows-1252 fallback): whatever the
// bytes, it ends with a text, and valid UTF-8 comes back byte for byte.
#include "platform/uTexto.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString texto = DecodificarTexto(bytes);
    if (EsUtf8Valido(bytes) && texto.toUtf8() != QByteArray(bytes.data(), qsizetype(size)))
        std::abort();
    if (!EsUtf8Valido(bytes) && texto != DecodificarWindows1252(bytes))
        std::abort();
    return 0;
}

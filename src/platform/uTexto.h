#pragma once
// Decoding of stored text: UTF-8, falling back to Windows-1252 when the bytes are not valid UTF-8.
#include <QByteArray>
#include <QString>

#include <string_view>

/// True when the bytes are valid UTF-8.
bool EsUtf8Valido(std::string_view bytes);

/// Decodes Windows-1252 bytes (the code points 0x80-0x9F of that code page included).
QString DecodificarWindows1252(std::string_view bytes);

/// UTF-8 when valid, else Windows-1252; never fails.
QString DecodificarTexto(std::string_view bytes);
inline QString DecodificarTexto(const QByteArray& bytes) {
    return DecodificarTexto(std::string_view(bytes.constData(), size_t(bytes.size())));
}

/*
 * Checks a name in a fixed order and returns the first rule it breaks, so a name that breaks
 * several rules gets one reason only; the length check comes last and counts UTF-8 bytes, not
 * characters.
 */
#include "common/uNombres.h"

namespace {
// Room for the longest extension the program adds (".html", ".sdb") and the log file name's
// additions, within the 255 bytes of a file name.
constexpr int kMaxBytes = 200;
} // namespace

QString MotivoNombreInvalido(const QString& nombre) {
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("Escriba un nombre.");
    for (const QChar c : nombre) {
        const char16_t u = c.unicode();
        // Rejects the codes below 32, 127 and the range 0x80 to 0x9F; a tab (9) or a line feed
        // (10) fails here.
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0))
            return QStringLiteral("El nombre no puede contener caracteres de control.");
        if (u == '/' || u == '\\')
            return QStringLiteral("El nombre no puede contener separadores de carpeta (/ o \\).");
    }
    if (nombre.contains(QStringLiteral("..")))
        return QStringLiteral("El nombre no puede contener \"..\".");
    static const QString prohibidos = QStringLiteral(":*?\"<>|");
    for (const QChar c : nombre)
        if (prohibidos.contains(c))
            return QStringLiteral("El nombre no puede contener los caracteres : * ? \" < > |");
    if (nombre.endsWith(QLatin1Char('.')) || nombre.endsWith(QLatin1Char(' ')) ||
        nombre.startsWith(QLatin1Char(' ')))
        return QStringLiteral("El nombre no puede empezar ni terminar con un espacio, ni "
                              "terminar con un punto.");
    // Bytes, not characters: 100 letters of two UTF-8 bytes each make exactly 200 and pass, while
    // 101 make 202 and fail.
    if (nombre.toUtf8().size() > kMaxBytes)
        return QStringLiteral("El nombre es demasiado largo.");
    return {};
}

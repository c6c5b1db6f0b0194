#pragma once
// The check of a name the user types for a new database, template or signature: the name
// becomes a file name in one of the program's folders, so it must stay a single file name there.
#include <QString>

/// Empty when `nombre` can be used; otherwise the Spanish reason it cannot. Refused: an empty or
/// blank name, path separators ("/" and "\"), "..", control characters, the characters
/// : * ? " < > | that file systems (and the log file names made from database names) cannot
/// hold, a name that ends in a point or a blank, and a name longer than a file name may be.
QString MotivoNombreInvalido(const QString& nombre);

/// True when MotivoNombreInvalido gives no reason.
inline bool NombreArchivoValido(const QString& nombre) {
    return MotivoNombreInvalido(nombre).isEmpty();
}

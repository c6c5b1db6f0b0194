#pragma once
// The messages of a campaign file that failed to be read or changed: what happened, the file
// named and what to do, the database's own text as the reason. Shared by the units of TCampaign.
#include "platform/uSQLite.h"

#include <QString>

namespace errorescampaign {

/// The file as the user reads it in a message.
QString Mostrado(const QString& archivo);

/// Raises a clear message for a lock of the sender program on a change; other errors pass
/// unchanged.
[[noreturn]] void RelanzarCambio(const sqlite::ESQLiteError& e, const QString& archivo);

/// Raises a message that names the file and what to do when reading it failed; the
/// database's own text follows as the reason.
[[noreturn]] void RelanzarLectura(const sqlite::ESQLiteError& e, const QString& archivo);

} // namespace errorescampaign

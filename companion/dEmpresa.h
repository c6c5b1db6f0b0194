#pragma once
// Reading and writing one company of table Empresas for the company editor, and disabling
// e-mail addresses across the table. Every value is a bound parameter; column names come from
// the company field table.
#include "data/uCamposEmpresa.h"
#include "platform/uSQLite.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>

namespace companion {

/// The values of one company row, by position in CamposEmpresa. A null QVariant is NULL; texts
/// and the date-time are QString, integers qlonglong, Booleans bool.
using TValoresEmpresa = std::array<QVariant, CamposEmpresa.size()>;

/// Opens the database file for the editor or the address command: it must exist (it is never
/// created), and waits for other connections that hold a lock.
sqlite::Database AbrirBaseEmpresas(const QString& ruta);

/// The company with the given rowid, or nothing when no company has it (ids of 0 or less name
/// none).
std::optional<TValoresEmpresa> LeerEmpresa(sqlite::Database& db, int64_t rowid);

/// Whether the company editor edits the field at position `campo` (the rowid, the colour, the
/// rating and the address statuses are kept as they are; the update date is set on saving).
bool CampoEditable(int campo);

/// Writes the company in one transaction and returns its rowid. `rowid` 0 adds a company;
/// otherwise `anteriores` holds the row as it was read. Only the editable fields of `nuevos` are
/// used. FECHA_ACTUALIZACION becomes `ahora`. An address typed where there was none becomes
/// usable (its status 1); a changed address keeps its status. Raises an ETarvexError when a new
/// rowid does not fit the 32-bit id the callers keep.
int64_t GuardarEmpresa(sqlite::Database& db, int64_t rowid, const TValoresEmpresa& anteriores,
                       const TValoresEmpresa& nuevos, const QDateTime& ahora);

/// The update date as stored: "YYYY-MM-DD HH:MM:SS.mmm" in local time.
QString TextoFechaHora(const QDateTime& momento);

/// Marks unusable (status 0) every executive whose address is one of `correos` (letter case and
/// surrounding blanks ignored on both sides), in one transaction. Executives already unusable
/// are left alone. Returns how many executives changed.
int DeshabilitarCorreos(sqlite::Database& db, const QStringList& correos);

/// The addresses of a text typed or pasted by the user, one a line: trimmed, lower case, empty
/// lines dropped, each address once, in the order given.
QStringList CorreosDeTexto(const QString& texto);

} // namespace companion

#pragma once
// The stored forms of a campaign file's values: date-times, the UID, the attachment list, the
// body's lines and the file name made from a campaign's name; and the enumerations the file
// stores as their ordinals.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Enumerations (stored as their ordinals)

/// The campaign's progress, as the sender program records it.
enum class TCampaignStatus : uint8_t { csPendiente, csEnviando, csEnviada, csEnviadaConError };
/// One recipient's delivery state.
enum class TCorreoStatus : uint8_t { csPorEnviar, csEnviados, csError };
/// The kind of address: To, CC or BCC.
enum class TTipoDireccion : uint8_t { tdPara, tdCC, tdCCO };
/// A change of a recipient list.
enum class TDestinatarioAccion : uint8_t { daAgregar, daQuitar, daLimpiar };

/// The merge fields a body may hold; each names the recipient column of the like name.
inline constexpr std::array<const char*, 7> CamposCombinacion = {
    "[RAZON_SOCIAL]", "[RAZON_COMERCIAL]", "[TITULO]", "[NOMBRE]",
    "[APELLIDO]",     "[PUESTO]",          "[GIRO]"};

// ---------------------------------------------------------------------------------------------
// Value forms of the campaign file

/// The zero date-time (1899-12-30 00:00:00.000), which stands for "no date".
QDateTime FechaHoraCero();
/// True for the zero date-time, anything earlier, and an invalid value.
bool EsFechaHoraCero(const QDateTime& AFecha);
/// "YYYY-MM-DD HH:MM:SS.mmm" in local time; an invalid value gives the zero date-time's text.
QString FechaHoraATexto(const QDateTime& AFecha);
/// Reads "YYYY-MM-DD HH:MM:SS.mmm" (also without milliseconds or seconds, with "T" for the blank,
/// or a date alone). Empty or unreadable text gives the zero date-time.
QDateTime TextoAFechaHora(std::string_view ATexto);
QDateTime TextoAFechaHora(const QString& ATexto);

/// The 38-character GUID text with braces and upper-case digits.
QString GUIDATexto(const QUuid& AUID);
/// Reads the 38-character GUID text strictly (either letter case); anything else raises
/// ECampaignError.
QUuid TextoAGUID(const QString& ATexto);

/// The attachment list as comma text: the items joined by ","; an item holding a blank, a
/// control character, a "," or a double quote (or an empty item) is put in double quotes with
/// inner double quotes doubled.
QString ListaATextoComas(const QStringList& ALista);
/// Splits comma text at commas and, outside double quotes, at blanks and control characters,
/// and removes the quoting.
QStringList TextoComasALista(const QString& ATexto);

/// The body's lines joined by CR LF, with a CR LF after the last one.
QString LineasATexto(const QStringList& ALineas);
/// Splits text at CR LF, LF or CR; a line break at the end adds no empty line.
QStringList TextoALineas(const QString& ATexto);

/// A campaign name made safe as a file name: path separators, control characters and the
/// characters file systems refuse become "_", the result is trimmed and capped at 120
/// characters (and at 200 bytes of UTF-8), and an empty result is "Nueva campaña".
QString NombreArchivoSeguro(const QString& ANombre);

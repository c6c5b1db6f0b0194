#pragma once
// The binary interface of the companion library libtarvex01.so, shared by the program (uDLL) and
// the library itself. The campaign-data editor's export is declared with the campaign types
// (campaigns/uEditorCampaignExport.h), the chooser of executives' with the executives
// (data/uSeleccionPersonasExport.h).
//
// The library lives in the program folder and is built with the same compiler, standard library
// and Qt as the program, so Qt and C++ types cross the boundary as they are: QString by
// reference, objects of the program by reference. Every export has C linkage (its symbol is its
// plain name), takes first the application's main window (nullptr when there is none, for
// example in a tool without windows) and returns true when something was saved, chosen or
// changed; callers refresh only then. Reference arguments may come back changed.
//
// An export may raise one of the program's exceptions (a database that cannot be opened, for
// instance); the callers in uDLL decide what to do with it.
#include <cstdint>

class QString;
class QWidget;

namespace tarvex01 {

/// File name of the library in the program folder.
inline constexpr char Archivo[] = "libtarvex01.so";

/// Adds or edits one company of table Empresas in the database `nombreBase`, through a
/// connection of its own. `id` names the company's rowid; an id that names no company (any id of
/// 0 or less among them) adds one, and on true `id` holds the new company's rowid. `texto` is
/// unused (callers pass an empty text).
using TEditarEmpresa = bool (*)(QWidget* ventana, const QString& nombreBase, const QString& texto,
                                int32_t& id);
inline constexpr char EditarEmpresa[] = "EditarEmpresa";

/// Edits a template: `nombre` is its file name without folder and extension, empty for a new
/// one; on true it holds the name saved.
using TEditarPlantilla = bool (*)(QWidget* ventana, QString& nombre);
inline constexpr char EditarPlantilla[] = "EditarPlantilla";

/// Edits a signature; `nombre` as for a template.
using TEditarFirma = bool (*)(QWidget* ventana, QString& nombre);
inline constexpr char EditarFirma[] = "EditarFirma";

/// Lets the user list e-mail addresses that must no longer be used; every executive of the
/// database `nombreBase` with one of them is marked unusable. True when any executive changed.
/// `texto` is unused (callers pass an empty text).
using TCambiarEmailStatus = bool (*)(QWidget* ventana, const QString& nombreBase,
                                     const QString& texto);
inline constexpr char CambiarEmailStatus[] = "CambiarEmailStatus";

} // namespace tarvex01

#pragma once
// The calls into the companion library (the company, template, signature and campaign editors,
// the chooser of executives and the command that disables e-mail addresses).
//
// Each call loads the library by its absolute path in the program folder (never by a bare name,
// which the loader would look up in LD_LIBRARY_PATH and the system folders), resolves the export
// by name, calls it and releases the library. The binary interface of every export (one
// function-pointer type each) is in uDLLExports.h.
//
// `ventana` is the application's main window; the library's dialogs are modal to it.
#include "common/uDLLExports.h"
#include "platform/uExcepcion.h"

#include <QString>

#include <cstdint>

/// The library could not be loaded, or it has no export of the name asked for. The message is
/// the loader's own text.
class EBibliotecaError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// Full path of the companion library: the program folder followed by its file name.
QString RutaBibliotecaCompania();

/// The company editor. Every exception (the library missing, a database that cannot be opened,
/// ...) is shown in an error box and gives false. On true after an add, `id` holds the new
/// company's rowid.
bool EditarEmpresa(QWidget* ventana, const QString& nombreBase, const QString& texto, int32_t& id);

/// The template editor; raises EBibliotecaError when the library or its export is missing.
bool EditarPlantilla(QWidget* ventana, QString& nombre);

/// The signature editor; raises EBibliotecaError when the library or its export is missing.
bool EditarFirma(QWidget* ventana, QString& nombre);

/// The campaign-data editor; raises EBibliotecaError when the library or its export is missing.
bool EditarCampaign(QWidget* ventana, TDatosCampaign& campaign);

/// The chooser of executives; raises EBibliotecaError when the library or its export is missing.
bool SeleccionarPersonas(QWidget* ventana, int maximo, TPersonaSeleccionados& personas);

/// Disables e-mail addresses of the database; raises EBibliotecaError when the library or its
/// export is missing, and lets the library's own exceptions through.
bool CambiarEmailStatus(QWidget* ventana, const QString& nombreBase, const QString& texto);

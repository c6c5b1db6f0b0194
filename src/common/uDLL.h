#pragma once
// The calls into the companion library (the company, template and signature editors and the
// command that disables e-mail addresses), and the loader every call goes through (the
// campaign-data editor's call is in campaigns/uEditorCampaign, the chooser of executives' in
// data/uSeleccionPersonas).
//
// Each call loads the library by its absolute path in the environment's program folder (never by
// a bare name, which the loader would look up in LD_LIBRARY_PATH and the system folders),
// resolves the export by name, calls it and releases the library. The binary interface of every
// export (one function-pointer type each) is in uDLLExports.h.
//
// `ventana` is the application's main window; the library's dialogs are modal to it.
#include "common/uDLLExports.h"
#include "common/uEntorno.h"
#include "platform/uExcepcion.h"

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <utility>

/// The library could not be loaded, or it has no export of the name asked for. The message is
/// the loader's own text.
class EBibliotecaError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// Full path of the companion library: the environment's program folder followed by its file
/// name.
QString RutaBibliotecaCompania(const TEntorno& entorno);

/// The companion library loaded for one call; released when the call ends, also when it fails.
/// Raises EBibliotecaError when the library cannot be loaded.
class TBibliotecaCompania {
public:
    explicit TBibliotecaCompania(const TEntorno& entorno);
    ~TBibliotecaCompania();
    TBibliotecaCompania(const TBibliotecaCompania&) = delete;
    TBibliotecaCompania& operator=(const TBibliotecaCompania&) = delete;

    /// The export of that name (EBibliotecaError with the loader's reason when it is missing).
    template <class TFuncion> TFuncion Funcion(const char* nombre) {
        return reinterpret_cast<TFuncion>(Resolver(nombre));
    }

private:
    QFunctionPointer Resolver(const char* nombre);
    QLibrary FLib;
};

/// Loads the library, calls the export `nombre` of type TFuncion with the arguments and
/// releases the library; the export's exceptions go on to the caller.
template <class TFuncion, class... TArgs>
bool LlamarBibliotecaCompania(const TEntorno& entorno, const char* nombre, TArgs&&... args) {
    TBibliotecaCompania biblioteca(entorno);
    TFuncion f = biblioteca.Funcion<TFuncion>(nombre);
    return f(std::forward<TArgs>(args)...);
}

/// The company editor (the environment's when it has one). Every exception of the library's
/// (the library missing, a database that cannot be opened, ...) is shown in an error box of the
/// environment and gives false. On true after an add, `id` holds the new company's rowid.
bool EditarEmpresa(const TEntorno& AEntorno, QWidget* ventana, const QString& nombreBase,
                   const QString& texto, int32_t& id);

/// The template editor; raises EBibliotecaError when the library or its export is missing.
bool EditarPlantilla(const TEntorno& entorno, QWidget* ventana, QString& nombre);

/// The signature editor; raises EBibliotecaError when the library or its export is missing.
bool EditarFirma(const TEntorno& entorno, QWidget* ventana, QString& nombre);

/// Disables e-mail addresses of the database; raises EBibliotecaError when the library or its
/// export is missing, and lets the library's own exceptions through. The environment's command
/// when it has one.
bool CambiarEmailStatus(const TEntorno& AEntorno, QWidget* ventana, const QString& nombreBase,
                        const QString& texto);

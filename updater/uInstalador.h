#pragma once
// The work of the updater program: wait for Tarvex Mailing to end, fetch the update description,
// download and verify the update's files, install them all or none, rewrite "version.dat" and
// start the program again.
//
// The update description "supdate.ini" lies at the address of "suu.dat" (which ends where
// "supdate.ini" can be appended). Comments take lines of their own:
//
//   [Update]
//   ; the release date, dd/mm/yyyy, and the version, compared number by number
//   Fecha=15/03/2025
//   Version=2.1.0.6
//   [Bin]
//   ; installed name = name to download beside supdate.ini; without a value the same name
//   tarvex=tarvex-2.1.0.6
//   libtarvex01.so
//   [SHA256]
//   ; the SHA-256 sum of each file of [Bin], by its installed name, in hexadecimal
//   tarvex=<64 hexadecimal digits>
//   libtarvex01.so=<64 hexadecimal digits>
//   [EXE]
//   ; started again once the update is installed ("tarvex" when missing)
//   Main=tarvex
//
// Every name (installed, downloaded, [EXE] Main) is a plain file name of the program folder:
// names with a folder separator, "..", control characters or an absolute path are refused. A
// file of [Bin] without its SHA-256 sum is refused. docs/updater.md describes the whole program.
#include "common/uUpdater.h"

#include <QString>

/// How an installation ended when it raised nothing.
enum class TResultadoInstalacion {
    Instalada, ///< the offered version was installed
    AlDia,     ///< the installed version is the offered one or newer; nothing was changed
};

struct TOpcionesInstalador {
    /// Further certificate authorities to trust (tests' local servers); verification stays on.
    QString ArchivoCA;
    /// The longest wait for the program to end.
    int SegundosEspera = 60;
};

/// A failure that left installed files changed: the update was installed but something after
/// it failed, or restoring the old files failed too.
class EInstalacionIncompleta : public EActualizacionError {
public:
    using EActualizacionError::EActualizacionError;
};

class TInstalador {
public:
    explicit TInstalador(const TOpcionesInstalador& opciones);

    /// Waits until no instance of Tarvex Mailing holds its single-instance lock; raises
    /// EActualizacionError when it still runs after SegundosEspera.
    void EsperarPrograma() const;

    /// Fetches the description and installs the offered version when it is newer. Raises
    /// EActualizacionError with every file as it was, or EInstalacionIncompleta.
    TResultadoInstalacion Instalar();

    /// Starts the program ([EXE] Main, "tarvex" when missing) by its absolute path.
    void Reiniciar() const;
    /// After an update that failed with every file as it was: starts the installed program
    /// ([EXE] Main when it is a safe name of a file that is there, "tarvex" otherwise).
    void ReiniciarAnterior() const;

    /// The offered version (after Instalar) and the installed one.
    QString VersionOfrecida() const { return FUpdater.VersionINI(); }
    QString VersionInstalada() const { return FUpdater.VersionUltimaActualizacion(); }

private:
    QString nombreEjecutable() const;
    void iniciar(const QString& programa) const;

    TOpcionesInstalador FOpciones;
    /// The updater program's own outside (it reads and downloads, it never starts an updater).
    TEntorno FEntorno;
    TOlxUpdater FUpdater;
};

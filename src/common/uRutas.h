#pragma once
// The folders of the program and of the user. Two folders are given (the program folder and the
// user's Documents folder; tests point them at temporary folders); every other folder derives
// from them. The environment carries them (TEntorno::Carpetas).
//
// Folders are returned with a trailing separator, except Log() and Temp().
#include <QString>

/// The program folder and the user's Documents folder; an empty one is the real folder.
struct TCarpetas {
    /// The program folder (trailing separator optional); empty: the program file's folder.
    QString Programa;
    /// The user's Documents folder (trailing separator optional); empty: the system's.
    QString Documentos;

    /// The folder of the program file (where the scripts, translations and the companion library
    /// are), with a trailing separator.
    QString App() const;
    /// The user's Documents folder, without a trailing separator.
    QString DocumentosSistema() const;

    /// Documents/Olvix/Tarvex/ (not created).
    QString DocumentosBase() const;
    /// DocumentosBase()/Campañas/ (that folder alone is created when missing).
    QString Campaigns() const;
    /// Campaigns()/Imagenes/ (created when missing; its parent too, through Campaigns()).
    QString Imagenes() const;
    /// DocumentosBase()/Plantillas/ (that folder alone is created when missing).
    QString Plantillas() const;
    /// DocumentosBase()/Firmas/ (that folder alone is created when missing).
    QString Firmas() const;
    /// DocumentosBase()/Banners/ (not created).
    QString Banners() const;
    /// DocumentosBase()/log, without a trailing separator; created with every missing parent,
    /// for the user alone (0700).
    QString Log() const;
    /// The system's temporary folder, without a trailing separator.
    static QString Temp();
};

namespace rutas {

/// Adds a trailing separator when missing.
QString ConSeparador(const QString& folder);

} // namespace rutas

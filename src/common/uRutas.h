#pragma once
// The folders of the program and of the user. The program folder and the user's Documents folder
// can be replaced (tests point them at temporary folders); every other folder derives from them.
//
// Folders are returned with a trailing separator, except Log() and Temp().
#include <QString>

namespace rutas {

/// The folder of the program file (where the scripts, translations and the companion library
/// are), with a trailing separator.
QString App();
/// Replaces the program folder; an empty path goes back to the real one.
void SetApp(const QString& folder);

/// The user's Documents folder, without a trailing separator.
QString DocumentosSistema();
/// Replaces the Documents folder; an empty path goes back to the real one.
void SetDocumentosSistema(const QString& folder);

/// Documents/Olvix/Tarvex/ (not created).
QString DocumentosBase();
/// DocumentosBase()/Campañas/ (that folder alone is created when missing).
QString Campaigns();
/// Campaigns()/Imagenes/ (created when missing; its parent too, through Campaigns()).
QString Imagenes();
/// DocumentosBase()/Plantillas/ (that folder alone is created when missing).
QString Plantillas();
/// DocumentosBase()/Firmas/ (that folder alone is created when missing).
QString Firmas();
/// DocumentosBase()/Banners/ (not created).
QString Banners();
/// DocumentosBase()/log, without a trailing separator; created with every missing parent, for
/// the user alone (0700).
QString Log();
/// The system's temporary folder, without a trailing separator.
QString Temp();

/// Adds a trailing separator when missing.
QString ConSeparador(const QString& folder);

} // namespace rutas

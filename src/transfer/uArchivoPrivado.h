#pragma once
// Files the program writes for the user alone: folders 0700, files 0600.
#include "platform/uExcepcion.h"

#include <QString>

/// Creates the folder and its missing parents; the folders it creates are 0700. Raises
/// ETarvexError with a Spanish message when it cannot.
void CrearCarpetaPrivada(const QString& ACarpeta);

/// Sets a file to 0600; false when that failed.
bool HacerPrivado(const QString& AArchivo);

/// A text file written anew (UTF-8, one line per call), 0600 from its creation.
class TArchivoPrivado {
public:
    /// Creates or empties the file (its folder is created, private); raises ETarvexError.
    explicit TArchivoPrivado(const QString& ARuta);
    ~TArchivoPrivado();
    TArchivoPrivado(const TArchivoPrivado&) = delete;
    TArchivoPrivado& operator=(const TArchivoPrivado&) = delete;

    /// Writes the text and a line break; a failed write raises ETarvexError.
    void EscribirLinea(const QString& ATexto);
    QString Ruta() const { return FRuta; }

private:
    QString FRuta;
    int FFd = -1;
};

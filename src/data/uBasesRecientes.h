#pragma once
// The list of recent databases: one entry per database opened or created, kept sorted by date
// (newest first), then by file name; saved whole to its file after every change.
#include "platform/uExcepcion.h"

#include <QDateTime>
#include <QString>

#include <vector>

/// One recent database.
struct TBaseReciente {
    QString Archivo; ///< file name with extension, without folder
    QString Ruta;    ///< full path it was opened or created under
    int Imagen = 0;  ///< never filled: every entry shows picture 0
    QDateTime Fecha; ///< when it was added or last opened
    friend bool operator==(const TBaseReciente&, const TBaseReciente&) = default;
};

/// The recent-databases file could not be read.
class EBasesRecientes : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

class TBasesRecientes {
public:
    bool Abierta() const { return FAbierta; }
    /// Empties the list and closes it.
    void Cerrar();
    /// Opens an empty list when closed.
    void AbrirVacia();
    /// Reads the file (a missing file gives an empty list). An entry that does not read is left
    /// out and counted in Omitidas; a file that does not read at all leaves the list open and
    /// empty, and raises EBasesRecientes.
    void Cargar(const QString& archivo);
    /// Entries of the last read that were left out.
    int Omitidas() const { return FOmitidas; }
    /// Writes the whole list to the file atomically with mode 0600 (raises EBasesRecientes on
    /// failure; the old file then stays as it was). A file the last read found damaged, wholly
    /// or in some entries, is first kept aside as "<file>.bak".
    void Guardar(const QString& archivo);

    const std::vector<TBaseReciente>& Entradas() const { return FEntradas; }
    int Count() const { return int(FEntradas.size()); }
    /// The current entry, -1 when the list is empty.
    int Actual() const { return FActual; }
    void SetActual(int i);

    /// The first entry whose file name equals `archivo` exactly, or -1.
    int BuscarArchivo(const QString& archivo) const;
    /// The entry whose path equals `ruta` exactly, or -1.
    int BuscarRuta(const QString& ruta) const;
    /// Sets the date of an entry and sorts the list again; returns the entry's new position.
    int CambiarFecha(int i, const QDateTime& fecha);
    /// Appends an entry and sorts the list again; returns its position.
    int Agregar(const TBaseReciente& entrada);

private:
    void Ordenar();
    bool FAbierta = false;
    int FActual = -1;
    /// The last read found the file damaged (wholly or in some entries).
    bool FDanado = false;
    int FOmitidas = 0;
    std::vector<TBaseReciente> FEntradas;
};

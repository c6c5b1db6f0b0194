#pragma once
// The compound file container of Office 97-2003 documents (a small file system inside one file):
// its header, the sector allocation table with the chain of sectors that list its sectors, the
// table and area of small streams, and the directory; the bytes of one stream under the root.
// Every sector number, chain and size is checked against the file before it is used, so a
// damaged file is refused and never read past its end, and what is held stays within the size
// of the file (the tables and the one stream asked for).
#include "platform/uExcepcion.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

/// The container is damaged. The message is the Spanish reason, without the file's name (the
/// caller says which file and what to do).
class EArchivoCompuesto : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

class TArchivoCompuesto {
public:
    /// Reads the header, the allocation table and the directory of `archivo`, open for reading
    /// and kept open while streams are read.
    explicit TArchivoCompuesto(QIODevice& archivo);
    TArchivoCompuesto(const TArchivoCompuesto&) = delete;
    TArchivoCompuesto& operator=(const TArchivoCompuesto&) = delete;

    /// True when the root storage holds a stream of this name (case ignored).
    bool TieneFlujo(const QString& nombre) const;
    /// The bytes of the stream of this name under the root storage.
    std::string LeerFlujo(const QString& nombre);

private:
    struct TEntrada {
        QString nombre;
        uint8_t tipo = 0;
        uint32_t inicio = 0;
        uint64_t tamano = 0;
    };

    [[noreturn]] static void Rechazar(const QString& razon);
    void Leer(uint64_t posicion, char* destino, uint64_t n);
    std::string LeerSector(uint32_t sector);
    /// The sectors of a chain that holds `tamano` bytes, exactly; `que` says whose it is in
    /// the messages ("del flujo Workbook").
    std::vector<uint32_t> Cadena(uint32_t inicio, uint64_t tamano, const QString& que) const;
    /// The sectors of a chain up to its end mark (tables, whose size the chain gives).
    std::vector<uint32_t> CadenaHastaElFin(uint32_t inicio, const QString& que) const;
    std::string LeerCadena(const std::vector<uint32_t>& sectores, uint64_t tamano);
    void LeerFat(const std::string& cabecera);
    void LeerDirectorio(uint32_t primero);
    void LeerMiniFlujo();
    const TEntrada* Buscar(const QString& nombre) const;

    QIODevice& FArchivo;
    uint64_t FTamanoArchivo = 0;
    uint32_t FTamanoSector = 512;
    uint32_t FSectores = 0; ///< sectors the file holds after its header, the last one maybe cut
    bool FTamano64 = false; ///< stream sizes use all 64 bits (4096-byte sectors)
    uint32_t FPrimerMiniFat = 0;
    std::vector<uint32_t> FFat;
    TEntrada FRaiz;
    std::vector<TEntrada> FFlujos; ///< the streams directly under the root
    bool FMiniLeido = false;
    std::vector<uint32_t> FMiniFat;
    std::string FMiniFlujo;
};

/*
 * Reads an Office 97-2003 compound file. The constructor checks the 512-byte header, LeerFat
 * gathers the sector allocation table from the header's list and the chain of list sectors, and
 * LeerDirectorio walks the directory's sibling links to keep the streams directly under the root.
 * LeerFlujo finds a stream by name and reads it in one of two ways: through an ordinary sector
 * chain (Cadena, then LeerCadena), or, below 4096 bytes, from the small-stream area that
 * LeerMiniFlujo loads on first need. Every byte goes through Leer, which refuses any range past
 * the file's end, and every chain walk marks the sectors it has visited, so a cycle is refused
 * instead of looped on.
 */
#include "platform/uArchivoCompuesto.h"

#include <algorithm>
#include <cstring>

namespace {

// Sector numbers with a meaning of their own; every real sector number is below them.
constexpr uint32_t kUltimoSectorReal = 0xFFFFFFFA;
// Ends a chain in both allocation tables. Cadena and LeerFlujo require a chain to stop on it
// exactly after the sectors its size needs.
constexpr uint32_t kFinDeCadena = 0xFFFFFFFE;
// Marks a missing sibling in a directory entry, and LeerDirectorio skips it.
constexpr uint32_t kSinEntrada = 0xFFFFFFFF;

// The size of a sector of the small-stream area; FMiniFat links these sectors.
constexpr uint32_t kTamanoMiniSector = 64;
// A stream smaller than this lives in the small-stream area. The header must state this same
// cut-off, or the file is refused.
constexpr uint64_t kCorteMiniFlujo = 4096;
// Each directory entry takes 128 bytes, so a 512-byte sector holds four entries.
constexpr uint32_t kTamanoEntrada = 128;
/// Sector numbers of the allocation table kept in the header itself.
constexpr uint32_t kFatEnCabecera = 109;

// Directory entry types, read from byte 66 of an entry. Only streams are kept, and entry 0 must be
// the root.
constexpr uint8_t kTipoFlujo = 2;
constexpr uint8_t kTipoRaiz = 5;

// Little-endian readers over raw bytes. Each byte passes through uint8_t first, so a negative char
// does not spread its sign into the higher bits.
uint16_t U16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint16_t(uint8_t(p[1])) << 8);
}

uint32_t U32(const char* p) {
    return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16;
}

uint64_t U64(const char* p) {
    return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32;
}

} // namespace

void TArchivoCompuesto::Rechazar(const QString& razon) {
    throw EArchivoCompuesto(razon);
}

TArchivoCompuesto::TArchivoCompuesto(QIODevice& archivo) : FArchivo(archivo) {
    // A negative size from the device counts as 0 and is then refused as too short.
    FTamanoArchivo = uint64_t(std::max<qint64>(archivo.size(), 0));
    // The header is always 512 bytes, whatever the sector size.
    if (FTamanoArchivo < 512)
        Rechazar(QString::fromUtf8("el archivo es demasiado corto"));
    std::string cabecera(512, '\0');
    Leer(0, cabecera.data(), cabecera.size());
    // The first eight bytes must match the container's signature.
    static const unsigned char firma[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(cabecera.data(), firma, sizeof firma) != 0)
        Rechazar(QString::fromUtf8("no tiene la firma de un archivo de Office 97-2003"));
    const char* c = cabecera.data();
    // Byte 28 holds the byte-order mark. Only the little-endian order that U16 assumes is
    // accepted.
    if (U16(c + 28) != 0xFFFE)
        Rechazar(QString::fromUtf8("el orden de bytes de la cabecera no es válido"));
    // The sector size as a power of two: 9 gives 512-byte sectors and 12 gives 4096-byte sectors.
    const uint16_t desplazamiento = U16(c + 30);
    if (desplazamiento != 9 && desplazamiento != 12)
        Rechazar(QString::fromUtf8("el tamaño de sector (2^%1) no es válido").arg(desplazamiento));
    // Small sectors must be 2^6 = 64 bytes and the cut-off must be 4096, the values that
    // kTamanoMiniSector and kCorteMiniFlujo assume.
    if (U16(c + 32) != 6 || U32(c + 56) != kCorteMiniFlujo)
        Rechazar(QString::fromUtf8("el tamaño de los flujos pequeños no es válido"));
    FTamanoSector = uint32_t(1) << desplazamiento;
    // A major version of 4 or more makes the stream sizes 64-bit. Older files use only the low 32
    // bits of the size field.
    FTamano64 = U16(c + 26) >= 4;
    // The header fills the first sector-sized slot, so a file no larger than one sector has no
    // sectors at all.
    if (FTamanoArchivo <= FTamanoSector)
        Rechazar(QString::fromUtf8("el archivo no tiene sectores"));
    // Counts the sectors after the header and rounds a cut last one up. For example, 1636 bytes
    // with 512-byte sectors gives (1124 + 511) / 512 = 3.
    const uint64_t sectores = (FTamanoArchivo - FTamanoSector + FTamanoSector - 1) / FTamanoSector;
    // The cap keeps FSectores below every special sector number. As a result, any checked sector
    // number at or above FSectores, the marks included, is refused as outside the file.
    FSectores = uint32_t(std::min<uint64_t>(sectores, kUltimoSectorReal));
    // Only kept here; LeerMiniFlujo reads the small-stream table when a small stream is first
    // asked for.
    FPrimerMiniFat = U32(c + 60);
    // The allocation table must exist before the directory, because the directory's chain is
    // walked through FFat.
    LeerFat(cabecera);
    LeerDirectorio(U32(c + 48));
}

// The range is checked against the file size without adding: n is compared with the room left
// after posicion, so a huge n cannot wrap round.
void TArchivoCompuesto::Leer(uint64_t posicion, char* destino, uint64_t n) {
    if (posicion > FTamanoArchivo || n > FTamanoArchivo - posicion)
        Rechazar(QString::fromUtf8("el archivo termina antes de lo que dice su estructura "
                                   "(¿está incompleto?)"));
    if (!FArchivo.seek(qint64(posicion)))
        Rechazar(QString::fromUtf8("no se pudo leer: %1").arg(FArchivo.errorString()));
    // A device may return fewer bytes than asked, so reading loops in pieces of at most 1 GiB. A
    // count of zero or less is refused rather than retried forever.
    while (n > 0) {
        const qint64 leidos = FArchivo.read(destino, qint64(std::min<uint64_t>(n, 1u << 30)));
        if (leidos <= 0)
            Rechazar(QString::fromUtf8("el archivo termina antes de lo que dice su estructura "
                                       "(¿está incompleto?)"));
        destino += leidos;
        n -= uint64_t(leidos);
    }
}

std::string TArchivoCompuesto::LeerSector(uint32_t sector) {
    std::string r(FTamanoSector, '\0');
    // Sector k starts at (k + 1) times the sector size because of the header slot. For example,
    // sector 2 of a file with 512-byte sectors starts at byte 1536.
    Leer((uint64_t(sector) + 1) * FTamanoSector, r.data(), FTamanoSector);
    return r;
}

void TArchivoCompuesto::LeerFat(const std::string& cabecera) {
    const char* c = cabecera.data();
    // The header gives the number of table sectors, the first sector of the list that continues
    // the header's own list, and how many list sectors there are.
    const uint32_t sectoresFat = U32(c + 44);
    const uint32_t primerDifat = U32(c + 68);
    const uint32_t sectoresDifat = U32(c + 72);
    // Each table sector must be a distinct sector of the file, so a count of 0 or a count above
    // FSectores is refused.
    if (sectoresFat == 0 || sectoresFat > FSectores)
        Rechazar(QString::fromUtf8("la tabla de sectores dice ocupar %1 sectores y el archivo "
                                   "tiene %2")
                     .arg(sectoresFat)
                     .arg(FSectores));
    if (sectoresDifat > FSectores)
        Rechazar(QString::fromUtf8("la lista de la tabla de sectores no es válida"));
    // Where the table's sectors are: the first ones in the header, the rest in a chain of
    // sectors whose last number points to the next one.
    std::vector<uint32_t> lista;
    lista.reserve(sectoresFat);
    // Up to 109 table sector numbers come from the header, starting at byte 76. Only as many as
    // the count says are taken.
    for (uint32_t i = 0; i < kFatEnCabecera && lista.size() < sectoresFat; ++i)
        lista.push_back(U32(c + 76 + 4 * i));
    std::vector<bool> visto(FSectores, false);
    uint32_t s = primerDifat;
    // Each list sector holds sector-size/4 numbers, and the last of them links to the next list
    // sector. A 512-byte list sector therefore gives 127 numbers.
    const uint32_t porSector = FTamanoSector / 4 - 1;
    // The walk stops as soon as enough numbers are gathered, so the link out of the last list
    // sector needed is never followed.
    for (uint32_t d = 0; d < sectoresDifat && lista.size() < sectoresFat; ++d) {
        if (s >= FSectores)
            Rechazar(QString::fromUtf8("la lista de la tabla de sectores apunta fuera del "
                                       "archivo"));
        if (visto[s])
            Rechazar(QString::fromUtf8("la lista de la tabla de sectores forma un ciclo"));
        visto[s] = true;
        const std::string bloque = LeerSector(s);
        for (uint32_t i = 0; i < porSector && lista.size() < sectoresFat; ++i)
            lista.push_back(U32(bloque.data() + 4 * i));
        s = U32(bloque.data() + 4 * porSector);
    }
    if (lista.size() < sectoresFat)
        Rechazar(QString::fromUtf8("faltan sectores de la tabla de sectores"));
    // The same marks are reused to refuse a table sector that is listed twice.
    std::fill(visto.begin(), visto.end(), false);
    FFat.reserve(size_t(sectoresFat) * (FTamanoSector / 4));
    for (uint32_t f : lista) {
        if (f >= FSectores)
            Rechazar(QString::fromUtf8("la tabla de sectores está fuera del archivo"));
        if (visto[f])
            Rechazar(QString::fromUtf8("la tabla de sectores repite un sector"));
        visto[f] = true;
        const std::string bloque = LeerSector(f);
        // Each table sector adds sector-size/4 entries, so entry s of FFat is the next sector
        // after s. Chain walks still check s against FFat.size().
        for (uint32_t i = 0; i < FTamanoSector / 4; ++i)
            FFat.push_back(U32(bloque.data() + 4 * i));
    }
}

std::vector<uint32_t> TArchivoCompuesto::Cadena(uint32_t inicio, uint64_t tamano,
                                                const QString& que) const {
    // Rounded up without adding first: a size near 2^64 (version 4 files have 64-bit sizes)
    // must not wrap round to a short chain.
    const uint64_t n = tamano / FTamanoSector + (tamano % FTamanoSector != 0);
    // A chain cannot need more sectors than the file has. This check also bounds the reserve
    // below.
    if (n > FSectores)
        Rechazar(QString::fromUtf8("el tamaño %1 (%2 bytes) pasa de lo que tiene el archivo")
                     .arg(que)
                     .arg(tamano));
    std::vector<uint32_t> r;
    r.reserve(size_t(n));
    std::vector<bool> visto(FSectores, false);
    uint32_t s = inicio;
    // Exactly n sectors are taken. For example, with 512-byte sectors a 1000-byte stream takes 2
    // sectors, and FFat of the second one must be kFinDeCadena.
    for (uint64_t i = 0; i < n; ++i) {
        if (s == kFinDeCadena)
            Rechazar(
                QString::fromUtf8("la cadena de sectores %1 es más corta que su tamaño").arg(que));
        if (s >= FSectores || s >= FFat.size())
            Rechazar(
                QString::fromUtf8("la cadena de sectores %1 apunta fuera del archivo").arg(que));
        if (visto[s])
            Rechazar(QString::fromUtf8("la cadena de sectores %1 forma un ciclo").arg(que));
        visto[s] = true;
        r.push_back(s);
        s = FFat[s];
    }
    // An empty stream reads no chain, so its start sector is never checked.
    if (n > 0 && s != kFinDeCadena)
        Rechazar(QString::fromUtf8("la cadena de sectores %1 es más larga que su tamaño").arg(que));
    return r;
}

std::vector<uint32_t> TArchivoCompuesto::CadenaHastaElFin(uint32_t inicio,
                                                          const QString& que) const {
    std::vector<uint32_t> r;
    std::vector<bool> visto(FSectores, false);
    // The chain's own end mark gives its length. Because visited sectors are marked, the walk
    // takes at most FSectores steps.
    for (uint32_t s = inicio; s != kFinDeCadena; s = FFat[s]) {
        if (s >= FSectores || s >= FFat.size())
            Rechazar(
                QString::fromUtf8("la cadena de sectores %1 apunta fuera del archivo").arg(que));
        if (visto[s])
            Rechazar(QString::fromUtf8("la cadena de sectores %1 forma un ciclo").arg(que));
        visto[s] = true;
        r.push_back(s);
    }
    return r;
}

// tamano may be less than the chain holds, and the last read is cut to what is left. A last sector
// cut short by the end of the file is refused by Leer.
std::string TArchivoCompuesto::LeerCadena(const std::vector<uint32_t>& sectores, uint64_t tamano) {
    std::string r(size_t(tamano), '\0');
    uint64_t hecho = 0;
    // Runs of consecutive sectors are read at once.
    for (size_t i = 0; i < sectores.size() && hecho < tamano;) {
        size_t j = i + 1;
        // Consecutive sectors form one read. For example, sectors 5, 6, 7, 10 become a 3-sector
        // read from 5 and a 1-sector read from 10.
        while (j < sectores.size() && sectores[j] == sectores[j - 1] + 1)
            ++j;
        const uint64_t n = std::min<uint64_t>(uint64_t(j - i) * FTamanoSector, tamano - hecho);
        Leer((uint64_t(sectores[i]) + 1) * FTamanoSector, r.data() + hecho, n);
        hecho += n;
        i = j;
    }
    return r;
}

void TArchivoCompuesto::LeerDirectorio(uint32_t primero) {
    const std::vector<uint32_t> sectores =
        CadenaHastaElFin(primero, QString::fromUtf8("del directorio"));
    if (sectores.empty())
        Rechazar(QString::fromUtf8("el directorio está vacío"));
    const std::string datos = LeerCadena(sectores, uint64_t(sectores.size()) * FTamanoSector);
    // Any bytes after the last whole 128-byte entry are ignored.
    const uint32_t entradas = uint32_t(datos.size() / kTamanoEntrada);
    auto Entrada = [&](uint32_t i) {
        const char* e = datos.data() + size_t(i) * kTamanoEntrada;
        TEntrada r;
        // The name: UTF-16 with its terminating zero counted in its length in bytes.
        const uint16_t largo = U16(e + 64);
        // The name length in bytes includes the terminating zero, so 64 bytes gives 31 characters.
        // A length outside 2 to 64 falls back to 31 characters, and reading stops at the first
        // zero.
        const int caracteres = largo >= 2 && largo <= 64 ? largo / 2 - 1 : 31;
        for (int k = 0; k < caracteres; ++k) {
            const char16_t u = char16_t(U16(e + 2 * k));
            if (u == 0)
                break;
            r.nombre.append(QChar(u));
        }
        // The type is at byte 66, the start sector at 116 and the size at 120.
        r.tipo = uint8_t(e[66]);
        r.inicio = U32(e + 116);
        r.tamano = FTamano64 ? U64(e + 120) : U32(e + 120);
        return r;
    };
    // Entry 0 is the root, and its start and size locate the small-stream area.
    FRaiz = Entrada(0);
    if (FRaiz.tipo != kTipoRaiz)
        Rechazar(QString::fromUtf8("el directorio no empieza con la raíz"));
    // The entries under the root form a tree through their left and right siblings.
    std::vector<bool> visto(entradas, false);
    // The root's child is at byte 76 of entry 0. The left and right siblings of every entry are at
    // bytes 68 and 72.
    std::vector<uint32_t> pendientes{U32(datos.data() + 76)};
    // Marking the root makes any link back to entry 0 a refused cycle, so the root is never taken
    // for a stream.
    visto[0] = true;
    while (!pendientes.empty()) {
        const uint32_t i = pendientes.back();
        pendientes.pop_back();
        if (i == kSinEntrada)
            continue;
        if (i >= entradas)
            Rechazar(QString::fromUtf8("el directorio nombra una entrada que no existe"));
        if (visto[i])
            Rechazar(QString::fromUtf8("el directorio forma un ciclo"));
        visto[i] = true;
        const char* e = datos.data() + size_t(i) * kTamanoEntrada;
        pendientes.push_back(U32(e + 68));
        pendientes.push_back(U32(e + 72));
        TEntrada entrada = Entrada(i);
        // Children of storages are never pushed, so only entries reachable through sibling links
        // from the root's child are seen.
        if (entrada.tipo == kTipoFlujo)
            FFlujos.push_back(std::move(entrada));
    }
}

const TArchivoCompuesto::TEntrada* TArchivoCompuesto::Buscar(const QString& nombre) const {
    // A linear, case-insensitive search. When two streams share a name, the one met first in the
    // directory walk wins.
    for (const TEntrada& e : FFlujos)
        if (e.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool TArchivoCompuesto::TieneFlujo(const QString& nombre) const {
    return Buscar(nombre) != nullptr;
}

void TArchivoCompuesto::LeerMiniFlujo() {
    // The area and its table are loaded once per object and then shared by every later small
    // stream.
    if (FMiniLeido)
        return;
    const QString que = QString::fromUtf8("del área de flujos pequeños");
    // The area is the root's ordinary sector chain. An empty root leaves the area empty, so any
    // small stream with data is then refused as pointing outside it.
    if (FRaiz.tamano > 0)
        FMiniFlujo = LeerCadena(Cadena(FRaiz.inicio, FRaiz.tamano, que), FRaiz.tamano);
    const std::vector<uint32_t> sectores =
        CadenaHastaElFin(FPrimerMiniFat, QString::fromUtf8("de la tabla de flujos pequeños"));
    // The table is read whole, and entry s of FMiniFat is the next small sector after s.
    const std::string tabla = LeerCadena(sectores, uint64_t(sectores.size()) * FTamanoSector);
    FMiniFat.reserve(tabla.size() / 4);
    for (size_t i = 0; i + 4 <= tabla.size(); i += 4)
        FMiniFat.push_back(U32(tabla.data() + i));
    FMiniLeido = true;
}

std::string TArchivoCompuesto::LeerFlujo(const QString& nombre) {
    const TEntrada* e = Buscar(nombre);
    if (!e)
        Rechazar(QString::fromUtf8("no tiene el flujo %1").arg(nombre));
    const QString que = QString::fromUtf8("del flujo %1").arg(nombre);
    // At or above the cut-off, the stream is stored in ordinary sectors.
    if (e->tamano >= kCorteMiniFlujo)
        return LeerCadena(Cadena(e->inicio, e->tamano, que), e->tamano);

    // A small stream lives in 64-byte sectors of the small-stream area.
    LeerMiniFlujo();
    // Small sectors needed, rounded up. For example, a 100-byte stream takes (100 + 63) / 64 = 2.
    const uint64_t n = (e->tamano + kTamanoMiniSector - 1) / kTamanoMiniSector;
    // The small sectors the area holds, counting a cut last one. This bounds both the marks and
    // the sector numbers accepted.
    const uint64_t disponibles = (FMiniFlujo.size() + kTamanoMiniSector - 1) / kTamanoMiniSector;
    std::string r(size_t(e->tamano), '\0');
    std::vector<bool> visto(size_t(disponibles), false);
    uint32_t s = e->inicio;
    uint64_t hecho = 0;
    for (uint64_t i = 0; i < n; ++i) {
        if (s == kFinDeCadena)
            Rechazar(
                QString::fromUtf8("la cadena de sectores %1 es más corta que su tamaño").arg(que));
        if (s >= disponibles || s >= FMiniFat.size())
            Rechazar(QString::fromUtf8("la cadena de sectores %1 apunta fuera del área de "
                                       "flujos pequeños")
                         .arg(que));
        if (visto[s])
            Rechazar(QString::fromUtf8("la cadena de sectores %1 forma un ciclo").arg(que));
        visto[s] = true;
        const uint64_t desde = uint64_t(s) * kTamanoMiniSector;
        // The last small sector gives only what is left: 64 bytes and then 36 for a 100-byte
        // stream.
        const uint64_t k = std::min<uint64_t>(kTamanoMiniSector, e->tamano - hecho);
        // A cut last small sector may hold fewer bytes than needed, so the copy is checked against
        // the area's real size.
        if (desde + k > FMiniFlujo.size())
            Rechazar(QString::fromUtf8("el flujo %1 pasa del fin del área de flujos pequeños")
                         .arg(nombre));
        std::memcpy(r.data() + hecho, FMiniFlujo.data() + desde, size_t(k));
        hecho += k;
        s = FMiniFat[s];
    }
    if (n > 0 && s != kFinDeCadena)
        Rechazar(QString::fromUtf8("la cadena de sectores %1 es más larga que su tamaño").arg(que));
    return r;
}

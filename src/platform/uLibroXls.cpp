// The ".xls" reader: the binary workbooks of Excel 5.0 to 2003 (BIFF5 and BIFF8 records) inside
// their compound file. The workbook stream is read into memory once (its size is bounded by the
// file's); the globals (sheets, number formats, cell styles, the date system) are read when the
// file is opened, the shared strings when a sheet is first read, and the cells of a sheet are
// decoded as its rows are handed out. What the file says of itself (dimensions, counts) is never
// used to size anything: only the records actually present are.
#include "platform/uArchivoCompuesto.h"
#include "platform/uLibroExcel.h"
#include "platform/uTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Record types.
constexpr uint16_t kBOF = 0x0809;
constexpr uint16_t kEOF = 0x000A;
constexpr uint16_t kFILEPASS = 0x002F;
constexpr uint16_t kDATEMODE = 0x0022;
constexpr uint16_t kCODEPAGE = 0x0042;
constexpr uint16_t kFORMAT = 0x041E;
constexpr uint16_t kXF = 0x00E0;
constexpr uint16_t kSST = 0x00FC;
constexpr uint16_t kCONTINUE = 0x003C;
constexpr uint16_t kBOUNDSHEET = 0x0085;
constexpr uint16_t kWSBOOL = 0x0081;
constexpr uint16_t kDIMENSIONS = 0x0200;
constexpr uint16_t kROW = 0x0208;
constexpr uint16_t kLABELSST = 0x00FD;
constexpr uint16_t kLABEL = 0x0204;
constexpr uint16_t kRSTRING = 0x00D6;
constexpr uint16_t kNUMBER = 0x0203;
constexpr uint16_t kRK = 0x027E;
constexpr uint16_t kMULRK = 0x00BD;
constexpr uint16_t kBOOLERR = 0x0205;
constexpr uint16_t kFORMULA = 0x0006;
constexpr uint16_t kSTRING = 0x0207;
constexpr uint16_t kBLANK = 0x0201;
constexpr uint16_t kMULBLANK = 0x00BE;
constexpr uint16_t kSHRFMLA = 0x04BC;
constexpr uint16_t kARRAY = 0x0221;
constexpr uint16_t kTABLE = 0x0236;

// Substream kinds of a BOF record.
constexpr uint16_t kGlobales = 0x0005;
constexpr uint16_t kHojaDeCalculo = 0x0010;

/// The columns of the format (A to IV).
constexpr int kColumnasFormato = 256;
/// The most characters one cell holds.
constexpr uint32_t kMaxCaracteres = 32767;
/// Records looked at from a sheet's start for the mark of a dialog sheet.
constexpr int kRegistrosInicioHoja = 64;

uint16_t U16(const std::string& s, size_t p) {
    return uint16_t(uint8_t(s[p]) | uint16_t(uint8_t(s[p + 1])) << 8);
}

uint32_t U32(const std::string& s, size_t p) {
    return uint32_t(U16(s, p)) | uint32_t(U16(s, p + 2)) << 16;
}

double F64(const std::string& s, size_t p) {
    const uint64_t bits = uint64_t(U32(s, p)) | uint64_t(U32(s, p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

/// The number an RK value stands for: a 30-bit integer or the high 30 bits of a double,
/// divided by 100 when its lowest bit says so.
double NumeroRK(uint32_t rk) {
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

QString TextoError(uint8_t codigo) {
    switch (codigo) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    case 0x2B:
        return QStringLiteral("#GETTING_DATA");
    default:
        return QString();
    }
}

/// "C7" for the 0-based row 6 and column 2.
QString NombreCelda(int64_t fila, int columna) {
    QString letras;
    for (int c = columna + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar('A' + (c - 1) % 26));
    return letras + QString::number(fila + 1);
}

bool EsCelda(uint16_t tipo) {
    switch (tipo) {
    case kLABELSST:
    case kLABEL:
    case kRSTRING:
    case kNUMBER:
    case kRK:
    case kMULRK:
    case kBOOLERR:
    case kFORMULA:
    case kBLANK:
    case kMULBLANK:
        return true;
    default:
        return false;
    }
}

/// The shortest record of a kind that carries a row (the cells and ROW).
uint32_t LargoMinimo(uint16_t tipo) {
    switch (tipo) {
    case kLABELSST:
        return 10;
    case kLABEL:
    case kRSTRING:
    case kBOOLERR:
        return 8;
    case kNUMBER:
        return 14;
    case kRK:
        return 10;
    case kMULRK:
        return 12;
    case kFORMULA:
        return 20;
    case kBLANK:
        return 6;
    case kMULBLANK:
        return 8;
    default:
        return 2;
    }
}

struct TRegistro {
    uint16_t tipo = 0;
    uint32_t largo = 0;
    size_t datos = 0; ///< where its data starts in the stream
    size_t Siguiente() const { return datos + largo; }
};

/// The data of a record ran out (or the CONTINUE record it goes on in is missing).
struct TFaltanDatos {
    QString razon;
};

/// The data of a record and of the CONTINUE records after it, read as one: a text whose
/// characters go on in the next record starts that record with a fresh option byte (one or two
/// bytes per character); everything else simply goes on.
class TLectorContinuo {
public:
    TLectorContinuo(const std::string& flujo, size_t desde, size_t fin)
        : FFlujo(flujo), FPos(desde), FFin(fin) {}

    uint8_t U8() {
        while (FPos == FFin)
            Siguiente();
        return uint8_t(FFlujo[FPos++]);
    }
    uint16_t U16() {
        const uint16_t a = U8();
        return uint16_t(a | uint16_t(U8()) << 8);
    }
    uint32_t U32() {
        const uint32_t a = U16();
        return a | uint32_t(U16()) << 16;
    }
    void Saltar(uint64_t n) {
        while (n > 0) {
            while (FPos == FFin)
                Siguiente();
            const size_t k = size_t(std::min<uint64_t>(n, FFin - FPos));
            FPos += k;
            n -= k;
        }
    }
    /// `cch` characters, one byte each (the low byte of UTF-16) or two when `anchos`.
    void Caracteres(uint32_t cch, bool anchos, std::vector<char16_t>& destino) {
        while (cch > 0) {
            if (FPos == FFin) {
                Siguiente();
                anchos = (U8() & 1) != 0;
                continue;
            }
            const size_t ancho = anchos ? 2 : 1;
            const size_t n = std::min<size_t>(cch, (FFin - FPos) / ancho);
            if (n == 0)
                throw TFaltanDatos{QString::fromUtf8("un carácter queda partido entre dos "
                                                     "registros")};
            const char* p = FFlujo.data() + FPos;
            if (anchos)
                for (size_t i = 0; i < n; ++i)
                    destino.push_back(
                        char16_t(uint8_t(p[2 * i]) | uint16_t(uint8_t(p[2 * i + 1])) << 8));
            else
                for (size_t i = 0; i < n; ++i)
                    destino.push_back(char16_t(uint8_t(p[i])));
            FPos += n * ancho;
            cch -= uint32_t(n);
        }
    }
    /// Where the reading is; what is left of the record being read.
    size_t Posicion() const { return FPos; }
    size_t Restan() const { return FFin - FPos; }

private:
    void Siguiente() {
        if (FFin + 4 > FFlujo.size())
            throw TFaltanDatos{QString::fromUtf8("los datos terminan con el flujo del libro")};
        if (::U16(FFlujo, FFin) != kCONTINUE)
            throw TFaltanDatos{
                QString::fromUtf8("falta el registro CONTINUE con el resto de los datos")};
        const size_t largo = ::U16(FFlujo, FFin + 2);
        if (FFin + 4 + largo > FFlujo.size())
            throw TFaltanDatos{QString::fromUtf8("un registro CONTINUE pasa del fin del flujo")};
        FPos = FFin + 4;
        FFin = FPos + largo;
    }

    const std::string& FFlujo;
    size_t FPos;
    size_t FFin;
};

QString Archivo(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

struct THoja {
    QString nombre;
    size_t inicio = 0; ///< its BOF record in the stream
};

/// What a first look at a sheet's records finds.
struct TExploracion {
    int64_t filas = 0;    ///< rows up to the last one with a cell or a ROW record
    bool ordenada = true; ///< the cells come row after row
    uint64_t celdas = 0;  ///< cell records
};

class TLibroXls : public TLibroExcel {
public:
    TLibroXls(const QString& ruta, const TLimitesLibro& limites)
        : TLibroExcel(ruta), FLimites(limites) {
        const QFileInfo info(ruta);
        if (!info.isFile())
            throw ELibroError(QString::fromUtf8("No se encontró el libro \"%1\". Revise la ruta.")
                                  .arg(Archivo(ruta)));
        // The workbook stream is held in memory while the file is open.
        if (uint64_t(info.size()) > limites.maxParte)
            throw ELibroError(QString::fromUtf8("El libro \"%1\" pasa de lo que el programa puede "
                                                "leer: ocupa %2 MB. Divida el libro en archivos "
                                                "más pequeños.")
                                  .arg(Archivo(ruta))
                                  .arg(info.size() >> 20));
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly))
            throw ELibroError(QString::fromUtf8("No se pudo abrir el libro \"%1\": %2. Revise que "
                                                "exista y que pueda leerlo.")
                                  .arg(Archivo(ruta), archivo.errorString()));
        try {
            TArchivoCompuesto compuesto(archivo);
            // Excel 97 and later write "Workbook"; Excel 5.0 and 95 wrote "Book".
            const QString flujo = compuesto.TieneFlujo(QStringLiteral("Workbook"))
                                      ? QStringLiteral("Workbook")
                                      : QStringLiteral("Book");
            if (!compuesto.TieneFlujo(flujo))
                Danado(QString::fromUtf8("no tiene el flujo del libro (Workbook)"));
            FFlujo = compuesto.LeerFlujo(flujo);
        } catch (const EArchivoCompuesto& e) {
            Danado(e.mensaje());
        }
        LeerGlobales();
    }

    QStringList Hojas() const override {
        QStringList r;
        for (const THoja& h : FHojas)
            r << h.nombre;
        return r;
    }

    void LeerHoja(const QString& hoja, const std::function<bool(TFilaLibro&)>& alFila) override {
        const size_t i = Indice(hoja);
        LeerTextos();
        Recorrer(i, alFila);
    }

    int64_t ContarFilas(const QString& hoja) override { return Explorar(Indice(hoja)).filas; }

private:
    [[noreturn]] void Danado(const QString& razon) const {
        throw ELibroError(QString::fromUtf8("El archivo \"%1\" no es un libro de Microsoft Excel "
                                            "97-2003 válido o está dañado. Ábralo en Excel, "
                                            "guárdelo de nuevo e inténtelo otra vez. (%2)")
                              .arg(Archivo(Ruta()), razon));
    }

    [[noreturn]] void Excede(const QString& razon) const {
        throw ELibroError(QString::fromUtf8("El libro \"%1\" pasa de lo que el programa puede "
                                            "leer: %2. Divida el libro en archivos más "
                                            "pequeños.")
                              .arg(Archivo(Ruta()), razon));
    }

    [[noreturn]] void TextoLargo(const QString& donde) const {
        throw ELibroError(QString::fromUtf8("El libro \"%1\" tiene un texto de más de 32.767 "
                                            "caracteres (%2), más de lo que cabe en una celda. "
                                            "Acorte ese texto en Excel e inténtelo otra vez.")
                              .arg(Archivo(Ruta()), donde));
    }

    size_t Indice(const QString& hoja) const {
        for (size_t i = 0; i < FHojas.size(); ++i)
            if (FHojas[i].nombre == hoja)
                return i;
        HojaInexistente(hoja);
    }

    /// The record whose header is at `pos`, checked to end inside the stream.
    TRegistro Registro(size_t pos) const {
        if (pos > FFlujo.size() || FFlujo.size() - pos < 4)
            Danado(QString::fromUtf8("un registro empieza en el fin del flujo del libro"));
        TRegistro r;
        r.tipo = U16(FFlujo, pos);
        r.largo = U16(FFlujo, pos + 2);
        r.datos = pos + 4;
        if (r.largo > FFlujo.size() - r.datos)
            Danado(QString::fromUtf8("el registro %1 de la posición %2 pasa del fin del flujo "
                                     "del libro")
                       .arg(r.tipo, 4, 16, QLatin1Char('0'))
                       .arg(pos));
        return r;
    }

    /// Text of 8-bit characters of Excel 5.0 and 95, in the workbook's code page.
    QString Ansi(const char* p, size_t n) const {
        if (FCodigo != 1252 && FCodigo != 0 && FCodigo != 367 && FCodigo != 1200 &&
            FCodigo != 32769) {
            QStringDecoder d(QStringLiteral("windows-%1").arg(FCodigo).toLatin1().constData());
            if (d.isValid())
                return d.decode(QByteArrayView(p, qsizetype(n)));
        }
        return DecodificarWindows1252(std::string_view(p, n));
    }

    /// A text whose length is a byte (`largo1`) or two and whose characters start at `pos`, all
    /// inside [pos, fin): the sheet names and number formats. BIFF8 has an option byte before
    /// the characters.
    std::optional<QString> TextoCorto(size_t pos, size_t fin, bool largo1) const {
        if (pos + (largo1 ? 1 : 2) > fin)
            return std::nullopt;
        const uint32_t cch = largo1 ? uint8_t(FFlujo[pos]) : U16(FFlujo, pos);
        pos += largo1 ? 1 : 2;
        if (!FBiff8) {
            if (pos + cch > fin)
                return std::nullopt;
            return Ansi(FFlujo.data() + pos, cch);
        }
        if (pos + 1 > fin)
            return std::nullopt;
        const bool anchos = (uint8_t(FFlujo[pos]) & 1) != 0;
        ++pos;
        const size_t bytes = size_t(cch) * (anchos ? 2 : 1);
        if (pos + bytes > fin)
            return std::nullopt;
        QString r;
        r.reserve(qsizetype(cch));
        for (uint32_t i = 0; i < cch; ++i)
            r.append(QChar(anchos ? U16(FFlujo, pos + 2 * i) : uint8_t(FFlujo[pos + i])));
        return r;
    }

    void LeerGlobales() {
        const TRegistro bof = Registro(0);
        if (bof.tipo != kBOF || bof.largo < 4)
            Danado(QString::fromUtf8("el flujo del libro no empieza con un registro BOF"));
        const uint16_t version = U16(FFlujo, bof.datos);
        if (version == 0x0600)
            FBiff8 = true;
        else if (version != 0x0500)
            Danado(QString::fromUtf8("el libro es de una versión de Excel (BIFF %1) que el "
                                     "programa no lee")
                       .arg(version, 4, 16, QLatin1Char('0')));
        if (U16(FFlujo, bof.datos + 2) != kGlobales)
            Danado(QString::fromUtf8("el flujo del libro no empieza con su parte global"));

        QHash<int, TClaseFormato> formatos;
        std::vector<uint16_t> formatoXf;
        std::vector<std::pair<QString, size_t>> hojas;
        int nivel = 1;
        for (size_t p = bof.Siguiente();;) {
            if (p >= FFlujo.size())
                Danado(QString::fromUtf8("la parte global del libro no tiene fin"));
            const TRegistro r = Registro(p);
            p = r.Siguiente();
            if (r.tipo == kBOF) {
                ++nivel;
                continue;
            }
            if (r.tipo == kEOF) {
                if (--nivel == 0)
                    break;
                continue;
            }
            if (nivel != 1)
                continue;
            switch (r.tipo) {
            case kFILEPASS:
                throw ELibroError(
                    QString::fromUtf8("El libro \"%1\" está protegido con contraseña. "
                                      "Quite la contraseña en Excel e inténtelo otra vez.")
                        .arg(Archivo(Ruta())));
            case kDATEMODE:
                if (r.largo >= 2)
                    F1904 = U16(FFlujo, r.datos) != 0;
                break;
            case kCODEPAGE:
                if (r.largo >= 2)
                    FCodigo = U16(FFlujo, r.datos);
                break;
            case kFORMAT:
                if (r.largo >= 3) {
                    const std::optional<QString> codigo =
                        TextoCorto(r.datos + 2, r.Siguiente(), !FBiff8);
                    if (codigo)
                        formatos.insert(U16(FFlujo, r.datos),
                                        ClaseCodigoFormato(codigo->toUtf8().toStdString()));
                }
                break;
            case kXF:
                if (r.largo < 4)
                    Danado(QString::fromUtf8("un registro XF es demasiado corto"));
                formatoXf.push_back(U16(FFlujo, r.datos + 2));
                break;
            case kSST:
                if (FBiff8 && FPosTextos == 0)
                    FPosTextos = r.datos - 4;
                break;
            case kBOUNDSHEET: {
                if (r.largo < 7)
                    Danado(QString::fromUtf8("un registro BOUNDSHEET es demasiado corto"));
                // Only worksheets have rows: macro sheets, charts and modules are left out.
                if (uint8_t(FFlujo[r.datos + 5]) != 0)
                    break;
                const std::optional<QString> nombre = TextoCorto(r.datos + 6, r.Siguiente(), true);
                if (!nombre)
                    Danado(QString::fromUtf8("el nombre de una hoja pasa de su registro"));
                hojas.emplace_back(*nombre, size_t(U32(FFlujo, r.datos)));
                break;
            }
            default:
                break;
            }
        }
        FClaseXf.reserve(formatoXf.size());
        for (uint16_t f : formatoXf)
            FClaseXf.push_back(formatos.contains(f) ? formatos.value(f)
                                                    : ClaseFormatoIncorporado(f));
        for (auto& [nombre, inicio] : hojas)
            if (EsHojaDeCalculo(nombre, inicio))
                FHojas.push_back({std::move(nombre), inicio});
    }

    /// A worksheet's substream starts at `inicio`; dialog sheets, which share its kind, carry a
    /// mark in their WSBOOL record near the start.
    bool EsHojaDeCalculo(const QString& nombre, size_t inicio) const {
        if (inicio >= FFlujo.size())
            Danado(
                QString::fromUtf8("la hoja \"%1\" empieza fuera del flujo del libro").arg(nombre));
        const TRegistro bof = Registro(inicio);
        if (bof.tipo != kBOF || bof.largo < 4)
            Danado(QString::fromUtf8("la hoja \"%1\" no empieza donde el libro dice").arg(nombre));
        if (U16(FFlujo, bof.datos + 2) != kHojaDeCalculo)
            return false;
        size_t p = bof.Siguiente();
        for (int k = 0; k < kRegistrosInicioHoja && p + 4 <= FFlujo.size(); ++k) {
            const TRegistro r = Registro(p);
            if (r.tipo == kWSBOOL)
                return !(r.largo >= 1 && (uint8_t(FFlujo[r.datos]) & 0x10));
            if (r.tipo == kEOF || r.tipo == kBOF || r.tipo == kDIMENSIONS || EsCelda(r.tipo))
                break;
            p = r.Siguiente();
        }
        return true;
    }

    /// The shared strings, read once, into one array of UTF-16 characters.
    void LeerTextos() {
        if (FTextosLeidos)
            return;
        FTextosLeidos = true;
        FTextosInicio.assign(1, 0);
        if (FPosTextos == 0)
            return;
        const TRegistro sst = Registro(FPosTextos);
        TLectorContinuo l(FFlujo, sst.datos, sst.Siguiente());
        uint32_t unicos = 0;
        uint32_t i = 0;
        try {
            l.U32(); // the count of cells that use them
            unicos = l.U32();
            if (int64_t(unicos) > FLimites.maxTextos)
                Excede(QString::fromUtf8("más de %1 textos compartidos").arg(FLimites.maxTextos));
            // Every string takes at least three bytes: never reserve more than could be there.
            FTextosInicio.reserve(std::min<size_t>(unicos, (FFlujo.size() - sst.datos) / 3) + 1);
            for (; i < unicos; ++i) {
                const uint32_t cch = l.U16();
                const uint8_t opciones = l.U8();
                const uint32_t tramos = (opciones & 0x08) ? l.U16() : 0;
                const uint32_t fonetica = (opciones & 0x04) ? l.U32() : 0;
                if (cch > kMaxCaracteres)
                    TextoLargo(QString::fromUtf8("el texto compartido %1").arg(i));
                l.Caracteres(cch, (opciones & 0x01) != 0, FTextos);
                FTextosInicio.push_back(FTextos.size());
                // Rich text runs (4 bytes each) and the phonetic data are not part of the text.
                l.Saltar(uint64_t(tramos) * 4 + fonetica);
            }
        } catch (const TFaltanDatos& f) {
            Danado(QString::fromUtf8("la tabla de textos compartidos dice tener %1 textos y se "
                                     "acaba en el %2: %3")
                       .arg(unicos)
                       .arg(i + 1)
                       .arg(f.razon));
        }
    }

    QString TextoCompartido(uint32_t i) const {
        const size_t desde = FTextosInicio[i];
        return QString(reinterpret_cast<const QChar*>(FTextos.data() + desde),
                       qsizetype(FTextosInicio[i + 1] - desde));
    }

    /// Every record at the sheet's own level, after its BOF up to its EOF (the substreams of
    /// embedded charts left out); `alRegistro` returns false to stop.
    template <class F> void RecorrerRegistros(const THoja& hoja, F&& alRegistro) const {
        int nivel = 0;
        for (size_t p = hoja.inicio;;) {
            if (p >= FFlujo.size())
                Danado(QString::fromUtf8("la hoja \"%1\" no tiene fin").arg(hoja.nombre));
            const TRegistro r = Registro(p);
            p = r.Siguiente();
            if (r.tipo == kBOF) {
                ++nivel;
            } else if (r.tipo == kEOF) {
                if (--nivel == 0)
                    return;
            } else if (nivel == 1 && !alRegistro(r)) {
                return;
            }
        }
    }

    /// The row of a cell or ROW record, its length checked first.
    int64_t FilaDe(const THoja& hoja, const TRegistro& r) const {
        if (r.largo < LargoMinimo(r.tipo))
            Danado(QString::fromUtf8("hoja \"%1\": un registro %2 es demasiado corto")
                       .arg(hoja.nombre)
                       .arg(r.tipo, 4, 16, QLatin1Char('0')));
        const int64_t fila = U16(FFlujo, r.datos);
        if (fila >= FLimites.maxFilas)
            Excede(QString::fromUtf8("la hoja \"%1\" pasa de %2 filas")
                       .arg(hoja.nombre)
                       .arg(FLimites.maxFilas));
        return fila;
    }

    TExploracion Explorar(size_t i) const {
        const THoja& hoja = FHojas[i];
        TExploracion e;
        int64_t ultima = -1;
        RecorrerRegistros(hoja, [&](const TRegistro& r) {
            const bool celda = EsCelda(r.tipo);
            if (!celda && r.tipo != kROW)
                return true;
            const int64_t fila = FilaDe(hoja, r);
            e.filas = std::max(e.filas, fila + 1);
            if (celda) {
                if (fila < ultima)
                    e.ordenada = false;
                ultima = fila;
                ++e.celdas;
            }
            return true;
        });
        return e;
    }

    void Recorrer(size_t i, const std::function<bool(TFilaLibro&)>& alFila) {
        const THoja& hoja = FHojas[i];
        const TExploracion e = Explorar(i);
        TFilaLibro fila;
        int64_t actual = 0; // the 1-based row being gathered in `fila`, 0 before the first
        int64_t celdas = 0;
        bool parar = false;
        // Hands out the row gathered so far and the empty rows after it, up to `hasta`.
        auto Entregar = [&](int64_t hasta) {
            if (actual > 0) {
                fila.numero = actual;
                if (!alFila(fila))
                    return false;
            }
            for (int64_t n = actual + 1; n < hasta; ++n) {
                fila.numero = n;
                fila.celdas.clear();
                if (!alFila(fila))
                    return false;
            }
            return true;
        };
        auto AlRegistro = [&](const TRegistro& r) {
            const int64_t n = int64_t(U16(FFlujo, r.datos)) + 1;
            if (n != actual) {
                if (!Entregar(n)) {
                    parar = true;
                    return false;
                }
                actual = n;
                fila.celdas.clear();
            }
            Celda(hoja, r, fila, celdas);
            return true;
        };
        if (e.ordenada) {
            RecorrerRegistros(
                hoja, [&](const TRegistro& r) { return !EsCelda(r.tipo) || AlRegistro(r); });
        } else {
            // Cells out of row order: their records are put in row order (keeping their order
            // within a row) by a count per row, then decoded.
            std::vector<size_t> desde(size_t(e.filas) + 1, 0);
            RecorrerRegistros(hoja, [&](const TRegistro& r) {
                if (EsCelda(r.tipo))
                    ++desde[size_t(U16(FFlujo, r.datos)) + 1];
                return true;
            });
            for (size_t k = 1; k < desde.size(); ++k)
                desde[k] += desde[k - 1];
            std::vector<size_t> orden(size_t(e.celdas));
            RecorrerRegistros(hoja, [&](const TRegistro& r) {
                if (EsCelda(r.tipo))
                    orden[desde[U16(FFlujo, r.datos)]++] = r.datos - 4;
                return true;
            });
            for (size_t p : orden)
                if (!AlRegistro(Registro(p)))
                    break;
        }
        if (!parar)
            Entregar(e.filas + 1);
    }

    /// Puts the text of one cell into the row; empty texts leave the row as it is.
    void Poner(const THoja& hoja, TFilaLibro& fila, int64_t& celdas, int columna,
               QString texto) const {
        if (texto.isEmpty())
            return;
        if (++celdas > FLimites.maxCeldas)
            Excede(QString::fromUtf8("más de %1 celdas en la hoja \"%2\"")
                       .arg(FLimites.maxCeldas)
                       .arg(hoja.nombre));
        if (fila.celdas.size() <= size_t(columna))
            fila.celdas.resize(size_t(columna) + 1);
        fila.celdas[size_t(columna)] = std::move(texto);
    }

    void Columna(const THoja& hoja, int64_t fila, int columna) const {
        if (columna >= kColumnasFormato || columna >= FLimites.maxColumnas)
            Danado(QString::fromUtf8("hoja \"%1\": una celda de la fila %2 está en la columna "
                                     "%3, fuera de las %4 del formato")
                       .arg(hoja.nombre)
                       .arg(fila + 1)
                       .arg(columna + 1)
                       .arg(std::min(kColumnasFormato, FLimites.maxColumnas)));
    }

    QString Numero(double valor, uint16_t xf) const {
        return TextoValorLibro(valor, xf < FClaseXf.size() ? FClaseXf[xf] : TClaseFormato::Numero,
                               F1904);
    }

    /// A text of a cell that starts at `pos` with its two-byte length; in BIFF8 it may go on in
    /// CONTINUE records.
    QString TextoCelda(const THoja& hoja, int64_t fila, int columna, size_t pos, size_t fin) const {
        const QString donde =
            QString::fromUtf8("hoja %1, celda %2").arg(hoja.nombre, NombreCelda(fila, columna));
        try {
            TLectorContinuo l(FFlujo, pos, fin);
            const uint32_t cch = l.U16();
            if (cch > kMaxCaracteres)
                TextoLargo(donde);
            if (!FBiff8) {
                if (l.Restan() < cch)
                    throw TFaltanDatos{QString::fromUtf8("el texto pasa de su registro")};
                return Ansi(FFlujo.data() + l.Posicion(), cch);
            }
            std::vector<char16_t> caracteres;
            caracteres.reserve(std::min<size_t>(cch, FFlujo.size() - pos));
            const uint8_t opciones = cch > 0 ? l.U8() : 0;
            l.Caracteres(cch, (opciones & 0x01) != 0, caracteres);
            return QString(reinterpret_cast<const QChar*>(caracteres.data()),
                           qsizetype(caracteres.size()));
        } catch (const TFaltanDatos& f) {
            Danado(QString::fromUtf8("%1: %2").arg(donde, f.razon));
        }
    }

    /// The text a formula with a string result left in the STRING record after it (shared
    /// and array formulas may come between); empty when it is not there.
    QString TextoFormula(const THoja& hoja, int64_t fila, int columna, const TRegistro& f) const {
        for (size_t p = f.Siguiente(); p < FFlujo.size();) {
            const TRegistro r = Registro(p);
            if (r.tipo == kSTRING)
                return TextoCelda(hoja, fila, columna, r.datos, r.Siguiente());
            if (r.tipo != kSHRFMLA && r.tipo != kARRAY && r.tipo != kTABLE && r.tipo != kCONTINUE)
                break;
            p = r.Siguiente();
        }
        return QString();
    }

    void Celda(const THoja& hoja, const TRegistro& r, TFilaLibro& fila, int64_t& celdas) const {
        const size_t d = r.datos;
        const int64_t f = FilaDe(hoja, r);
        const int columna = U16(FFlujo, d + 2);
        if (r.tipo == kMULRK || r.tipo == kMULBLANK) {
            // A run of cells of one row: the first column, one entry per cell, the last column.
            const uint32_t ancho = r.tipo == kMULRK ? 6 : 2;
            const int ultima = U16(FFlujo, r.Siguiente() - 2);
            if ((r.largo - 6) % ancho != 0 || ultima < columna ||
                uint32_t(ultima - columna + 1) != (r.largo - 6) / ancho)
                Danado(QString::fromUtf8("hoja \"%1\": las columnas de un registro de varias "
                                         "celdas no cuadran con su largo (fila %2)")
                           .arg(hoja.nombre)
                           .arg(f + 1));
            Columna(hoja, f, ultima);
            if (r.tipo == kMULRK)
                for (int c = columna; c <= ultima; ++c) {
                    const size_t e = d + 4 + size_t(c - columna) * 6;
                    Poner(hoja, fila, celdas, c,
                          Numero(NumeroRK(U32(FFlujo, e + 2)), U16(FFlujo, e)));
                }
            return;
        }
        Columna(hoja, f, columna);
        const uint16_t xf = U16(FFlujo, d + 4);
        switch (r.tipo) {
        case kLABELSST: {
            if (!FBiff8)
                return;
            const uint32_t i = U32(FFlujo, d + 6);
            if (size_t(i) + 1 >= FTextosInicio.size())
                Danado(QString::fromUtf8("hoja \"%1\": la celda %2 nombra el texto compartido "
                                         "%3, que no existe")
                           .arg(hoja.nombre, NombreCelda(f, columna))
                           .arg(i));
            Poner(hoja, fila, celdas, columna, TextoCompartido(i));
            return;
        }
        case kLABEL:
        case kRSTRING:
            Poner(hoja, fila, celdas, columna, TextoCelda(hoja, f, columna, d + 6, r.Siguiente()));
            return;
        case kNUMBER:
            Poner(hoja, fila, celdas, columna, Numero(F64(FFlujo, d + 6), xf));
            return;
        case kRK:
            Poner(hoja, fila, celdas, columna, Numero(NumeroRK(U32(FFlujo, d + 6)), xf));
            return;
        case kBOOLERR: {
            const uint8_t valor = uint8_t(FFlujo[d + 6]);
            const bool error = FFlujo[d + 7] != 0;
            Poner(hoja, fila, celdas, columna,
                  error ? TextoError(valor)
                        : (valor ? QStringLiteral("True") : QStringLiteral("False")));
            return;
        }
        case kFORMULA: {
            // The cached result: a double, or a kind in its first byte when the last two are
            // 0xFFFF (0 a string in the next STRING record, 1 a Boolean, 2 an error, 3 empty).
            if (U16(FFlujo, d + 12) != 0xFFFF) {
                Poner(hoja, fila, celdas, columna, Numero(F64(FFlujo, d + 6), xf));
                return;
            }
            const uint8_t valor = uint8_t(FFlujo[d + 8]);
            switch (uint8_t(FFlujo[d + 6])) {
            case 0:
                Poner(hoja, fila, celdas, columna, TextoFormula(hoja, f, columna, r));
                return;
            case 1:
                Poner(hoja, fila, celdas, columna,
                      valor ? QStringLiteral("True") : QStringLiteral("False"));
                return;
            case 2:
                Poner(hoja, fila, celdas, columna, TextoError(valor));
                return;
            default:
                return;
            }
        }
        default: // BLANK: a cell with a style and no value
            return;
        }
    }

    TLimitesLibro FLimites;
    std::string FFlujo;
    bool FBiff8 = false;
    bool F1904 = false;
    uint16_t FCodigo = 1252;
    std::vector<TClaseFormato> FClaseXf;
    std::vector<THoja> FHojas;
    size_t FPosTextos = 0; ///< the SST record, 0 when there is none
    bool FTextosLeidos = false;
    std::vector<char16_t> FTextos;
    std::vector<size_t> FTextosInicio;
};

} // namespace

std::unique_ptr<TLibroExcel> AbrirLibroXls(const QString& ruta, const TLimitesLibro& limites) {
    return std::make_unique<TLibroXls>(ruta, limites);
}

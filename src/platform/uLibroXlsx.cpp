// The ".xlsx" reader: the package (a zip file) through libzip, the small parts (package and
// workbook relationships, workbook, styles) through pugixml, and the shared strings and the
// worksheets through the pull parser, so a sheet is never held whole.
#include "platform/uLibroExcel.h"
#include "platform/uXmlFlujo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

QString Archivo(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

[[noreturn]] void Danado(const QString& ruta, const QString& razon) {
    throw ELibroError(QString::fromUtf8("El archivo \"%1\" no es un libro de Microsoft Excel "
                                        "válido o está dañado. Ábralo en Excel, guárdelo de "
                                        "nuevo e inténtelo otra vez. (%2)")
                          .arg(Archivo(ruta), razon));
}

[[noreturn]] void Excede(const QString& ruta, const QString& razon) {
    throw ELibroError(QString::fromUtf8("El libro \"%1\" pasa de lo que el programa puede leer: "
                                        "%2. Divida el libro en archivos más pequeños.")
                          .arg(Archivo(ruta), razon));
}

/// The letters of a 0-based column ("A", "Z", "AA", ... "XFD").
QString LetrasColumna(int columna) {
    QString r;
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        r.prepend(QChar(u'A' + (n - 1) % 26));
    return r;
}

[[noreturn]] void CeldaLarga(const QString& ruta, const QString& hoja, int columna, int64_t fila,
                             int max) {
    throw ELibroError(QString::fromUtf8("El libro \"%1\" tiene en la hoja %2, celda %3%4, un "
                                        "texto de más de %5 caracteres, más de lo que cabe en "
                                        "una celda. Acorte ese texto en Excel, guarde el libro "
                                        "e inténtelo otra vez.")
                          .arg(Archivo(ruta), hoja, LetrasColumna(columna), QString::number(fila),
                               QLocale(QLocale::Spanish, QLocale::Mexico).toString(max)));
}

/// A shared string that passed the characters of a cell; raised when a cell uses it.
struct TTextoLargo {};

/// Whether the end of `t`, from `i`, is the start of a written form cut short: completed with
/// the rest of some form, it would be one.
bool ComienzoForma(std::string_view t, size_t i) {
    if (i >= t.size() || t.size() - i >= 7)
        return false;
    std::string forma(t.substr(i));
    forma += std::string_view("_x0000_").substr(forma.size());
    return FormaEscritaLibro(forma, 0);
}

/// The characters of a written form: seven for the one it stands for.
constexpr int64_t kLargoForma = 7;

/// UTF-8 text `bytes` with its written forms read from left to right, each in place of the code
/// unit it stands for (two forms in a row may make one character of two units).
QString SinFormas(std::string_view bytes) {
    if (bytes.find("_x") == std::string_view::npos)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString r;
    r.reserve(qsizetype(bytes.size()));
    size_t desde = 0;
    for (size_t i = 0; i < bytes.size();) {
        if (!FormaEscritaLibro(bytes, i)) {
            ++i;
            continue;
        }
        r += QString::fromUtf8(bytes.data() + desde, qsizetype(i - desde));
        unsigned unidad = 0;
        std::from_chars(bytes.data() + i + 2, bytes.data() + i + 6, unidad, 16);
        r += QChar(char16_t(unidad));
        i += kLargoForma;
        desde = i;
    }
    r += QString::fromUtf8(bytes.data() + desde, qsizetype(bytes.size() - desde));
    return r;
}

/// The text of one cell or shared string, gathered from its text events, with no more kept than
/// a cell can hold: a piece that takes the whole past `max` characters (UTF-16 code units, as a
/// cell counts them, a written form "_xHHHH_" as the one it stands for) is refused and what was
/// gathered is dropped.
class TTextoAcotado {
public:
    explicit TTextoAcotado(int max) : FMax(max) {}

    void Limpiar() {
        FBytes.clear();
        FUnidades = 0;
        FFormas = 0;
        FMirado = 0;
        FLargo = false;
    }
    /// False once the text has passed the limit.
    bool Agregar(std::string_view pieza) {
        if (FLargo)
            return false;
        int64_t unidades = 0;
        for (const char c : pieza) {
            const auto b = static_cast<unsigned char>(c);
            // A lead byte starts a character; a four-byte one takes two code units.
            unidades += int64_t((b & 0xC0) != 0x80) + int64_t(b >= 0xF0);
        }
        FUnidades += unidades;
        // Even were the piece all written forms, the text would pass the limit.
        const int64_t formasPosibles = FFormas + int64_t(pieza.size()) / kLargoForma + 1;
        if (FUnidades - (kLargoForma - 1) * formasPosibles > FMax ||
            int64_t(FBytes.size() + pieza.size()) >
                3 * int64_t(FMax) + (kLargoForma - 3) * formasPosibles)
            return Demasiado();
        FBytes.append(pieza);
        // The forms whole so far, read from left to right as SinFormas reads them; one cut at
        // the end of the piece is looked at again with the next.
        size_t i = FMirado;
        while (i + kLargoForma <= FBytes.size()) {
            if (FormaEscritaLibro(FBytes, i)) {
                ++FFormas;
                i += kLargoForma;
            } else {
                ++i;
            }
        }
        FMirado = i;
        // No valid UTF-8 text of `max` code units takes more than three bytes for each, and a
        // form takes seven bytes for one; the bytes not looked at yet may begin a form.
        int64_t abierta = 0;
        for (size_t k = FMirado; k < FBytes.size(); ++k)
            if (ComienzoForma(FBytes, k)) {
                abierta = int64_t(FBytes.size() - k) - 1;
                break;
            }
        if (FUnidades - (kLargoForma - 1) * FFormas - abierta > FMax ||
            int64_t(FBytes.size()) - abierta > 3 * int64_t(FMax) + (kLargoForma - 3) * FFormas)
            return Demasiado();
        return true;
    }
    bool Largo() const { return FLargo; }
    /// The text as the part writes it, with its written forms.
    const std::string& Bytes() const { return FBytes; }

private:
    bool Demasiado() {
        FLargo = true;
        FBytes.clear();
        return false;
    }

    int FMax;
    std::string FBytes;
    int64_t FUnidades = 0;
    int64_t FFormas = 0;
    size_t FMirado = 0; ///< where the search for forms goes on
    bool FLargo = false;
};

/// Whether UTF-8 text `bytes` decodes to more than `max` UTF-16 code units. Each unit takes at
/// least one byte (an invalid byte decodes to one replacement character), so a text of no more
/// than `max` bytes is not decoded to be measured.
bool MasCaracteres(const std::string& bytes, int max) {
    return bytes.size() > size_t(max) &&
           QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).size() > max;
}

/// The shared strings of a workbook: one block of UTF-8, each string after its length in bytes
/// (seven bits a byte, the high bit saying another follows: one byte for most texts), and where
/// every 16th one starts: some 1.3 bytes a string beside its own bytes (a string of its own would
/// take some sixty, an end offset four, and UTF-16 twice the bytes of most texts).
class TTextosCompartidos {
public:
    /// Room set aside once, so that the block does not move while it grows (pages never written
    /// take no memory).
    void ReservarBytes(uint64_t bytes) {
        FBloque.reserve(size_t(std::min<uint64_t>(bytes, UINT32_MAX)));
    }
    size_t Cantidad() const { return FCantidad; }
    /// Adds the next string; false when the block would pass 4 GB.
    bool Agregar(std::string_view texto) {
        if (uint64_t(FBloque.size()) + texto.size() + 5 > UINT32_MAX)
            return false;
        if (FCantidad % kSalto == 0)
            FInicios.push_back(uint32_t(FBloque.size()));
        size_t n = texto.size();
        for (; n >= 0x80; n >>= 7)
            FBloque += char(0x80 | (n & 0x7F));
        FBloque += char(n);
        FBloque.append(texto);
        ++FCantidad;
        return true;
    }
    /// The bytes of string `i` (< Cantidad()).
    std::string_view Texto(size_t i) const {
        size_t p = FInicios[i / kSalto];
        for (size_t k = i % kSalto;; --k) {
            size_t n = 0;
            for (int d = 0;; d += 7) {
                const auto b = static_cast<unsigned char>(FBloque[p++]);
                n |= size_t(b & 0x7F) << d;
                if (b < 0x80)
                    break;
            }
            if (k == 0)
                return std::string_view(FBloque).substr(p, n);
            p += n;
        }
    }

private:
    static constexpr size_t kSalto = 16;
    std::string FBloque;
    std::vector<uint32_t> FInicios;
    size_t FCantidad = 0;
};

/// The start of a value from the file, short enough for a message.
QString Recorte(const std::string& valor) {
    QString r = QString::fromUtf8(valor.data(), qsizetype(std::min<size_t>(valor.size(), 40)));
    return valor.size() > 40 ? r + QStringLiteral("...") : r;
}

bool TerminaEn(std::string_view s, std::string_view fin) {
    return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

/// The folder of a part name ("xl/workbook.xml" gives "xl/").
std::string Carpeta(const std::string& parte) {
    const size_t p = parte.rfind('/');
    return p == std::string::npos ? std::string() : parte.substr(0, p + 1);
}

/// A relationship target resolved against the folder of its source part.
std::string Resolver(const std::string& carpeta, std::string destino) {
    std::string ruta =
        !destino.empty() && destino[0] == '/' ? destino.substr(1) : carpeta + destino;
    std::vector<std::string> partes;
    size_t i = 0;
    while (i <= ruta.size()) {
        size_t j = ruta.find('/', i);
        if (j == std::string::npos)
            j = ruta.size();
        const std::string p = ruta.substr(i, j - i);
        if (p == "..") {
            if (!partes.empty())
                partes.pop_back();
        } else if (!p.empty() && p != ".") {
            partes.push_back(p);
        }
        i = j + 1;
    }
    std::string r;
    for (const std::string& p : partes)
        r += (r.empty() ? "" : "/") + p;
    return r;
}

/// Column (0-based) and row (1-based) of a reference like "AB12"; false when it is not one.
bool Referencia(std::string_view ref, int& columna, int64_t& fila, int maxColumnas) {
    size_t i = 0;
    int64_t col = 0;
    while (i < ref.size() &&
           ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        col = col * 26 + ((ref[i] | 0x20) - 'a' + 1);
        if (col > maxColumnas)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    int64_t f = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9')
            return false;
        f = f * 10 + (ref[i] - '0');
        if (f > (int64_t(1) << 40))
            return false;
    }
    columna = int(col - 1);
    fila = f;
    return true;
}

class TZip {
public:
    TZip(const QString& ruta, const TLimitesLibro& limites) : FRuta(ruta), FLimites(limites) {
        int error = 0;
        FZip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
        if (!FZip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            const QString razon = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_NOENT)
                throw ELibroError(QString::fromUtf8("No se pudo abrir el libro \"%1\": %2. "
                                                    "Revise que exista y que pueda leerlo.")
                                      .arg(Archivo(ruta), razon));
            Danado(ruta, razon);
        }
        FTamanoArchivo = uint64_t(std::max<qint64>(QFileInfo(ruta).size(), 0));
    }
    ~TZip() {
        if (FZip)
            zip_discard(FZip);
    }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    bool Existe(const std::string& nombre) const {
        return zip_name_locate(FZip, nombre.c_str(), ZIP_FL_NOCASE) >= 0;
    }

    /// An open entry, read in chunks. Its size is checked against the limits twice: before
    /// anything is inflated, by what the zip directory says, and after every chunk, by the bytes
    /// actually inflated, so that a directory that understates a part costs no more than one
    /// chunk past what it said.
    class TEntrada {
    public:
        TEntrada(TZip& zip, const std::string& nombre, uint64_t max) : FZip(zip), FMax(max) {
            const zip_int64_t idx = zip_name_locate(zip.FZip, nombre.c_str(), ZIP_FL_NOCASE);
            if (idx < 0)
                Danado(zip.FRuta, QString::fromUtf8("falta la parte %1").arg(nombre.c_str()));
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(zip.FZip, zip_uint64_t(idx), 0, &st) != 0)
                Danado(zip.FRuta, QString::fromUtf8(zip_strerror(zip.FZip)));
            FNombre = nombre;
            // The compressed bytes cannot be more than the file holds, whatever the directory
            // says: the ratio is taken against the smaller of the two.
            FComprimido = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : UINT64_MAX;
            if (zip.FTamanoArchivo > 0)
                FComprimido = std::min(FComprimido, zip.FTamanoArchivo);
            FComprimido = std::max<uint64_t>(FComprimido, 1);
            if (st.valid & ZIP_STAT_SIZE) {
                FDeclarado = st.size;
                Comprobar(st.size);
            }
            FArchivo = zip_fopen_index(zip.FZip, zip_uint64_t(idx), 0);
            if (!FArchivo)
                Danado(zip.FRuta, QString::fromUtf8(zip_strerror(zip.FZip)));
        }
        ~TEntrada() {
            if (FArchivo)
                zip_fclose(FArchivo);
        }
        TEntrada(const TEntrada&) = delete;
        TEntrada& operator=(const TEntrada&) = delete;

        size_t Leer(char* destino, size_t max) {
            const zip_int64_t n = zip_fread(FArchivo, destino, max);
            if (n < 0)
                Danado(FZip.FRuta, QString::fromUtf8(zip_file_strerror(FArchivo)));
            FLeidos += uint64_t(n);
            if (FLeidos > FDeclarado)
                Danado(FZip.FRuta, QString::fromUtf8("la parte %1 tiene más datos de los que "
                                                     "dice el índice del archivo")
                                       .arg(FNombre.c_str()));
            Comprobar(FLeidos);
            return size_t(n);
        }
        /// The uncompressed size the zip directory gives, within the cap; 0 when it gives none.
        uint64_t Declarado() const { return FDeclarado == UINT64_MAX ? 0 : FDeclarado; }

    private:
        /// Refuses a part of `tamano` uncompressed bytes that passes the size cap or the ratio.
        void Comprobar(uint64_t tamano) const {
            const TLimitesLibro& lim = FZip.FLimites;
            if (tamano > FMax)
                Excede(FZip.FRuta, QString::fromUtf8("la parte %1 pasa de %2 MB sin comprimir")
                                       .arg(FNombre.c_str())
                                       .arg(FMax >> 20));
            if (tamano > lim.minRazon && tamano / FComprimido > lim.maxRazon)
                Excede(FZip.FRuta, QString::fromUtf8("la parte %1 está comprimida más de %2 veces")
                                       .arg(FNombre.c_str())
                                       .arg(lim.maxRazon));
        }

        TZip& FZip;
        uint64_t FMax;
        uint64_t FDeclarado = UINT64_MAX;
        uint64_t FComprimido = 1;
        uint64_t FLeidos = 0;
        zip_file_t* FArchivo = nullptr;
        std::string FNombre;
    };

    /// A small part as a tree. The tree takes far more memory than the text when the text is
    /// mostly tags, so the part is refused, while it is read, as soon as what parsing it could
    /// take passes the cap on a part: the text and pugixml's copy of it, two nodes for each tag
    /// (the element and the text after it) and an attribute for each '='.
    void Documento(const std::string& nombre, pugi::xml_document& doc) {
        constexpr uint64_t kNodo = 2 * 8 * sizeof(void*);
        constexpr uint64_t kAtributo = 5 * sizeof(void*);
        TEntrada e(*this, nombre, FLimites.maxParte);
        std::string texto;
        uint64_t memoria = 0;
        char bloque[65536];
        for (;;) {
            const size_t n = e.Leer(bloque, sizeof bloque);
            if (n == 0)
                break;
            memoria += 2 * uint64_t(n) + kNodo * uint64_t(std::count(bloque, bloque + n, '<')) +
                       kAtributo * uint64_t(std::count(bloque, bloque + n, '='));
            if (memoria > FLimites.maxParte)
                Excede(FRuta, QString::fromUtf8("la parte %1 tiene más etiquetas de las que el "
                                                "programa puede leer en ella")
                                  .arg(nombre.c_str()));
            texto.append(bloque, n);
        }
        const pugi::xml_parse_result r =
            doc.load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!r)
            Danado(FRuta, QString::fromUtf8("%1: %2").arg(nombre.c_str(), r.description()));
    }

    const QString& Ruta() const { return FRuta; }
    const TLimitesLibro& Limites() const { return FLimites; }

private:
    zip_t* FZip = nullptr;
    QString FRuta;
    TLimitesLibro FLimites;
    uint64_t FTamanoArchivo = 0;
};

/// The local name of a pugixml node ("x:sheet" gives "sheet").
std::string_view Local(const pugi::xml_node& n) {
    std::string_view s = n.name();
    const size_t p = s.find(':');
    return p == std::string_view::npos ? s : s.substr(p + 1);
}

pugi::xml_node Hijo(const pugi::xml_node& n, std::string_view nombre) {
    for (pugi::xml_node h : n.children())
        if (Local(h) == nombre)
            return h;
    return {};
}

/// An attribute by local name ("r:id" answers to "id").
const char* Attr(const pugi::xml_node& n, std::string_view nombre) {
    for (pugi::xml_attribute a : n.attributes()) {
        std::string_view s = a.name();
        const size_t p = s.find(':');
        if ((p == std::string_view::npos ? s : s.substr(p + 1)) == nombre)
            return a.value();
    }
    return nullptr;
}

struct TRelacion {
    std::string tipo;
    std::string destino;
};

QHash<QString, TRelacion> Relaciones(TZip& zip, const std::string& parte) {
    QHash<QString, TRelacion> r;
    // An empty part stands for the package itself.
    const std::string carpeta = Carpeta(parte);
    const std::string nombre = parte.empty()
                                   ? std::string("_rels/.rels")
                                   : carpeta + "_rels/" + parte.substr(carpeta.size()) + ".rels";
    if (!zip.Existe(nombre))
        return r;
    pugi::xml_document doc;
    zip.Documento(nombre, doc);
    for (pugi::xml_node rel : Hijo(doc, "Relationships").children()) {
        if (Local(rel) != "Relationship")
            continue;
        const char* id = Attr(rel, "Id");
        const char* destino = Attr(rel, "Target");
        const char* modo = Attr(rel, "TargetMode");
        if (!id || !destino || (modo && std::strcmp(modo, "External") == 0))
            continue;
        r.insert(QString::fromUtf8(id),
                 {Attr(rel, "Type") ? Attr(rel, "Type") : "", Resolver(carpeta, destino)});
    }
    return r;
}

class TLibroXlsx : public TLibroExcel {
public:
    TLibroXlsx(const QString& ruta, const TLimitesLibro& limites)
        : TLibroExcel(ruta), FZip(ruta, limites) {
        // The workbook part, as the package's relationships name it.
        std::string libro = "xl/workbook.xml";
        for (const TRelacion& r : Relaciones(FZip, std::string()))
            if (TerminaEn(r.tipo, "/officeDocument"))
                libro = r.destino;
        if (!FZip.Existe(libro))
            Danado(ruta, QString::fromUtf8("no tiene la parte del libro"));
        pugi::xml_document doc;
        FZip.Documento(libro, doc);
        const pugi::xml_node wb = Hijo(doc, "workbook");
        if (!wb)
            Danado(ruta, QString::fromUtf8("la parte del libro no es un libro"));
        if (pugi::xml_node pr = Hijo(wb, "workbookPr")) {
            const char* d = Attr(pr, "date1904");
            F1904 = d && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0);
        }
        const QHash<QString, TRelacion> rels = Relaciones(FZip, libro);
        for (pugi::xml_node hoja : Hijo(wb, "sheets").children()) {
            if (Local(hoja) != "sheet")
                continue;
            const char* nombre = Attr(hoja, "name");
            const char* id = Attr(hoja, "id");
            if (!nombre || !id)
                continue;
            const auto it = rels.find(QString::fromUtf8(id));
            if (it == rels.end() || !TerminaEn(it->tipo, "/worksheet"))
                continue; // chart sheets and dialog sheets have no rows
            FHojas << QString::fromUtf8(nombre);
            FPartes.push_back(it->destino);
        }
        for (const TRelacion& r : rels) {
            if (TerminaEn(r.tipo, "/sharedStrings"))
                FTextosParte = r.destino;
            else if (TerminaEn(r.tipo, "/styles"))
                FEstilosParte = r.destino;
        }
        LeerEstilos();
    }

    QStringList Hojas() const override { return FHojas; }

    void LeerHoja(const QString& hoja, const std::function<bool(TFilaLibro&)>& alFila) override {
        const qsizetype i = FHojas.indexOf(hoja);
        if (i < 0)
            HojaInexistente(hoja);
        LeerTextos();
        try {
            Recorrer(hoja, FPartes[size_t(i)], alFila);
        } catch (const EXmlError& e) {
            Danado(Ruta(), QString::fromUtf8("hoja \"%1\": %2").arg(hoja, e.mensaje()));
        }
    }

    int64_t ContarFilas(const QString& hoja) override {
        const qsizetype i = FHojas.indexOf(hoja);
        if (i < 0)
            HojaInexistente(hoja);
        // Only the start tags of rows are looked for ("<row" or "<prefix:row" followed by a
        // blank, '>' or '/'); the cells are not parsed.
        TZip::TEntrada e(FZip, FPartes[size_t(i)], FZip.Limites().maxHoja);
        std::string buffer;
        std::vector<char> bloque(256 * 1024);
        int64_t n = 0;
        for (;;) {
            const size_t leidos = e.Leer(bloque.data(), bloque.size());
            if (leidos == 0)
                break;
            buffer.append(bloque.data(), leidos);
            size_t p = 0;
            const size_t limite = buffer.size() > 40 ? buffer.size() - 40 : 0;
            while (p < limite) {
                const char* lt =
                    static_cast<const char*>(std::memchr(buffer.data() + p, '<', limite - p));
                if (!lt) {
                    p = limite; // nothing up to the tail held back: it is not looked at again
                    break;
                }
                p = size_t(lt - buffer.data()) + 1;
                size_t q = p;
                while (q < p + 32 && q < buffer.size() &&
                       (std::isalnum((unsigned char)buffer[q]) || buffer[q] == '_' ||
                        buffer[q] == '-' || buffer[q] == '.'))
                    ++q;
                if (q < buffer.size() && buffer[q] == ':')
                    p = q + 1;
                if (buffer.compare(p, 3, "row") == 0) {
                    const char c = buffer[p + 3];
                    if (c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n')
                        ++n;
                }
            }
            buffer.erase(0, std::min(p, limite));
        }
        // The tail held back at the end of each chunk.
        for (size_t p = buffer.find('<'); p != std::string::npos; p = buffer.find('<', p + 1)) {
            size_t q = p + 1;
            while (q < buffer.size() && std::isalnum((unsigned char)buffer[q]))
                ++q;
            const size_t r = q < buffer.size() && buffer[q] == ':' ? q + 1 : p + 1;
            if (buffer.compare(r, 3, "row") == 0 && r + 3 < buffer.size() &&
                std::strchr(" >/\t\r\n", buffer[r + 3]))
                ++n;
        }
        return n;
    }

private:
    void LeerEstilos() {
        if (FEstilosParte.empty() || !FZip.Existe(FEstilosParte))
            return;
        pugi::xml_document doc;
        FZip.Documento(FEstilosParte, doc);
        const pugi::xml_node ss = Hijo(doc, "styleSheet");
        QHash<int, TClaseFormato> propios;
        for (pugi::xml_node f : Hijo(ss, "numFmts").children()) {
            const char* id = Attr(f, "numFmtId");
            const char* codigo = Attr(f, "formatCode");
            if (id && codigo)
                propios.insert(std::atoi(id), ClaseCodigoFormato(codigo));
        }
        for (pugi::xml_node xf : Hijo(ss, "cellXfs").children()) {
            if (Local(xf) != "xf")
                continue;
            const char* id = Attr(xf, "numFmtId");
            const int n = id ? std::atoi(id) : 0;
            FClaseEstilo.push_back(propios.contains(n) ? propios.value(n)
                                                       : ClaseFormatoIncorporado(n));
        }
    }

    /// The shared strings, read once (a string is the text of its runs; phonetic hints are not
    /// part of it). A string longer than a cell can hold is kept as a mark, refused when a cell
    /// uses it.
    void LeerTextos() {
        if (FTextosLeidos)
            return;
        FTextosLeidos = true;
        if (FTextosParte.empty() || !FZip.Existe(FTextosParte))
            return;
        const TLimitesLibro& lim = FZip.Limites();
        TZip::TEntrada e(FZip, FTextosParte, lim.maxParte);
        // Texts of any length: each cell and shared string keeps no more than a cell holds.
        TXmlFlujo x([&e](char* d, size_t n) { return e.Leer(d, n); }, size_t(8) << 20, SIZE_MAX);
        int profundidadFonetica = 0;
        bool enT = false;
        bool enSi = false;
        TTextoAcotado actual(lim.maxCaracteres);
        // The strings and their lengths take no more bytes than the part.
        FTextos.ReservarBytes(e.Declarado());
        try {
            for (;;) {
                const TXmlFlujo::TEvento ev = x.Siguiente();
                if (ev == TXmlFlujo::TEvento::FinDocumento)
                    break;
                if (ev == TXmlFlujo::TEvento::Inicio) {
                    const std::string_view n = x.Nombre();
                    if (n == "si") {
                        enSi = true;
                        actual.Limpiar();
                    } else if (n == "rPh") {
                        ++profundidadFonetica;
                    } else if (n == "t") {
                        enT = true;
                    }
                } else if (ev == TXmlFlujo::TEvento::Fin) {
                    const std::string_view n = x.Nombre();
                    if (n == "si" && enSi) {
                        enSi = false;
                        if (int64_t(FTextos.Cantidad()) >= lim.maxTextos)
                            Excede(Ruta(), QString::fromUtf8("más de %1 textos compartidos")
                                               .arg(lim.maxTextos));
                        // The text is kept with its written forms read.
                        std::string leido;
                        const std::string* bytes = &actual.Bytes();
                        if (!actual.Largo() && bytes->find("_x") != std::string::npos) {
                            leido = SinFormas(*bytes).toStdString();
                            bytes = &leido;
                        }
                        const bool largo =
                            actual.Largo() || MasCaracteres(*bytes, lim.maxCaracteres);
                        if (largo) {
                            FTextosLargos.resize(FTextos.Cantidad() + 1);
                            FTextosLargos[FTextos.Cantidad()] = true;
                        }
                        // A decoded text and its length take no more bytes than its markup in
                        // the part, and no more code units than bytes: with parts of up to 4 GB
                        // (the default cap is 512 MB) this is never reached.
                        if (!FTextos.Agregar(largo ? std::string_view() : *bytes))
                            Excede(Ruta(), QString::fromUtf8("los textos compartidos pasan de %1 "
                                                             "caracteres")
                                               .arg(UINT32_MAX));
                    } else if (n == "rPh") {
                        --profundidadFonetica;
                    } else if (n == "t") {
                        enT = false;
                    }
                } else if (enSi && enT && profundidadFonetica == 0) {
                    actual.Agregar(x.Texto());
                }
            }
        } catch (const EXmlError& ex) {
            Danado(Ruta(), QString::fromUtf8("textos compartidos: %1").arg(ex.mensaje()));
        }
    }

    void Recorrer(const QString& hoja, const std::string& parte,
                  const std::function<bool(TFilaLibro&)>& alFila) {
        const TLimitesLibro& lim = FZip.Limites();
        TZip::TEntrada e(FZip, parte, lim.maxHoja);
        // Texts of any length: each cell and shared string keeps no more than a cell holds.
        TXmlFlujo x([&e](char* d, size_t n) { return e.Leer(d, n); }, size_t(8) << 20, SIZE_MAX);

        TFilaLibro fila;
        bool enFila = false, enCelda = false, enValor = false, enTextoEnLinea = false;
        bool enT = false; // in a text element of an inline string: only its text is the string's
        int profundidadFonetica = 0;
        int64_t ultimaFila = 0;
        int64_t celdas = 0;
        int columna = -1;
        std::string tipo;
        int estilo = 0;
        TTextoAcotado valor(lim.maxCaracteres);
        TTextoAcotado enLinea(lim.maxCaracteres);
        const auto Larga = [&] {
            CeldaLarga(Ruta(), hoja, columna, fila.numero, lim.maxCaracteres);
        };

        for (;;) {
            const TXmlFlujo::TEvento ev = x.Siguiente();
            if (ev == TXmlFlujo::TEvento::FinDocumento)
                break;
            if (ev == TXmlFlujo::TEvento::Texto) {
                if (enValor) {
                    if (!valor.Agregar(x.Texto()))
                        Larga();
                } else if (enTextoEnLinea && enT && profundidadFonetica == 0) {
                    if (!enLinea.Agregar(x.Texto()))
                        Larga();
                }
                continue;
            }
            const std::string_view n = x.Nombre();
            if (ev == TXmlFlujo::TEvento::Inicio) {
                if (n == "row") {
                    const std::string* r = x.Atributo("r");
                    int64_t numero = r ? std::strtoll(r->c_str(), nullptr, 10) : ultimaFila + 1;
                    if (enCelda)
                        Danado(Ruta(), QString::fromUtf8("la fila %1 empieza dentro de una celda")
                                           .arg(numero));
                    if (numero <= ultimaFila || numero > lim.maxFilas)
                        Danado(Ruta(), QString::fromUtf8("número de fila %1 fuera de orden o "
                                                         "del límite")
                                           .arg(numero));
                    ultimaFila = numero;
                    fila.numero = numero;
                    fila.celdas.clear();
                    enFila = true;
                    columna = -1;
                } else if (n == "c" && enFila) {
                    const std::string* r = x.Atributo("r");
                    if (r) {
                        int64_t f = 0;
                        if (!Referencia(*r, columna, f, lim.maxColumnas))
                            Danado(Ruta(), QString::fromUtf8("referencia de celda \"%1\" no "
                                                             "válida")
                                               .arg(Recorte(*r)));
                    } else {
                        ++columna; // cells without a reference follow the previous one
                    }
                    if (columna >= lim.maxColumnas)
                        Danado(Ruta(),
                               QString::fromUtf8("más de %1 columnas").arg(lim.maxColumnas));
                    const std::string* t = x.Atributo("t");
                    tipo = t ? *t : std::string();
                    const std::string* s = x.Atributo("s");
                    estilo = s ? std::atoi(s->c_str()) : 0;
                    valor.Limpiar();
                    enLinea.Limpiar();
                    enCelda = true;
                } else if (enCelda && n == "v") {
                    enValor = true;
                } else if (enCelda && n == "is") {
                    enTextoEnLinea = true;
                } else if (enTextoEnLinea && n == "rPh") {
                    ++profundidadFonetica;
                } else if (enTextoEnLinea && n == "t") {
                    enT = true;
                }
            } else { // Fin
                if (n == "v") {
                    enValor = false;
                } else if (n == "rPh" && enTextoEnLinea) {
                    --profundidadFonetica;
                } else if (n == "t") {
                    enT = false;
                } else if (n == "is") {
                    enTextoEnLinea = false;
                } else if (n == "c" && enCelda) {
                    enCelda = false;
                    QString texto;
                    try {
                        texto = TextoCelda(tipo, estilo, valor.Bytes(), enLinea.Bytes());
                    } catch (const TTextoLargo&) {
                        Larga();
                    }
                    if (texto.size() > lim.maxCaracteres)
                        Larga();
                    if (!texto.isEmpty()) {
                        if (++celdas > lim.maxCeldas)
                            Excede(Ruta(), QString::fromUtf8("más de %1 celdas en una hoja")
                                               .arg(lim.maxCeldas));
                        if (fila.celdas.size() <= size_t(columna))
                            fila.celdas.resize(size_t(columna) + 1);
                        fila.celdas[size_t(columna)] = std::move(texto);
                    }
                } else if (n == "row" && enFila) {
                    enFila = false;
                    if (!alFila(fila))
                        return;
                }
            }
        }
    }

    QString TextoCelda(const std::string& tipo, int estilo, const std::string& valor,
                       const std::string& enLinea) const {
        if (tipo == "s") {
            char* fin = nullptr;
            const long long i = std::strtoll(valor.c_str(), &fin, 10);
            if (valor.empty() || *fin || i < 0 || size_t(i) >= FTextos.Cantidad())
                Danado(Ruta(), QString::fromUtf8("la celda nombra el texto compartido %1, que no "
                                                 "existe")
                                   .arg(Recorte(valor)));
            if (size_t(i) < FTextosLargos.size() && FTextosLargos[size_t(i)])
                throw TTextoLargo{};
            const std::string_view texto = FTextos.Texto(size_t(i));
            return QString::fromUtf8(texto.data(), qsizetype(texto.size()));
        }
        if (tipo == "inlineStr")
            return SinFormas(enLinea);
        if (tipo == "str")
            return SinFormas(valor);
        if (tipo == "e")
            return QString::fromUtf8(valor.data(), qsizetype(valor.size()));
        if (tipo == "b")
            return valor.empty()                        ? QString()
                   : (valor == "0" || valor == "false") ? QStringLiteral("False")
                                                        : QStringLiteral("True");
        if (tipo == "d") {
            // An ISO 8601 date, optionally with a time.
            const QString iso = QString::fromLatin1(valor.c_str());
            const QDateTime dt = QDateTime::fromString(iso.left(19), Qt::ISODate);
            if (dt.isValid())
                return dt.time() == QTime(0, 0)
                           ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                           : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso;
        }
        if (valor.empty())
            return QString();
        double numero = 0;
        const auto [fin, ec] = std::from_chars(valor.data(), valor.data() + valor.size(), numero);
        if (ec != std::errc() || fin != valor.data() + valor.size())
            return QString::fromUtf8(valor.data(), qsizetype(valor.size()));
        if (estilo >= 0 && size_t(estilo) < FClaseEstilo.size())
            return TextoValorLibro(numero, FClaseEstilo[size_t(estilo)], F1904);
        return TextoNumeroLibro(numero);
    }

    TZip FZip;
    QStringList FHojas;
    std::vector<std::string> FPartes;
    std::string FTextosParte;
    std::string FEstilosParte;
    std::vector<TClaseFormato> FClaseEstilo;
    /// The shared strings as the part gives them; a cell that names one decodes it then.
    TTextosCompartidos FTextos;
    std::vector<bool> FTextosLargos; ///< by index: the string passed the characters of a cell
    bool FTextosLeidos = false;
    bool F1904 = false;
};

} // namespace

std::unique_ptr<TLibroExcel> AbrirLibroXlsx(const QString& ruta, const TLimitesLibro& limites) {
    try {
        return std::make_unique<TLibroXlsx>(ruta, limites);
    } catch (const EXmlError& e) {
        Danado(ruta, e.mensaje());
    }
}

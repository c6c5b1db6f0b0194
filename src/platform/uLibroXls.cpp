// The ".xls" reader: the binary workbooks of Excel 5.0 to 2003 (BIFF5 and BIFF8 records) inside
// their compound file. The workbook stream is read into memory once (its size is bounded by the
// file's); the globals (sheets, number formats, cell styles, the date system) are read when the
// file is opened, the shared strings when a sheet is first read, and the cells of a sheet are
// decoded as its rows are handed out. What the file says of itself (dimensions, counts) is never
// used to size anything: only the records actually present are.
//
// This file opens the workbook and reads its globals, its shared strings and the records of a
// sheet; uLibroXlsCeldas.cpp decodes the cells, uRegistrosXls the records themselves.
#include "platform/uLibroXlsPrivado.h"

#include "platform/uArchivoCompuesto.h"
#include "platform/uTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace xls {

namespace {

/// Records looked at from a sheet's start for the mark of a dialog sheet.
constexpr int kRegistrosInicioHoja = 64;

QString Archivo(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

} // namespace

// The checks run in this order: the path is a file, its size fits maxParte, and it opens; only
// then is the compound file parsed, the workbook stream read, and last the globals. A failure at
// any step throws ELibroError, so a constructed object always has its stream and its sheet list.
TLibroXls::TLibroXls(const QString& ruta, const TLimitesLibro& limites)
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
        // This check is needed when neither name exists, because "Book" was picked without one.
        if (!compuesto.TieneFlujo(flujo))
            Danado(QString::fromUtf8("no tiene el flujo del libro (Workbook)"));
        FFlujo = compuesto.LeerFlujo(flujo);
    } catch (const EArchivoCompuesto& e) {
        Danado(e.mensaje());
    }
    LeerGlobales();
}

QStringList TLibroXls::Hojas() const {
    QStringList r;
    for (const THoja& h : FHojas)
        r << h.nombre;
    return r;
}

// Indice comes first, so an unknown name throws before the shared strings are read; they are read
// on the first call only.
void TLibroXls::LeerHoja(const QString& hoja, const std::function<bool(TFilaLibro&)>& alFila) {
    const size_t i = Indice(hoja);
    LeerTextos();
    Recorrer(i, alFila);
}

// Danado, Excede and TextoLargo always throw, and the code after each call relies on them not
// returning.
void TLibroXls::Danado(const QString& razon) const {
    throw ELibroError(QString::fromUtf8("El archivo \"%1\" no es un libro de Microsoft Excel "
                                        "97-2003 válido o está dañado. Ábralo en Excel, "
                                        "guárdelo de nuevo e inténtelo otra vez. (%2)")
                          .arg(Archivo(Ruta()), razon));
}

void TLibroXls::Excede(const QString& razon) const {
    throw ELibroError(QString::fromUtf8("El libro \"%1\" pasa de lo que el programa puede "
                                        "leer: %2. Divida el libro en archivos más "
                                        "pequeños.")
                          .arg(Archivo(Ruta()), razon));
}

void TLibroXls::TextoLargo(const QString& donde) const {
    throw ELibroError(QString::fromUtf8("El libro \"%1\" tiene un texto de más de 32.767 "
                                        "caracteres (%2), más de lo que cabe en una celda. "
                                        "Acorte ese texto en Excel e inténtelo otra vez.")
                          .arg(Archivo(Ruta()), donde));
}

// The first sheet with exactly this name wins; HojaInexistente throws, so the end of the method is
// never reached.
size_t TLibroXls::Indice(const QString& hoja) const {
    for (size_t i = 0; i < FHojas.size(); ++i)
        if (FHojas[i].nombre == hoja)
            return i;
    HojaInexistente(hoja);
}

TRegistro TLibroXls::Registro(size_t pos) const {
    // Written as a subtraction so that pos + 4 cannot overflow: with a 100-byte stream, a record
    // at 98 has 2 bytes left and is refused. Each record is a 16-bit type, a 16-bit length and
    // that many data bytes.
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

QString TLibroXls::Ansi(const char* p, size_t n) const {
    // The listed code pages go straight to Windows-1252. Any other is tried as "windows-N" (1251
    // as "windows-1251") and falls back to Windows-1252 when Qt has no such decoder.
    if (FCodigo != 1252 && FCodigo != 0 && FCodigo != 367 && FCodigo != 1200 && FCodigo != 32769) {
        QStringDecoder d(QStringLiteral("windows-%1").arg(FCodigo).toLatin1().constData());
        if (d.isValid())
            return d.decode(QByteArrayView(p, qsizetype(n)));
    }
    return DecodificarWindows1252(std::string_view(p, n));
}

std::optional<QString> TLibroXls::TextoCorto(size_t pos, size_t fin, bool largo1) const {
    // Returns nullopt whenever the length prefix or the characters would pass `fin`; `largo1`
    // picks a 1-byte or a 2-byte length.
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
    // In BIFF8 an option byte follows. With bit 0 set each character takes 2 bytes, so 3
    // characters take 6; otherwise each byte is taken as its own code unit.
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

void TLibroXls::LeerGlobales() {
    // Version 0x0600 marks BIFF8 and 0x0500 marks BIFF5, and the first record must open the global
    // part.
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
    // BOF and EOF records nest, and `nivel` counts them. Only level-1 records are the globals, and
    // the EOF that brings `nivel` to 0 ends the part.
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
        // A password-protected workbook is refused with its own message, not reported as damaged.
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
            // The format number comes first, then its code, with a 1-byte length in BIFF5 and a
            // 2-byte length in BIFF8; a code that runs past its record is skipped.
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
            // XF records are kept in order, so an XF's index is its place in this list; only the
            // format number at offset 2 is kept.
            formatoXf.push_back(U16(FFlujo, r.datos + 2));
            break;
        case kSST:
            // Only the first SST of a BIFF8 workbook is kept, by the start of its record. A value
            // of 0 can mean none, because the stream's BOF sits at 0.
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
            // Byte 5 gives the sheet's kind, offset 0 gives the stream position of its BOF, and
            // the name at offset 6 has a 1-byte length.
            hojas.emplace_back(*nombre, size_t(U32(FFlujo, r.datos)));
            break;
        }
        default:
            break;
        }
    }
    FClaseXf.reserve(formatoXf.size());
    for (uint16_t f : formatoXf)
        FClaseXf.push_back(formatos.contains(f) ? formatos.value(f) : ClaseFormatoIncorporado(f));
    // Sheets are checked only after the whole global part has been read, and the ones that are not
    // worksheets are dropped from the list.
    for (auto& [nombre, inicio] : hojas)
        if (EsHojaDeCalculo(nombre, inicio))
            FHojas.push_back({std::move(nombre), inicio});
}

bool TLibroXls::EsHojaDeCalculo(const QString& nombre, size_t inicio) const {
    if (inicio >= FFlujo.size())
        Danado(QString::fromUtf8("la hoja \"%1\" empieza fuera del flujo del libro").arg(nombre));
    const TRegistro bof = Registro(inicio);
    if (bof.tipo != kBOF || bof.largo < 4)
        Danado(QString::fromUtf8("la hoja \"%1\" no empieza donde el libro dice").arg(nombre));
    // The BOF's kind must be a worksheet; a sheet of any other kind is left out without an error.
    if (U16(FFlujo, bof.datos + 2) != kHojaDeCalculo)
        return false;
    size_t p = bof.Siguiente();
    // Looks at most kRegistrosInicioHoja records ahead for WSBOOL and stops at the first cell,
    // DIMENSIONS, BOF or EOF. A sheet whose WSBOOL has bit 0x10 set is left out, and a sheet with
    // no WSBOOL in that span is kept.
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

void TLibroXls::LeerTextos() {
    if (FTextosLeidos)
        return;
    FTextosLeidos = true;
    // FTextosInicio starts as {0}: text i spans FTextosInicio[i] up to FTextosInicio[i+1] in
    // FTextos, so with no SST there are no texts.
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
            // Option bit 0x08 adds a count of rich-text runs, bit 0x04 adds the size of the
            // phonetic data, and bit 0x01 marks wide characters.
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
        // A short table is reported with the 1-based number of the text it stopped at.
        Danado(QString::fromUtf8("la tabla de textos compartidos dice tener %1 textos y se "
                                 "acaba en el %2: %3")
                   .arg(unicos)
                   .arg(i + 1)
                   .arg(f.razon));
    }
}

QString TLibroXls::TextoCompartido(uint32_t i) const {
    // Expects i below the number of texts read and checks nothing itself. FTextos holds UTF-16
    // code units, which are viewed here as QChar.
    const size_t desde = FTextosInicio[i];
    return QString(reinterpret_cast<const QChar*>(FTextos.data() + desde),
                   qsizetype(FTextosInicio[i + 1] - desde));
}

template <class F> void TLibroXls::RecorrerRegistros(const THoja& hoja, F&& alRegistro) const {
    // Starts at 0 so that the sheet's own BOF makes level 1, and records inside nested BOF-EOF
    // blocks are not passed on. Returns at the matching EOF or when `alRegistro` returns false. A
    // sheet with no EOF before the end of the stream is damaged.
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

int64_t TLibroXls::FilaDe(const THoja& hoja, const TRegistro& r) const {
    // Checks the record's length for its kind before reading the 0-based row at its start. The
    // later passes of Recorrer read that row without a check and rely on this one.
    if (r.largo < LargoMinimo(r.tipo))
        Danado(QString::fromUtf8("hoja \"%1\": un registro %2 es demasiado corto")
                   .arg(hoja.nombre)
                   .arg(r.tipo, 4, 16, QLatin1Char('0')));
    const int64_t fila = U16(FFlujo, r.datos);
    // The row is 16 bits, so with the default of 1048576 this refuses rows only when maxFilas is
    // set lower.
    if (fila >= FLimites.maxFilas)
        Excede(QString::fromUtf8("la hoja \"%1\" pasa de %2 filas")
                   .arg(hoja.nombre)
                   .arg(FLimites.maxFilas));
    return fila;
}

TExploracion TLibroXls::Explorar(size_t i) const {
    const THoja& hoja = FHojas[i];
    TExploracion e;
    int64_t ultima = -1;
    // One pass gives three things. The row count comes from the highest row of any cell or ROW
    // record, so a ROW record of an empty row still counts. It also gives the cell count, and
    // whether the cells come in row order.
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

void TLibroXls::Recorrer(size_t i, const std::function<bool(TFilaLibro&)>& alFila) {
    const THoja& hoja = FHojas[i];
    const TExploracion e = Explorar(i);
    TFilaLibro fila;
    int64_t actual = 0; // the 1-based row being gathered in `fila`, 0 before the first
    int64_t celdas = 0;
    bool parar = false;
    // Hands out the row gathered so far and the empty rows after it, up to `hasta`.
    auto Entregar = [&](int64_t hasta) {
        // With nothing gathered yet (actual 0) and a first cell at row 3, no row is handed out
        // here, and rows 1 and 2 go out empty.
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
        // There is no length check here, because Explorar has already checked every cell record
        // through FilaDe.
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
        RecorrerRegistros(hoja,
                          [&](const TRegistro& r) { return !EsCelda(r.tipo) || AlRegistro(r); });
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
    // After a stop by the callback nothing more is handed out; otherwise the last row goes out,
    // followed by any empty rows up to the row count.
    if (!parar)
        Entregar(e.filas + 1);
}

} // namespace xls

// All the globals are read in the constructor, so a damaged file throws here rather than on the
// first sheet read.
std::unique_ptr<TLibroExcel> AbrirLibroXls(const QString& ruta, const TLimitesLibro& limites) {
    return std::make_unique<xls::TLibroXls>(ruta, limites);
}

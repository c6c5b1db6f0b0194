/*
 * Imports companies from a workbook sheet into the Empresas table. The workbook is opened first,
 * then a sheet, which reads only its header and names its columns; the mapping of importable
 * fields is then prepared and filled in with columns. Ejecutar checks the mapping, counts the rows
 * and reads the sheet again, converting each mapped cell and inserting one row per non-empty line
 * through a statement prepared for each set of assigned fields. Inserts are grouped in
 * transactions committed after FLoteFilas rows or FLoteMs milliseconds. Rows that fail conversion
 * or the table's constraints go to the error log and are left out; other failures end the run and
 * keep what was committed.
 */
#include "transfer/dImportar.h"

#include "common/uArchivosPrivados.h"
#include "data/dBase.h"
#include "data/uCamposEmpresa.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

namespace {

/// A cell that cannot go into its field: the reason, for the error log.
struct TRechazo {
    // Convertir's text alone; Ejecutar wraps it with the field name and the cell's value before
    // logging it.
    QString razon;
};

/// A time of day as the reader gives it ("hh:nn:ss", 24 hours, after a date "dd/mm/yyyy" when
/// the cell holds both) in the import's long time format "hh:nn:ss AMPM": 12 hours, "AM" or
/// "PM". Another text comes back as it is.
QString FormatoHora(const QString& v) {
    // An optional date with its trailing space, then an hour 00 to 23 and minutes and seconds 00
    // to 59; anything else, such as "24:00:00" or "9:05:00", does not match.
    static const QRegularExpression hora(
        QStringLiteral("^(\\d\\d/\\d\\d/\\d{4} )?([01]\\d|2[0-3]):([0-5]\\d):([0-5]\\d)$"));
    const QRegularExpressionMatch m = hora.match(v);
    if (!m.hasMatch())
        return v;
    const int h = m.captured(2).toInt();
    // Example: "00:30:00" gives "12:30:00 AM", "12:00:00" gives "12:00:00 PM" and "13:05:09" gives
    // "01:05:09 PM"; the date prefix, when present, is kept in front.
    return QString::asprintf("%s%02d:%s:%s %s", qPrintable(m.captured(1)),
                             h % 12 == 0 ? 12 : h % 12, qPrintable(m.captured(3)),
                             qPrintable(m.captured(4)), h < 12 ? "AM" : "PM");
}

/// The value of a cell for a field of the given kind; raises TRechazo.
TValorImportado Convertir(const TCampoEmpresa& campo, const QString& celda) {
    const QString v = celda.trimmed();
    // A blank cell, or the text "Null" with that exact case, becomes NULL for every kind of field,
    // before the kind is looked at.
    if (v.isEmpty() || v == QLatin1String("Null"))
        return std::monostate{};
    switch (campo.tipo) {
    case TTipoCampo::Entero: {
        // Commas only as thousands separators: between groups of three digits.
        static const QRegularExpression miles(
            QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
        QString n = v;
        if (n.contains(QLatin1Char(','))) {
            if (!miles.match(n).hasMatch())
                throw TRechazo{QString::fromUtf8("no es un número entero")};
            // Only after the grouping is validated are the commas dropped: "1,234,567" becomes
            // "1234567", while "12,34" is refused above.
            n.remove(QLatin1Char(','));
        }
        bool ok = false;
        const qlonglong entero = n.toLongLong(&ok);
        // Whole numbers are kept to the 32-bit range even though they are stored as int64_t;
        // "3000000000" fails here and again in the check below.
        if (ok && entero >= INT32_MIN && entero <= INT32_MAX)
            return int64_t(entero);
        const double d = n.toDouble(&ok); // "12.0" from a number cell
        // The double path takes only values with no fraction: "12.0" and "1,234.0" give 12 and
        // 1234, and "12.5" is refused.
        if (ok && d == double(int64_t(d)) && d >= INT32_MIN && d <= INT32_MAX)
            return int64_t(d);
        throw TRechazo{QString::fromUtf8("no es un número entero")};
    }
    case TTipoCampo::Booleano:
        // "True" or "False" with any case, or "1" or "0", stored as 1 or 0.
        if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
            return int64_t(1);
        if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
            return int64_t(0);
        throw TRechazo{QString::fromUtf8("no es True ni False")};
    // Every other kind of field keeps the trimmed text, with a time of day recast by FormatoHora.
    default:
        return FormatoHora(v);
    }
}

/// The column names of a header row: each text trimmed, an empty one "F<n>" (its 1-based
/// position), and one already taken (case ignored) followed by " (2)", " (3)"... the first
/// number that gives a name not taken yet. Linear: the names taken are kept in a hash set, and
/// each name remembers the next number to try, as every one below it is already taken.
QStringList NombresColumnas(const std::vector<QString>& celdas) {
    QStringList columnas;
    columnas.reserve(qsizetype(celdas.size()));
    QSet<QString> tomados;
    tomados.reserve(qsizetype(celdas.size()));
    QHash<QString, int> siguiente; // by upper-cased name
    for (size_t i = 0; i < celdas.size(); ++i) {
        QString nombre = celdas[i].trimmed();
        // i + 1 gives the 1-based position, so an empty third cell becomes "F3"; that name can
        // itself clash and get a suffix below.
        if (nombre.isEmpty())
            nombre = QStringLiteral("F%1").arg(i + 1);
        const QString clave = nombre.toUpper();
        if (!tomados.contains(clave)) {
            tomados.insert(clave);
            columnas << nombre;
            continue;
        }
        // A new key starts at 0 and is raised to 2; after a hit, n is left one past the number
        // used. Example: headers "A", "a", "A" give "A", "a (2)", "A (3)".
        int& n = siguiente[clave];
        n = std::max(n, 2);
        QString unico, claveUnico;
        for (;; ++n) {
            unico = QStringLiteral("%1 (%2)").arg(nombre, QString::number(n));
            claveUnico = unico.toUpper();
            if (!tomados.contains(claveUnico))
                break;
        }
        ++n;
        tomados.insert(claveUnico);
        columnas << unico;
    }
    return columnas;
}

QString Mensaje(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

/// The failure that ends a run, for the user: a database failure names the file and what to do,
/// with SQLite's text as the reason; the workbook reader's messages are already the user's.
QString MensajeEjecucion(const std::exception& e, const QString& base) {
    const auto* sql = dynamic_cast<const sqlite::ESQLiteError*>(&e);
    if (!sql)
        return Mensaje(e);
    // A busy or locked file gets its own message asking the user to close the other program; every
    // other SQLite failure is worded by TextoErrorBase.
    if (sql->code() == SQLITE_BUSY || sql->code() == SQLITE_LOCKED)
        return QString::fromUtf8("La base de datos \"%1\" está bloqueada: otro programa la tiene "
                                 "abierta y está escribiendo en ella. Cierre ese programa o "
                                 "espere a que termine, y vuelva a hacer clic en Importar.\r\n"
                                 "Motivo: %2")
            .arg(base, sql->mensaje());
    return TextoErrorBase(*sql, base);
}

} // namespace

// campo must be below 64, since it indexes the 64 values and a bit of the 64-bit mask; Limpiar
// clears only the mask, so old values stay in the array, and Ejecutar reads only those whose bit
// is set.
void TRegistroImportado::Set(int campo, TValorImportado valor) {
    FValores[size_t(campo)] = std::move(valor);
    FMascara |= uint64_t(1) << campo;
}

TdmImportar::TdmImportar(TdmBase& dm) : FDm(dm) {}

TdmImportar::~TdmImportar() = default;

const TEntorno& TdmImportar::Entorno() const {
    return FDm.Entorno();
}

// Once the previous workbook is closed, a failure leaves no workbook open and FArchivo empty.
bool TdmImportar::AbrirExcel(const QString& AArchivo) {
    CerrarExcel();
    FLibro = TLibroExcel::Abrir(AArchivo);
    if (FLibro)
        FArchivo = AArchivo;
    return FLibro != nullptr;
}

void TdmImportar::CerrarExcel() {
    FLibro.reset();
    FArchivo.clear();
    FHoja.clear();
    FColumnas.clear();
    FRecordCount = 0;
    FFilaEncabezado = 0;
}

bool TdmImportar::ObtenerHojasExcel(QStringList& AHojas) const {
    AHojas.clear();
    if (FLibro)
        AHojas = FLibro->Hojas();
    return !AHojas.isEmpty();
}

// The sheet state is cleared first, so a read that throws leaves no sheet open.
bool TdmImportar::AbrirHojaExcel(const QString& AHoja) {
    FHoja.clear();
    FColumnas.clear();
    FRecordCount = 0;
    FFilaEncabezado = 0;
    FFilasHastaEncabezado = 0;
    if (!FLibro)
        return false;
    QStringList columnas;
    int64_t encabezado = 0;
    int64_t filas = 0;
    // Returning false ends the reading at the first non-empty row; filas counts each row the
    // reader hands over up to and including the header, which CompletarConteo later subtracts.
    FLibro->LeerHoja(AHoja, [&](TFilaLibro& fila) {
        ++filas;
        if (fila.Vacia())
            return true;
        encabezado = fila.numero;
        columnas = NombresColumnas(fila.celdas);
        return false;
    });
    FHoja = AHoja;
    FColumnas = columnas;
    FFilaEncabezado = encabezado;
    // A sheet without a non-empty row leaves no columns and subtracts nothing from the count.
    FFilasHastaEncabezado = encabezado > 0 ? filas : 0;
    return true;
}

bool TdmImportar::ObtenerCamposHojaExcel(QStringList& AColumnas) const {
    AColumnas.clear();
    if (FHoja.isEmpty())
        return false;
    AColumnas = FColumnas;
    return !AColumnas.isEmpty();
}

int64_t TdmImportar::CompletarConteo() {
    FRecordCount = 0;
    if (!FLibro || FHoja.isEmpty())
        return 0;
    // Example: when ContarFilas gives 103 and 3 rows came up to the header, RecordCount is 100; it
    // is never negative.
    FRecordCount = std::max<int64_t>(FLibro->ContarFilas(FHoja) - FFilasHastaEncabezado, 0);
    return FRecordCount;
}

void TdmImportar::PrepararMapeo() {
    FMapeo.clear();
    // Index 0 is skipped; Campo keeps each field's position in CamposEmpresa, which Ejecutar uses
    // as the record slot and as the bit of the insert's mask.
    for (int i = 1; i < int(CamposEmpresa.size()); ++i) {
        const TCampoEmpresa& c = CamposEmpresa[size_t(i)];
        if (!c.importable)
            continue;
        TFilaMapeo f;
        f.CampoDirectorio = c.Nombre();
        f.CampoMostrar = c.Etiqueta();
        f.Campo = i;
        FMapeo.push_back(f);
    }
}

void TdmImportar::SetCampoExcel(int AFila, const QString& AColumna) {
    TFilaMapeo& f = FMapeo.at(size_t(AFila));
    f.CampoExcel = AColumna;
    f.Usar = !AColumna.isEmpty();
}

// The column is stored under the field's spelling, not the header's; IndiceColumna finds it again
// later because it ignores case.
void TdmImportar::RelacionarCampos() {
    for (size_t i = 0; i < FMapeo.size(); ++i)
        if (IndiceColumna(FMapeo[i].CampoDirectorio) >= 0)
            SetCampoExcel(int(i), FMapeo[i].CampoDirectorio);
}

int TdmImportar::IndiceColumna(const QString& ANombre) const {
    const QString buscado = ANombre.trimmed();
    // The first match wins; NombresColumnas makes the names differ even when case is ignored.
    for (int i = 0; i < FColumnas.size(); ++i)
        if (FColumnas[i].compare(buscado, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TdmImportar::ArchivoLog() const {
    // The workbook's name keeps its extension, so "Datos.xlsx" gives "Datos.xlsx.log"; the
    // documents path is put in front as returned.
    return FDm.RutaDocumentos() + QFileInfo(FArchivo).fileName() + QStringLiteral(".log");
}

std::vector<TdmImportar::TColumnaMapeada> TdmImportar::ColumnasMapeadas() const {
    if (!FLibro)
        throw EImportacion(QString::fromUtf8("Elija primero el libro de Microsoft Excel que desea "
                                             "importar."));
    if (FHoja.isEmpty())
        throw EImportacion(QString::fromUtf8("Elija la hoja del libro que desea importar."));
    std::vector<TColumnaMapeada> r;
    QStringList faltantes;
    // Missing columns are all gathered before throwing, so the user sees each of them in one
    // message; nothing has been written yet.
    for (const TFilaMapeo& f : FMapeo) {
        if (!f.Usar || f.CampoExcel.isEmpty())
            continue;
        const int col = IndiceColumna(f.CampoExcel);
        if (col < 0)
            faltantes << QString::fromUtf8("\"%1\" (para %2)").arg(f.CampoExcel, f.CampoMostrar);
        else
            r.push_back({f.Campo, col});
    }
    if (!faltantes.isEmpty())
        throw EImportacion(QString::fromUtf8("La hoja \"%1\" no tiene las columnas %2. Elija otra "
                                             "columna para esos campos o deje la columna vacía.")
                               .arg(FHoja, faltantes.join(QStringLiteral(", "))));
    if (r.empty())
        throw EImportacion(QString::fromUtf8("No hay columnas asignadas. Elija en la columna del "
                                             "libro al menos un campo que desee importar."));
    return r;
}

TResultadoImportacion TdmImportar::Ejecutar(const TAvance& AAvance) {
    const std::vector<TColumnaMapeada> columnas = ColumnasMapeadas();
    sqlite::Database& db = FDm.fdcMain();
    if (!db.isOpen())
        throw EImportacion(QString::fromUtf8("No hay una base de datos abierta."));

    TResultadoImportacion res;
    // The rows are counted again so the progress total matches the sheet being read.
    res.total = CompletarConteo();

    TArchivoPrivado log(ArchivoLog());
    log.EscribirLinea(
        QString::fromUtf8("Importación del libro \"%1\", hoja \"%2\", %3")
            .arg(FArchivo, FHoja,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));

    // One prepared statement per set of assigned fields, keyed by the record's mask, so rows with
    // the same fields reuse it for the whole run.
    std::unordered_map<uint64_t, sqlite::Statement> inserciones;
    auto Insercion = [&](uint64_t mascara) -> sqlite::Statement& {
        auto it = inserciones.find(mascara);
        if (it != inserciones.end())
            return it->second;
        std::string nombres, valores;
        int n = 0;
        // Fields are listed in CamposEmpresa order with numbered parameters, the order the binding
        // loop below walks. Example: bits 2 and 5 give "(name2, name5) values (?1, ?2)".
        for (int c = 1; c < int(CamposEmpresa.size()); ++c) {
            if (!((mascara >> c) & 1u))
                continue;
            nombres += (n ? ", " : "") + std::string(CamposEmpresa[size_t(c)].nombre);
            valores += (n ? ", ?" : "?") + std::to_string(n + 1);
            ++n;
        }
        const std::string sql =
            n ? "insert into Empresas (" + nombres + ") values (" + valores + ")"
              : std::string("insert into Empresas default values");
        return inserciones.emplace(mascara, db.prepare(sql)).first->second;
    };

    bool enTransaccion = false;
    int64_t pendientes = 0; // written in the open transaction
    auto Comenzar = [&] {
        // "begin immediate" takes SQLite's write lock at once, so a busy file fails here rather
        // than at the first insert.
        db.exec("begin immediate");
        enTransaccion = true;
    };
    // A commit that fails (another program reading the file keeps it from being written) leaves
    // the transaction open, to be tried again or rolled back.
    auto Confirmar = [&] {
        if (enTransaccion) {
            db.exec("commit");
            enTransaccion = false;
            pendientes = 0;
        }
    };

    // One record reused for every row; Limpiar resets it at the start of each row.
    TRegistroImportado registro;
    QElapsedTimer reloj;
    int enLote = 0;
    bool seguir = true;
    try {
        Comenzar();
        reloj.start();
        FLibro->LeerHoja(FHoja, [&](TFilaLibro& fila) {
            // The header and every row above it are skipped by their sheet row number.
            if (fila.numero <= FFilaEncabezado)
                return true;
            registro.Limpiar();
            bool vacia = true;
            try {
                for (const TColumnaMapeada& m : columnas) {
                    // A row shorter than the mapped column gives an empty cell, which converts to
                    // NULL.
                    const QString celda = size_t(m.columna) < fila.celdas.size()
                                              ? fila.celdas[size_t(m.columna)]
                                              : QString();
                    // Only the mapped columns count: a row with text only in unmapped columns is
                    // skipped as empty.
                    if (!celda.trimmed().isEmpty())
                        vacia = false;
                    try {
                        // Every mapped column is set, an empty one as NULL, so rows without a hook
                        // all share the same mask.
                        registro.Set(m.campo, Convertir(CamposEmpresa[size_t(m.campo)], celda));
                    } catch (TRechazo& r) {
                        // The reason becomes "campo <name>, valor "<cell>": <reason>" and the rest
                        // of the row is abandoned.
                        throw TRechazo{QString::fromUtf8("campo %1, valor \"%2\": %3")
                                           .arg(CamposEmpresa[size_t(m.campo)].Nombre(),
                                                celda.trimmed(), r.razon)};
                    }
                }
                if (vacia) {
                    ++res.vacias;
                    return true;
                }
                // The hook may change the record, even its fields, before the statement is chosen
                // by its mask.
                if (FAntesDeGuardar)
                    FAntesDeGuardar(registro);
                sqlite::Statement& st = Insercion(registro.Mascara());
                // The mask fixes the parameters, so each one is bound again below after the reset.
                st.reset();
                int p = 0;
                for (int c = 1; c < int(CamposEmpresa.size()); ++c) {
                    if (!registro.Asignado(c))
                        continue;
                    ++p;
                    const TValorImportado& v = registro.Valor(c);
                    if (const auto* e = std::get_if<int64_t>(&v))
                        st.bind(p, *e);
                    else if (const auto* t = std::get_if<QString>(&v))
                        st.bind(p, *t);
                    else
                        st.bind(p, nullptr);
                }
                try {
                    st.execute();
                } catch (const sqlite::ESQLiteError& e) {
                    // A row the table refuses is logged; a failure of the file ends the run.
                    if (e.code() != SQLITE_CONSTRAINT && e.code() != SQLITE_MISMATCH &&
                        e.code() != SQLITE_TOOBIG && e.code() != SQLITE_RANGE)
                        throw;
                    throw TRechazo{QString::fromUtf8("la base de datos no aceptó la fila: %1")
                                       .arg(Mensaje(e))};
                }
                // A row counts as copied only after the insert; pendientes tracks it until a
                // commit, so it can be taken off the count if that transaction is lost.
                ++res.copiadas;
                ++pendientes;
            } catch (TRechazo& r) {
                ++res.rechazadas;
                log.EscribirLinea(QString::fromUtf8("Fila %1: %2").arg(fila.numero).arg(r.razon));
            }
            // A commit comes after FLoteFilas rows or FLoteMs milliseconds, whichever is first:
            // with the defaults of 5000 rows and 1000 ms, a slow sheet commits about once a
            // second.
            if (++enLote >= FLoteFilas || reloj.elapsed() >= FLoteMs) {
                Confirmar();
                Comenzar();
                enLote = 0;
                reloj.restart();
            }
            // Progress is reported after each row; a false answer stops the reading, and the
            // Confirmar below still commits the rows read so far.
            if (AAvance && !AAvance(res.copiadas, res.total)) {
                seguir = false;
                return false;
            }
            return true;
        });
        Confirmar();
        res.completa = seguir;
        res.cancelada = !seguir;
    } catch (const std::exception& e) {
        // completa and cancelada stay false here, so the caller tells a failure by the error text.
        res.error = MensajeEjecucion(e, FDm.RutaBaseActiva());
        if (enTransaccion && !db.inTransaction()) {
            // The database rolled the transaction back itself: its rows are not written.
            enTransaccion = false;
            res.copiadas -= pendientes;
        }
        try {
            Confirmar(); // what was written before the failure stays
        } catch (const std::exception& e2) {
            const QString segundo = MensajeEjecucion(e2, FDm.RutaBaseActiva());
            if (segundo != res.error)
                res.error += QStringLiteral("\r\n") + segundo;
            try {
                db.exec("rollback");
            } catch (...) {
            }
            enTransaccion = false;
            res.copiadas -= pendientes;
        }
    }
    inserciones.clear();
    // A cancellation is reported in place of an error; a complete run adds nothing after the
    // counts.
    log.EscribirLinea(QString::fromUtf8("Empresas copiadas: %1; filas rechazadas: %2; filas "
                                        "vacías omitidas: %3%4")
                          .arg(res.copiadas)
                          .arg(res.rechazadas)
                          .arg(res.vacias)
                          .arg(res.cancelada ? QString::fromUtf8("; cancelada por el usuario")
                               : res.error.isEmpty() ? QString()
                                                     : QStringLiteral("; error: ") + res.error));
    return res;
}

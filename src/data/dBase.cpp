/*
 * Turns SQLite failures into Spanish messages for the user, checks that an opened file holds the
 * company tables as plain tables, and implements the data module that owns the one connection. The
 * module opens and closes the connection, reads the company data set in the foreground or the
 * background, and backs the bulk updates and deletions of TEmpresas. Most reads and writes go
 * through EnBase, so an SQLite error surfaces as EBaseDatos naming the open file. TEmpresas and
 * TDatosBase reach the connection and the folders through their owner TdmBase. Opening a file
 * always closes the current connection first, and closing emits AntesCerrarBase before the tables
 * and the connection go.
 */
#include "data/dBase.h"

#include "common/uEntorno.h"
#include "common/uRutas.h"
#include "common/uVersionInfo.h"
#include "data/uTraduccion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

#include <sqlite3.h>

// ---------------------------------------------------------------------------------------------
// Errors

QString TextoErrorBase(const sqlite::ESQLiteError& AError, const QString& ARuta) {
    // Picks a template by the error code, each template with one %1 for the path; the path is
    // filled in once at the end and SQLite's own message follows after a CR LF, so every branch
    // yields the same shape.
    QString texto;
    switch (AError.code()) {
    // A damaged file and a file that is not a database at all get the same restore-from-backup
    // advice.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        texto = QStringLiteral("La base de datos \"%1\" está dañada y no se puede leer. Restaure "
                               "una copia de respaldo del archivo.");
        break;
    case SQLITE_READONLY:
        texto = QStringLiteral("No se pudo guardar el cambio: la base de datos \"%1\" es de solo "
                               "lectura. Revise los permisos del archivo y de su carpeta, o "
                               "copie el archivo a una carpeta donde pueda escribir.");
        break;
    // BUSY and LOCKED share one text, since both mean another connection holds the file.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        texto = QStringLiteral("La base de datos \"%1\" está bloqueada por otro programa. Intente "
                               "de nuevo más tarde.");
        break;
    case SQLITE_FULL:
        texto = QStringLiteral("No hay espacio en el disco para la base de datos \"%1\". Libere "
                               "espacio e intente de nuevo.");
        break;
    case SQLITE_CANTOPEN:
        texto = QStringLiteral("No se pudo abrir el archivo de la base de datos \"%1\". Revise que "
                               "exista y que tenga permiso para leerlo y escribirlo.");
        break;
    case SQLITE_TOOBIG:
        // The limit text is spliced in outside the template literal, so %1 still appears only once
        // when arg fills in the path.
        texto = QStringLiteral("La base de datos \"%1\" tiene un valor de más de ") +
                QString::fromLatin1(sqlite::kMaxValueText) +
                QStringLiteral(", más de lo que una base de datos de empresas guarda: no es una "
                               "base de datos de Tarvex Mailing o está dañada. Restaure una copia "
                               "de respaldo del archivo.");
        break;
    case SQLITE_IOERR:
        texto =
            QStringLiteral("No se pudo leer o escribir la base de datos \"%1\". Revise el disco "
                           "o la unidad donde está el archivo.");
        break;
    // Any other code gets the generic text; the reason line still carries SQLite's message.
    default:
        texto = QStringLiteral("Ocurrió un problema con la base de datos \"%1\".");
        break;
    }
    return texto.arg(ARuta) + QStringLiteral("\r\nMotivo: ") + AError.mensaje();
}

// ---------------------------------------------------------------------------------------------
// The tables of a company database

namespace {

/// The tables of a company database that the program (and the sender, through the same file)
/// reads or writes; the first one must be there.
constexpr const char* kTablasBase[] = {"Empresas",      "Ramos",    "GIROS",
                                       "TIPOS_EMPRESA", "Opciones", "Cuentas"};

/// Why the open database cannot be worked on as a company database (none when it can): every
/// table of kTablasBase it has must be an ordinary table, without computed columns and without
/// triggers, so that the file's schema never decides how much work our statements do.
std::optional<sqlite::TableFault> FallaEsquema(sqlite::Database& db) {
    // Checks the tables in kTablasBase order and stops at the first fault, so the reason reported
    // is that of the earliest listed table that fails.
    for (size_t i = 0; i < std::size(kTablasBase); ++i) {
        sqlite::TableFault falla = db.checkPlainTable(kTablasBase[i]);
        // Only index 0 (Empresas) must exist; a later table that is missing is skipped, but a
        // later table that exists with a computed column or a trigger still refuses the file.
        if (falla.kind == sqlite::TableFault::Kind::Missing && i > 0)
            continue; // the upgrade script makes the other tables when they are missing
        if (falla)
            return falla;
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTablaBusqueda

void TTablaBusqueda::Abrir(sqlite::Database& db) {
    // Closing first discards earlier columns and rows, because both are appended to below; without
    // it a reopen would duplicate them.
    Cerrar();
    // The existence check comes before the select, so a missing table yields the Spanish
    // EBaseDatos instead of an SQLite prepare error.
    if (!db.tableExists(FTabla))
        throw EBaseDatos(QStringLiteral("La base de datos no tiene la tabla \"%1\".").arg(Tabla()));
    sqlite::Statement st = db.prepare(std::string("select * from ") + FTabla);
    // Column names come from the prepared statement, so they are known even when the table has no
    // rows.
    const int n = st.columnCount();
    for (int j = 0; j < n; ++j)
        FColumnas << st.columnName(j);
    // Every row is copied as text into FFilas; the whole table is held in memory.
    while (st.step()) {
        QStringList fila;
        fila.reserve(n);
        for (int j = 0; j < n; ++j)
            fila << st.getText(j);
        FFilas.push_back(std::move(fila));
    }
    // FAbierta is set only after every row was read; if the read throws, it stays false.
    FAbierta = true;
}

void TTablaBusqueda::Cerrar() {
    FAbierta = false;
    FColumnas.clear();
    FFilas.clear();
}

QStringList TTablaBusqueda::ValoresColumna(const QString& columna) const {
    QStringList r;
    int j = -1;
    // Takes the first column whose name matches without regard to case; the loop stops once j is
    // set, so among duplicate names the leftmost wins.
    for (int k = 0; k < FColumnas.size() && j < 0; ++k)
        if (FColumnas[k].compare(columna, Qt::CaseInsensitive) == 0)
            j = k;
    // An unknown column gives an empty list rather than an error, the same result as a table with
    // no rows.
    if (j < 0)
        return r;
    for (const QStringList& f : FFilas)
        r << f[j];
    return r;
}

// ---------------------------------------------------------------------------------------------
// TEmpresas

std::vector<int64_t> TEmpresas::LeerListaSeleccionados(const QString& ALista) {
    std::vector<int64_t> rowids;
    QString texto = ALista.trimmed();
    // Drops the closing ')' that ListaSeleccionados writes as its last line. For example, "5,
    // \r\n12\r\n)" becomes "5, \r\n12\r\n", which splits into "5" and " \r\n12\r\n", and trimming
    // gives 5 and 12.
    if (texto.endsWith(QLatin1Char(')')))
        texto.chop(1);
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = parte.trimmed();
        // A part made only of spaces or line breaks is skipped rather than rejected, for example
        // the blank left by "5, )".
        if (t.isEmpty())
            continue;
        bool ok = false;
        // Any other text, such as a ')' that is not at the very end or a letter, makes toLongLong
        // fail, and the whole list is refused; no partial vector is returned.
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            throw EBaseDatos(QStringLiteral("La lista de empresas seleccionadas no es válida."));
        rowids.push_back(v);
    }
    return rowids;
}

// Each rowid goes on its own line, every one but the last followed by ", ", then a final ")" line.
// {5, 12} gives "5, \r\n12\r\n)", and an empty span gives just ")", which LeerListaSeleccionados
// reads back as no rowids.
QString TEmpresas::ListaSeleccionados(std::span<const int64_t> ARowids) {
    QStringList lineas;
    for (size_t i = 0; i < ARowids.size(); ++i)
        lineas << QString::number(ARowids[i]) +
                      (i + 1 < ARowids.size() ? QStringLiteral(", ") : QString());
    lineas << QStringLiteral(")");
    return lineas.join(QStringLiteral("\r\n"));
}

bool TEmpresas::Actualizar(const char* ASql, const std::function<void(sqlite::Statement&)>& ABind,
                           std::span<const int64_t> ARowids) {
    // Runs the work inside the owner's EnBase, so an SQLite failure becomes EBaseDatos naming the
    // open file.
    return FOwner->EnBase([&] { return ActualizarEnBase(ASql, ABind, ARowids); });
}

bool TEmpresas::ActualizarEnBase(const char* ASql,
                                 const std::function<void(sqlite::Statement&)>& ABind,
                                 std::span<const int64_t> ARowids) {
    sqlite::Database& db = FOwner->fdcMain();
    // The statement is prepared once and reused for every rowid. ABind fills ?1 once and the loop
    // rebinds only ?2, so ASql must put the rowid at parameter 2.
    sqlite::Statement st = db.prepare(ASql);
    ABind(st);
    int cambios = 0;
    // In rowid order the rows are met page after page: few pages are read and written again.
    std::vector<int64_t> rowids(ARowids.begin(), ARowids.end());
    // The sort works on a copy because the caller's span is const.
    std::sort(rowids.begin(), rowids.end());
    // One transaction for the whole batch gives a single commit instead of one per row.
    sqlite::Transaction tr(db);
    for (const int64_t rowid : rowids) {
        st.bind(2, rowid);
        st.execute();
        // Adds the count db.changes() reports after each statement, so a rowid that no longer
        // exists adds nothing; the result is true only when that sum is above zero.
        cambios += db.changes();
        // Readies the same statement for the next rowid.
        st.reset();
    }
    tr.commit();
    return cambios > 0;
}

bool TEmpresas::CalificarEmpresas(std::span<const int64_t> ARowids, int ACalificacion) {
    return Actualizar(
        "update empresas set Calificacion = ?1 where rowid = ?2",
        [&](sqlite::Statement& st) { st.bind(1, ACalificacion); }, ARowids);
}

bool TEmpresas::CalificarEmpresas(const QString& AListaSeleccionados, int ACalificacion) {
    const std::vector<int64_t> rowids = LeerListaSeleccionados(AListaSeleccionados);
    // The list is parsed in full before any update, so a malformed list changes nothing.
    return CalificarEmpresas(std::span<const int64_t>(rowids), ACalificacion);
}

bool TEmpresas::CambiarColor(const QString& AColor, std::span<const int64_t> ARowids) {
    // The empty colour is stored as empty text, as the grid reads it.
    const QString color = AColor.isNull() ? QString(QLatin1String("")) : AColor;
    return Actualizar(
        "update empresas set Color = ?1 where rowid = ?2",
        [&](sqlite::Statement& st) { st.bind(1, color); }, ARowids);
}

bool TEmpresas::CambiarColor(const QString& AColor, const QString& AListaSeleccionados) {
    const std::vector<int64_t> rowids = LeerListaSeleccionados(AListaSeleccionados);
    return CambiarColor(AColor, std::span<const int64_t>(rowids));
}

bool TEmpresas::Eliminar(std::span<const int64_t> ARowids) {
    return FOwner->EnBase([&] { return EliminarEnBase(ARowids); });
}

bool TEmpresas::EliminarEnBase(std::span<const int64_t> ARowids) {
    sqlite::Database& db = FOwner->fdcMain();
    // Unlike ActualizarEnBase, this deletes rowids in the order given, without sorting.
    sqlite::Statement st = db.prepare("delete from Empresas where rowid = ?1");
    int cambios = 0;
    sqlite::Transaction tr(db);
    // Only the loop is guarded; a failure in prepare or in starting the transaction propagates
    // without a commit.
    try {
        for (const int64_t rowid : ARowids) {
            st.bind(1, rowid);
            st.execute();
            cambios += db.changes();
            st.reset();
        }
    } catch (...) {
        try {
            // Commit is attempted inside its own try, so that a failure there does not replace the
            // exception that throw; rethrows below.
            tr.commit();
        } catch (...) {
            // the transaction is rolled back; the first error is the one reported
        }
        throw;
    }
    tr.commit();
    return cambios > 0;
}

// Delegates to the company data set, so the count reflects what was last read, not a fresh count
// of the table.
int TEmpresas::Total() const {
    return FOwner->fdqEmpresas().Total();
}

QString TEmpresas::TotalTexto() const {
    const int total = Total();
    // A directory read in the background is counted a moment after its first rows show.
    if (total < 0)
        return QStringLiteral("Contando empresas…");
    // QLocale() is the default locale, so the grouping follows it; the cast picks the 64-bit
    // integer overload.
    return QStringLiteral("%1 Empresas registradas").arg(QLocale().toString(qlonglong(total)));
}

// ---------------------------------------------------------------------------------------------
// TdmBase

TdmBase::TdmBase(const TEntorno& AEntorno, QObject* AOwner)
    : QObject(AOwner), msg(AEntorno), FEntorno(AEntorno), FTablaEmpresas(AEntorno) {
    // Runs in the body, after every member, msg included, has been built, so CargarTraduccion can
    // show its error box.
    CargarTraduccion();
    // Both receive this as owner and reach the connection and the folders through it.
    FBase = std::make_unique<TDatosBase>(this);
    FEmpresas = std::make_unique<TEmpresas>(this);
}

TdmBase::~TdmBase() {
    // FBase and FEmpresas go first. CerrarConexion then emits AntesCerrarBase if a database is
    // open and closes it. The translators are removed from the application before their
    // unique_ptrs free them along with the members.
    FBase.reset();
    FEmpresas.reset();
    CerrarConexion();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (FTraductor)
            app->removeTranslator(FTraductor.get());
        if (FTraductorQt)
            app->removeTranslator(FTraductorQt.get());
    }
}

void TdmBase::CargarTraduccion() {
    const QString archivo = RutaApp() + QStringLiteral("cxsp.ini");
    auto traductor = std::make_unique<TTraductorIni>();
    // A missing file and a file that fails to load give the same error box; FIdioma then stays 0
    // and no translator is installed, Qt's included.
    if (!QFileInfo(archivo).isFile() || !traductor->Cargar(archivo)) {
        msg.ShowMsgError(QStringLiteral("No se encontro el archivo de traducción."));
        return;
    }
    // FIdioma is set as soon as the file has loaded, even when there is no application to install
    // it into.
    FIdioma = 2058;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Qt's own dialogs and editors in Spanish, then our widgets' texts over them.
    auto qt = std::make_unique<QTranslator>();
    // Qt's own translation is installed only when its file is found in Qt's translations folder;
    // ours is installed either way.
    if (qt->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app->installTranslator(qt.get());
        FTraductorQt = std::move(qt);
    }
    // Qt consults the most recently installed translator first, so installing ours after Qt's
    // makes our texts win.
    app->installTranslator(traductor.get());
    FTraductor = std::move(traductor);
}

bool TdmBase::AbrirBase() {
    // NombreBase joins the documents folder and Base's name, so this reopens whatever Base
    // currently names.
    return AbrirBase(NombreBase());
}

bool TdmBase::AbrirBase(const QString& ABase) {
    return AbrirBase(ABase, QString());
}

bool TdmBase::AbrirBase(const QString& ABase, const QString& APassword) {
    if (!APassword.isEmpty()) {
        // The connection is closed even on refusal, so a call with a password never leaves the
        // previous database open.
        CerrarConexion();
        throw EBaseDatos(QStringLiteral("Las bases de datos con contraseña no están disponibles."));
    }
    return AbrirArchivo(ABase, false);
}

bool TdmBase::AbrirArchivo(const QString& ABase, bool ACrear) {
    CerrarConexion();
    // When not creating, the path must already be a regular file; without this check, a ReadWrite
    // open of a missing file would fail with SQLite's cannot-open error instead of this message.
    if (!ACrear && !QFileInfo(ABase).isFile())
        throw EBaseDatos(QStringLiteral("No se encontró la base de datos \"%1\".").arg(ABase));
    sqlite::OpenOptions opciones;
    // Only creation may make the file; otherwise an absent file is an error, never a new empty
    // database.
    opciones.mode = ACrear ? sqlite::OpenMode::ReadWriteCreate : sqlite::OpenMode::ReadWrite;
    std::optional<sqlite::TableFault> falla;
    try {
        FConexion.open(ABase, opciones);
        // Only reads until the file is known to be a company database: a refused file is left
        // exactly as it was.
        if (!ACrear)
            falla = FallaEsquema(FConexion);
    } catch (const sqlite::ESQLiteError& e) {
        // Any SQLite error from the open or from the schema check closes the connection before the
        // Spanish error is thrown, so no database is left open.
        FConexion.close();
        // A file that is not a database gets its own short message; a cannot-open while creating
        // is attributed to the folder and names it; every other code goes through TextoErrorBase.
        if (e.code() == SQLITE_NOTADB)
            throw EBaseDatos(
                QStringLiteral("El archivo \"%1\" no es una base de datos válida.").arg(ABase));
        if (ACrear && e.code() == SQLITE_CANTOPEN)
            throw EBaseDatos(QStringLiteral("No se pudo crear la base de datos \"%1\": no se puede "
                                            "escribir en la carpeta \"%2\". Revise que la carpeta "
                                            "exista y que tenga permiso para escribir en ella.\r\n"
                                            "Motivo: %3")
                                 .arg(ABase, QFileInfo(ABase).absolutePath(), e.mensaje()));
        throw EBaseDatos(TextoErrorBase(e, ABase));
    }
    if (falla) {
        // A refused schema also closes the connection before throwing, and falla->reason() fills
        // %2.
        FConexion.close();
        throw EBaseDatos(QStringLiteral("El archivo \"%1\" no es una base de datos de empresas: "
                                        "%2. Abra una base de datos creada con Tarvex Mailing o "
                                        "cree una nueva.")
                             .arg(ABase, QString::fromStdString(falla->reason())));
    }
    // SQLite can open a file read-only even though ReadWrite was asked, for example when the file
    // cannot be written; only a result of 1 counts as read-only, and 0 or -1 leave it false.
    FSoloLectura = sqlite3_db_readonly(FConexion.handle(), "main") == 1;
    // completeBaseName drops the folder and only the last extension: "/x/Clientes.v2.db" gives
    // "Clientes.v2".
    FBase->SetNombreBase(QFileInfo(ABase).completeBaseName());
    return FConexion.isOpen();
}

void TdmBase::CerrarTablas() {
    FTablaEmpresas.Cerrar();
    FRamos.Cerrar();
}

void TdmBase::CerrarConexion() {
    // AntesCerrarBase is emitted only while a connection is open, so a second close sends no
    // notice; the tables are closed before the connection.
    if (FConexion.isOpen())
        emit AntesCerrarBase();
    CerrarTablas();
    FConexion.close();
    // Reset so that a module with no database never reports read-only.
    FSoloLectura = false;
}

void TdmBase::AbrirEmpresas(bool AGuardarPosicion, bool AEnSegundoPlano) {
    // The current row and its rowid are taken before reopening, because reopening replaces the
    // rows; the 0 is used only when there is no current row.
    const int actual = FTablaEmpresas.Actual();
    const int64_t rowid = actual >= 0 ? FTablaEmpresas.Rowid(actual) : 0;
    if (!FConexion.isOpen())
        throw EBaseDatos(QStringLiteral("No hay una base de datos abierta."));
    // Every call bumps FLecturaEmpresas and captures the new number, even a foreground read, so a
    // notice from an earlier background read no longer matches and is dropped.
    const uint64_t lectura = ++FLecturaEmpresas;
    EnBase([&] {
        if (!FConexion.tableExists("Empresas"))
            throw EBaseDatos(QStringLiteral("La base de datos no tiene la tabla \"Empresas\"."));
        if (!AEnSegundoPlano) {
            FTablaEmpresas.Abrir(FConexion);
            return;
        }
        // The notice comes on a reading thread, never after the data set stopped the reading
        // (at the latest when this object goes): the rows are taken on this object's thread,
        // unless another reading (or none) has begun since.
        FTablaEmpresas.AbrirEnSegundoPlano(FConexion, kFilasPrimeraPantalla, [this, lectura] {
            // With this as context and QueuedConnection, the lambda is posted to this object's
            // thread and runs from its event loop, not on the reading thread.
            QMetaObject::invokeMethod(
                this,
                [this, lectura] {
                    // For example, reading 3 starts and then AbrirEmpresas runs again as reading
                    // 4; when the notice of reading 3 arrives, FLecturaEmpresas is 4 and the
                    // notice is ignored.
                    if (FLecturaEmpresas == lectura)
                        TerminarCargaEmpresas();
                },
                Qt::QueuedConnection);
        });
    });
    if (AGuardarPosicion && actual >= 0) {
        // The position is restored by rowid, not by row index, because rows may have shifted; a
        // company that is gone leaves the current row as the reopen set it.
        const int fila = FTablaEmpresas.FilaDeRowid(rowid);
        if (fila >= 0)
            FTablaEmpresas.SetActual(fila);
    }
    emit EmpresasAbiertas();
}

void TdmBase::TerminarCargaEmpresas() {
    // Returns quietly when no background reading is in progress, for example for a notice that
    // arrives after the rows were already taken.
    if (!FTablaEmpresas.Cargando())
        return;
    try {
        // Failures are reported through the signals rather than thrown, so the queued notice that
        // calls this ends normally.
        EnBase([this] { FTablaEmpresas.TerminarCarga(); });
    } catch (const std::exception& e) {
        // The data set is empty now: whoever shows it lets go of the first rows.
        emit EmpresasAbiertas();
        emit CargaEmpresasFallida(QString::fromUtf8(e.what()));
        return;
    }
    emit EmpresasAbiertas();
}

void TdmBase::CerrarBase() {
    // Closes only the connection and clears the identity; the log is left alone here.
    CerrarConexion();
    FBase->Limpiar();
}

bool TdmBase::EjecutarConsulta(const QString& AConsulta) {
    // sqlite3_total_changes counts the rows changed on the connection since it opened, so
    // comparing it before and after tells whether this SQL changed any row, across however many
    // statements it holds.
    sqlite3* db = FConexion.handle();
    if (!db)
        throw EBaseDatos(QStringLiteral("No hay una base de datos abierta."));
    const int antes = sqlite3_total_changes(db);
    EnBase([&] { FConexion.exec(AConsulta.toStdString()); });
    return sqlite3_total_changes(db) > antes;
}

void TdmBase::ReleerEmpresa(int64_t ARowid) {
    EnBase([&] { FTablaEmpresas.ReleerFila(FConexion, ARowid); });
}

void TdmBase::ReleerEmpresas(std::span<const int64_t> ARowids) {
    EnBase([&] { FTablaEmpresas.ReleerFilas(FConexion, ARowids); });
}

std::optional<std::vector<int64_t>> TdmBase::EmpresasConEstadoCorreoCambiado() {
    if (!FConexion.isOpen())
        return std::nullopt;
    // Built at compile time from the status arguments 1 to 6, so ce::EjecutivoEmailStatus must be
    // usable in a constant expression.
    static constexpr std::array<int, 6> estados{
        ce::EjecutivoEmailStatus(1), ce::EjecutivoEmailStatus(2), ce::EjecutivoEmailStatus(3),
        ce::EjecutivoEmailStatus(4), ce::EjecutivoEmailStatus(5), ce::EjecutivoEmailStatus(6)};
    try {
        // Not wrapped in EnBase: any error becomes nullopt, which sends the caller to a full
        // reread.
        return FTablaEmpresas.BooleanosDistintos(FConexion, estados);
    } catch (const std::exception&) {
        // Whatever kept the columns from being read, the full reading reports it itself.
        return std::nullopt;
    }
}

bool TdmBase::EmpresasCambiadasFuera() {
    if (!FConexion.isOpen())
        return false;
    return EnBase([this] { return FTablaEmpresas.CambiadaFuera(FConexion); });
}

bool TdmBase::EmpresaExiste(int64_t ARowid) {
    if (!FConexion.isOpen())
        return false;
    return EnBase([&] {
        // Only existence matters: step() is true when a row came back, and nothing is read from
        // it.
        sqlite::Statement st = FConexion.prepare("select 1 from Empresas where rowid = ?1");
        st.bind(1, ARowid);
        return st.step();
    });
}

QString TdmBase::Version() const {
    // The version is read from the program's own file on every call, not cached.
    TOlvixFileVersion v(QCoreApplication::applicationFilePath());
    return QStringLiteral("v") + v.Version();
}

QString TdmBase::Empresa() {
    return EnBase([this] {
        // limit 1 without an order by takes whichever row SQLite returns first.
        sqlite::Statement st = FConexion.prepare("select Razon_Social from Opciones limit 1");
        // No row and a NULL Razon_Social both give empty text, not a null QString.
        if (!st.step() || st.isNull(0))
            return QString(QLatin1String(""));
        return st.getText(0);
    });
}

QString TdmBase::NombreBase() const {
    return RutaDataBase() + FBase->NombreBase();
}

QString TdmBase::RutaApp() const {
    // Every folder comes from the environment's Carpetas, so the module stores no path of its own.
    return FEntorno.Carpetas.App();
}
QString TdmBase::RutaDocumentosBase() const {
    return FEntorno.Carpetas.DocumentosBase();
}
QString TdmBase::RutaCampaigns() const {
    return FEntorno.Carpetas.Campaigns();
}
QString TdmBase::RutaImagenes() const {
    return FEntorno.Carpetas.Imagenes();
}
QString TdmBase::RutaPlantillas() const {
    return FEntorno.Carpetas.Plantillas();
}
QString TdmBase::RutaFirmas() const {
    return FEntorno.Carpetas.Firmas();
}
QString TdmBase::RutaBanners() const {
    return FEntorno.Carpetas.Banners();
}
QString TdmBase::RutaLog() const {
    return FEntorno.Carpetas.Log();
}
QString TdmBase::RutaTemp() const {
    return FEntorno.Carpetas.Temp();
}

QString TDatosBase::RutaCompleta() const {
    // Defined beside the data module, whose folders it takes; without one, the real folders.
    return rutas::ConSeparador(FOwner ? FOwner->RutaDocumentosBase()
                                      : TCarpetas().DocumentosBase()) +
           NombreBase();
}

QString TdmBase::RutaImagenPresentacion() const {
    // The splash file sits in the program folder, beside cxsp.ini.
    return RutaApp() + QStringLiteral("splash.dat");
}

/*
 * Extends the base data module with what the running program adds. It names the disk log after the
 * open database, runs an optional upgrade script after each writable open, and creates a new
 * database from a creation script, with progress and cleanup on failure. It also keeps the list of
 * recent databases in the documents folder and shows notifications that fall back to a message
 * box. Opening goes through TdmBase::AbrirBase and then logs, warns or upgrades; closing resets
 * the log names and clears the identity. The recent list is loaded on first use and saved by
 * RecordarBaseReciente, and by AgregarBaseReciente when it adds an entry.
 */
#include "data/dMain.h"

#include "common/uArchivosPrivados.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uNombres.h"
#include "common/uProgreso.h"
#include "common/uRutas.h"
#include "data/uNotificaciones.h"
#include "logging/uquilLogAuto.h"
#include "platform/uTexto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::string utf8(const QString& s) {
    // Converts to UTF-8 bytes in a std::string, the form the log writer takes.
    return s.toUtf8().toStdString();
}

void nombrarLog(const QString& prefijo, const QString& sufijo) {
    // When there is no disk writer, the log file is not renamed.
    if (quil::TquilLogToDisk* disco = quil::quilLogDiskWriter()) {
        disco->SetFileNamePrefix(utf8(prefijo));
        disco->SetFileNameSuffix(utf8(sufijo));
    }
}

void borrarArchivoBase(const QString& ruta) {
    // Removes the database file and the journal, WAL and shared-memory files SQLite may leave
    // beside it; QFile::remove ignores any that are absent.
    for (const char* extra : {"", "-journal", "-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(extra));
}

} // namespace

TdmMain::TdmMain(const TEntorno& AEntorno, QObject* AOwner)
    : TdmBase(AEntorno, AOwner), MyScreen(AEntorno) {
    // At start the log goes to the log folder with no prefix or suffix, until a database is
    // opened.
    if (quil::TquilLogToDisk* disco = quil::quilLogDiskWriter()) {
        disco->SetBasePath(utf8(RutaLog()));
        disco->SetFileNamePrefix(std::string());
        disco->SetFileNameSuffix(std::string());
    }
}

TdmMain::~TdmMain() {
    // Virtual calls from the base destructor would reach only TdmBase::CerrarTablas; closing here
    // also runs TdmMain::CerrarTablas, which closes FGiros and FTiposEmpresa, and afterwards the
    // base destructor finds the connection already closed.
    CerrarConexion();
}

QDateTime TdmMain::Ahora() const {
    return Entorno().Ahora();
}

QString TdmMain::ScriptCreacion() const {
    return RutaApp() + QStringLiteral("tarvex.sql");
}

bool TdmMain::BaseActiva() const {
    return fdcMain().isOpen();
}

bool TdmMain::AbrirBase(const QString& ABase) {
    quil::quilLog().LogNotice("Abriendo: %s", {utf8(ABase)});
    const bool ok = TdmBase::AbrirBase(ABase);
    if (ok) {
        // Log files take the database name before an underscore and the day's date in yyyyMMdd
        // after one.
        nombrarLog(Base().NombreBase() + QLatin1Char('_'),
                   QLatin1Char('_') + Ahora().toString(QStringLiteral("yyyyMMdd")));
        if (SoloLectura()) {
            // Nothing can be written: no upgrade, and the user knows before the first change.
            quil::quilLog().LogWarning("Base de solo lectura: %s", {utf8(ABase)});
            msg.ShowMsg(QStringLiteral("La base de datos \"%1\" se abrió solo para consulta: no "
                                       "tiene permiso para escribir en el archivo o en su carpeta, "
                                       "y los cambios no se podrán guardar. Para modificarla, "
                                       "revise los permisos o copie el archivo a una carpeta "
                                       "donde pueda escribir.")
                            .arg(ABase),
                        TituloAplicacion(), mb::Warning);
        } else {
            // The upgrade runs only on writable opens; its failures are logged, not raised, so the
            // open still returns true.
            ActualizarSQL();
        }
    }
    return ok;
}

void TdmMain::ActualizarSQL() {
    auto& log = quil::quilLog();
    log.LogNotice("Iniciando actualizacion");
    try {
        const QString ruta = RutaApp() + QStringLiteral("update.sql");
        log.LogInfo("Ejecutando script: %s", {utf8(ruta)});
        QFile f(ruta);
        // A missing or empty update.sql is normal: nothing runs and no error is logged.
        if (!f.exists())
            return;
        // A file that exists but cannot be read throws inside the try, so it is logged like any
        // other failure.
        if (!f.open(QIODevice::ReadOnly))
            throw EBaseDatos(
                QStringLiteral("No se pudo leer \"%1\": %2").arg(ruta, f.errorString()));
        QByteArray bytes = f.readAll();
        if (bytes.isEmpty())
            return;
        // UTF-8 (a byte-order mark is skipped); a file in the old 8-bit code page is converted.
        if (!bytes.startsWith("\xEF\xBB\xBF") &&
            !EsUtf8Valido(std::string_view(bytes.constData(), size_t(bytes.size()))))
            bytes = DecodificarTexto(bytes).toUtf8();
        // All of the script or none of it.
        sqlite::Transaction tr(fdcMain());
        // If runScript throws, commit is skipped and the transaction leaves scope uncommitted.
        fdcMain().runScript(std::string_view(bytes.constData(), size_t(bytes.size())));
        tr.commit();
        log.LogNotice("Script ejecutado correctamente");
    } catch (const std::exception& e) {
        // Every failure, from SQLite or from the file, is logged and not rethrown.
        log.LogError(e);
    }
}

void TdmMain::CerrarTablas() {
    // The base tables close first, then the two lookup tables only this class reads.
    TdmBase::CerrarTablas();
    FGiros.Cerrar();
    FTiposEmpresa.Cerrar();
}

void TdmMain::AbrirTablas() {
    // Companies are opened in background mode first, so their first screen is there before the
    // three lookup tables are read whole in the foreground.
    AbrirEmpresas(false, true);
    EnBase([this] {
        fdtRamos().Abrir(fdcMain());
        FGiros.Abrir(fdcMain());
        FTiposEmpresa.Abrir(fdcMain());
    });
}

void TdmMain::CerrarBase() {
    CerrarConexion();
    nombrarLog(QString(), QString());
    // Logged after the log file name was reset and before Limpiar clears the name being logged.
    quil::quilLog().LogNotice("Cerrando: %s", {utf8(Base().NombreBase())});
    Base().Limpiar();
}

bool TdmMain::CrearBase(const TDatosBase& ADatosBase) {
    // Whatever database was open is closed before validation, so a refused name still leaves none
    // open.
    CerrarBase();
    const QString nombreInvalido = MotivoNombreInvalido(ADatosBase.Nombre());
    if (!nombreInvalido.isEmpty()) {
        msg.ShowMsgError(nombreInvalido);
        return false;
    }
    const QString ruta = ADatosBase.RutaCompleta();
    // exists() follows links and reports a broken link as absent, so isSymLink is checked as well.
    if (QFileInfo::exists(ruta) || QFileInfo(ruta).isSymLink()) {
        msg.ShowMsgError(QStringLiteral("Ya existe una base de datos con el nombre \"%1\".")
                             .arg(ADatosBase.Titulo()));
        return false;
    }
    // The folder is made before Base takes the new identity and the file is created.
    CrearCarpetaPrivada(QFileInfo(ruta).absolutePath());
    Base().Asignar(ADatosBase);
    if (!AbrirArchivo(ruta, true))
        return false;

    bool ok = true;
    QString motivo;
    // The progress total is the script file's size, and the callback passes its first value on as
    // the position.
    if (FProgreso)
        FProgreso->Mostrar(QStringLiteral("Creando base de datos"),
                           QFileInfo(ScriptCreacion()).size());
    try {
        fdcMain().runScriptFile(ScriptCreacion(), [this](size_t hecho, size_t) {
            if (FProgreso)
                FProgreso->Avance(int64_t(hecho));
        });
    } catch (const std::exception& e) {
        ok = false;
        motivo = QString::fromUtf8(e.what());
        quil::quilLog().LogError("No se pudo crear la base %s: %s", {utf8(ruta), utf8(motivo)});
    }
    if (FProgreso) {
        // On success the bar is set to the full size before it hides, whatever the last callback
        // reported.
        if (ok)
            FProgreso->Avance(QFileInfo(ScriptCreacion()).size());
        FProgreso->Ocultar();
    }
    if (!ok) {
        // Nothing half-made is left behind.
        CerrarConexion();
        // The connection is closed just before the files are removed, so nothing holds them open.
        borrarArchivoBase(ruta);
        MostrarNotificacion(TituloAplicacion(),
                            QStringLiteral("Ocurrió un problema al crear la base \"%1\".\r\n"
                                           "Motivo: %2")
                                .arg(ruta, motivo));
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Recent databases

QString TdmMain::NombreBasesRecientes() const {
    return RutaDocumentosBase() + QStringLiteral("basesrecientes.dat");
}

void TdmMain::AbrirBasesRecientes() {
    // The list is closed before reloading; BasesRecientesCambiadas is emitted whether the load
    // succeeds or throws.
    FBases.Cerrar();
    const QString archivo = NombreBasesRecientes();
    CrearCarpetaPrivada(QFileInfo(archivo).absolutePath());
    try {
        FBases.Cargar(archivo);
    } catch (...) {
        emit BasesRecientesCambiadas();
        throw;
    }
    // Entries the load could not read are counted and logged as a warning, not raised.
    if (FBases.Omitidas() > 0)
        quil::quilLog().LogWarning("La lista de bases recientes %s tiene %d entradas que no se "
                                   "pudieron leer; se omitieron",
                                   {utf8(archivo), FBases.Omitidas()});
    emit BasesRecientesCambiadas();
}

void TdmMain::GuardarBasesRecientes() {
    FBases.Guardar(NombreBasesRecientes());
    emit BasesRecientesCambiadas();
}

void TdmMain::AbrirBasesRecientesSiCerrada() {
    // Once open, the list stays in memory; only the first call reads the file.
    if (FBases.Abierta())
        return;
    try {
        AbrirBasesRecientes();
    } catch (const EBasesRecientes& e) {
        // A damaged list starts again empty; the new entry is not lost with it.
        quil::quilLog().LogError(e);
    }
    // AbrirVacia is also called after a successful load.
    FBases.AbrirVacia();
}

void TdmMain::RecordarBaseReciente(const QString& ABase) {
    AbrirBasesRecientesSiCerrada();
    const QDateTime ahora = Ahora();
    // Matching by file name refreshes an entry with the same name even if it lives in another
    // folder, while a new entry is added only when this exact path is absent: with /a/X.db listed
    // and /b/X.db opened, the /a entry gets the new date and a /b entry is added.
    const int i = FBases.BuscarArchivo(QFileInfo(ABase).fileName());
    if (i >= 0)
        FBases.CambiarFecha(i, ahora);
    if (FBases.BuscarRuta(ABase) < 0) {
        TBaseReciente e;
        e.Archivo = QFileInfo(ABase).fileName();
        e.Ruta = ABase;
        e.Fecha = ahora;
        FBases.Agregar(e);
    }
    // The current entry is looked up by path after any addition, so it points at this database's
    // entry.
    FBases.SetActual(FBases.BuscarRuta(ABase));
    try {
        GuardarBasesRecientes();
    } catch (const std::exception& e) {
        // The database is open all the same; the list is saved at its next change.
        quil::quilLog().LogError(e);
    }
}

void TdmMain::AgregarBaseReciente(const QString& ABase) {
    AbrirBasesRecientesSiCerrada();
    // Only a new path is added and saved; an existing entry keeps its date and nothing is written.
    if (FBases.BuscarRuta(ABase) < 0) {
        TBaseReciente e;
        e.Archivo = QFileInfo(ABase).fileName();
        e.Ruta = ABase;
        e.Fecha = Ahora();
        FBases.Agregar(e);
        GuardarBasesRecientes();
    }
    // The first entry becomes current whether or not this path was added.
    FBases.SetActual(0);
}

// ---------------------------------------------------------------------------------------------
// Notifications

INotificador& TdmMain::Notificador() {
    // A notifier supplied by the environment wins; otherwise a D-Bus notifier is made on first use
    // and kept.
    if (Entorno().Notificador)
        return *Entorno().Notificador;
    if (!FNotificador)
        FNotificador = std::make_unique<TNotificadorDBus>();
    return *FNotificador;
}

void TdmMain::MostrarNotificacion(const QString& ATitle, const QString& AName, const QString& ABody,
                                  const QDateTime& AFireDate) {
    INotificador& n = Notificador();
    // When the notifier is not available, a message box shows only the body and the title; AName
    // and the fire date are dropped.
    if (n.Disponible())
        n.Notificar(ATitle, AName, ABody, AFireDate);
    else
        msg.ShowMsg(ABody, ATitle, mb::Ok);
}

void TdmMain::MostrarNotificacion(const QString& ATitle, const QString& AName,
                                  const QString& ABody) {
    // Without a date, the notification is given the current time.
    MostrarNotificacion(ATitle, AName, ABody, QDateTime::currentDateTime());
}

void TdmMain::MostrarNotificacion(const QString& AName, const QString& ABody) {
    MostrarNotificacion(TituloAplicacion(), AName, ABody, QDateTime::currentDateTime());
}

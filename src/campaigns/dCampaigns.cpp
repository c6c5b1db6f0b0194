#include "campaigns/dCampaigns.h"

#include "common/uRutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex gMutex;
/// Open campaign files of this process: identity -> number of connections.
QHash<QString, int>& Abiertas() {
    static QHash<QString, int> abiertas;
    return abiertas;
}

/// The identity of a file: its canonical path when it exists, else its absolute path.
QString Clave(const QString& archivo) {
    const QFileInfo fi(archivo);
    const QString canonica = fi.canonicalFilePath();
    return canonica.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonica;
}

/// The tables of a campaign file: what the program reads and writes.
constexpr const char* kTablasCampaign[] = {"Campaigns", "Correos"};

void BorrarArchivos(const QString& archivo) {
    ::unlink(QFile::encodeName(archivo).constData());
    ::unlink(QFile::encodeName(archivo + "-journal").constData());
}

} // namespace

TdmCampaigns::TdmCampaigns(const TEntorno& AEntorno)
    : FTiempoEspera(std::max(AEntorno.TiempoEsperaCampaigns, 0)), FEntorno(AEntorno) {}

TdmCampaigns::~TdmCampaigns() {
    CerrarCampaign();
}

void TdmCampaigns::SetTiempoEspera(int AMilisegundos) {
    FTiempoEspera = AMilisegundos < 0 ? 0 : AMilisegundos;
    if (FConexion.isOpen())
        FConexion.setBusyTimeout(FTiempoEspera);
}

bool TdmCampaigns::EstaAbierta(const QString& AArchivo) {
    const QString clave = Clave(AArchivo);
    std::lock_guard lock(gMutex);
    return Abiertas().value(clave) > 0;
}

QString TdmCampaigns::ArchivoScript() const {
    return FEntorno.Carpetas.App() + "campaigns.sql";
}

void TdmCampaigns::Registrar() {
    FClave = Clave(FArchivo);
    std::lock_guard lock(gMutex);
    ++Abiertas()[FClave];
}

void TdmCampaigns::Desregistrar() {
    if (FClave.isEmpty())
        return;
    std::lock_guard lock(gMutex);
    auto it = Abiertas().find(FClave);
    if (it != Abiertas().end() && --it.value() <= 0)
        Abiertas().erase(it);
    FClave.clear();
}

sqlite::Database& TdmCampaigns::Conexion() {
    if (!FConexion.isOpen())
        throw ECampaignError(QString::fromUtf8("El archivo de la campaña no está abierto"));
    return FConexion;
}

sqlite::Database TdmCampaigns::OtraConexion() const {
    if (!FConexion.isOpen())
        throw ECampaignError(QString::fromUtf8("El archivo de la campaña no está abierto"));
    sqlite::OpenOptions opciones;
    opciones.mode = sqlite::OpenMode::ReadWrite;
    opciones.busyTimeoutMs = 0;
    return sqlite::Database(FArchivo, opciones);
}

bool TdmCampaigns::AbrirCampaign(const QString& ANombre,
                                 std::optional<std::chrono::milliseconds> APlazo) {
    CerrarCampaign();
    if (!QFileInfo(ANombre).isFile())
        throw ECampaignError(
            QString::fromUtf8("No se encontró el archivo de la campaña %1").arg(ANombre));
    sqlite::OpenOptions opciones;
    opciones.mode = sqlite::OpenMode::ReadWrite;
    opciones.busyTimeoutMs = FTiempoEspera;
    FConexion.open(ANombre, opciones);
    try {
        if (APlazo)
            FConexion.setDeadline(*APlazo);
        // The file may come from elsewhere: before anything reads or writes its rows, its two
        // tables must be tables that hold what they show, so that neither a view nor a computed
        // column nor a trigger of the file decides how much work our statements do.
        for (const char* tabla : kTablasCampaign) {
            const sqlite::TableFault falla = FConexion.checkPlainTable(tabla);
            if (falla)
                throw ECampaignError(
                    QString::fromUtf8("No se pudo leer la campaña %1: el archivo no es un archivo "
                                      "de campaña de este programa (%2). Elimine la campaña o "
                                      "quite el archivo de la carpeta de campañas.")
                        .arg(QDir::toNativeSeparators(ANombre),
                             QString::fromStdString(falla.reason())));
        }
    } catch (...) {
        FConexion.close();
        throw;
    }
    FArchivo = ANombre;
    Registrar();
    return FConexion.isOpen();
}

void TdmCampaigns::AbrirTablas() {
    sqlite::Database& db = Conexion();
    // Preparing the two selections checks the tables and their columns without reading rows.
    db.prepare("select rowid, UID, Status, Fecha, Fecha_Enviado, Nombre_Campaign, Asunto, "
               "Cuerpo, ReplyTo, Ejecutivos, Base, Adjuntos from Campaigns");
    db.prepare("select rowid, Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, "
               "Correo, Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, "
               "Enviado_Desde, Mensaje from Correos");
}

void TdmCampaigns::CerrarCampaign() {
    FConexion.close();
    Desregistrar();
    FArchivo.clear();
}

bool TdmCampaigns::CrearCampaign(const QString& ANombre, const QString& ABase) {
    Q_UNUSED(ANombre);
    CerrarCampaign();
    const QString script = ArchivoScript();
    if (!QFileInfo(script).isFile())
        throw ECampaignError(
            QString::fromUtf8("No se puede crear la campaña: falta el script %1").arg(script));
    // A leftover journal would be played back into a new file of the same name.
    if (QFileInfo::exists(ABase) || QFileInfo::exists(ABase + "-journal"))
        return false;
    const QByteArray nombre = QFile::encodeName(ABase);
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw ECampaignError(QString::fromUtf8("No se pudo crear el archivo de la campaña %1: %2")
                                 .arg(ABase, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
    try {
        sqlite::OpenOptions opciones;
        opciones.mode = sqlite::OpenMode::ReadWrite;
        opciones.busyTimeoutMs = FTiempoEspera;
        FConexion.open(ABase, opciones);
        sqlite::Transaction tr(FConexion, sqlite::Transaction::Kind::Immediate);
        FConexion.runScriptFile(script);
        tr.commit();
    } catch (const std::exception& e) {
        FConexion.close();
        BorrarArchivos(ABase);
        throw ECampaignError(QString::fromUtf8("No se pudo crear la campaña %1: %2")
                                 .arg(ABase, QString::fromUtf8(e.what())));
    }
    FArchivo = ABase;
    Registrar();
    return true;
}

bool TdmCampaigns::Publicar(const QString& ATemporal, const QString& ADestino) {
    // A leftover journal would be played back into the file once it has that name.
    if (QFileInfo::exists(ADestino + "-journal"))
        return false;
    const QByteArray temporal = QFile::encodeName(ATemporal);
    const QByteArray destino = QFile::encodeName(ADestino);
    // A hard link is made only when the name is free, and then holds the whole file at once.
    if (::link(temporal.constData(), destino.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw ECampaignError(QString::fromUtf8("No se pudo dar su nombre al archivo de la campaña "
                                               "%1: %2")
                                 .arg(ADestino, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::unlink(temporal.constData());
    return true;
}

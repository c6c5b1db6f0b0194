#include "campaigns/uCampaign.h"

#include "campaigns/uCampaignsOwner.h"
#include "campaigns/uErroresCampaign.h"
#include "common/uRutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <unistd.h>

using sqlite::Database;
using sqlite::ESQLiteError;
using sqlite::Transaction;
using namespace errorescampaign;

namespace {

/// A file of at least twice this many rows is read in ranges at once, one range for each this
/// many rows, by the caller's thread and at most kHilosLectura others.
constexpr int64_t kFilasPorParte = 12500;
constexpr int64_t kHilosLectura = 7;

void BorrarConDiario(const QString& archivo) {
    ::unlink(QFile::encodeName(archivo).constData());
    ::unlink(QFile::encodeName(archivo + "-journal").constData());
}

/// The change counter in the header of the database file at archivo (none when it cannot be
/// read): every committed change to the file moves it on.
std::optional<uint32_t> ContadorCambios(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(24))
        return std::nullopt;
    const QByteArray b = f.read(4);
    if (b.size() != 4)
        return std::nullopt;
    return (uint32_t(uint8_t(b[0])) << 24) | (uint32_t(uint8_t(b[1])) << 16) |
           (uint32_t(uint8_t(b[2])) << 8) | uint32_t(uint8_t(b[3]));
}

/// Tells the environment's save step where a save is.
void Paso(const TEntorno& AEntorno, TPasoGuardado paso, const QString& archivo) {
    if (AEntorno.AlGuardarCampaign)
        AEntorno.AlGuardarCampaign(paso, archivo);
}

TCampaignStatus StatusCampaign(int64_t valor) {
    return TCampaignStatus(uint8_t(std::clamp<int64_t>(valor, 0, 255)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCampaign

TCampaign::TCampaign(TCampaignsOwner* AOwner, const QString& ANombre)
    : FOwner(AOwner), FEntorno(EntornoDe(AOwner)), FdmCampaigns(FEntorno), FFecha(FechaHoraCero()),
      FFechaEnviado(FechaHoraCero()) {
    SetNombreCampaign(ANombre);
    FNueva = !QFileInfo(ArchivoCampaign()).isFile();
}

TCampaign::~TCampaign() {
    Cerrar();
}

QString TCampaign::RutaCampaigns() const {
    return rutas::ConSeparador(FOwner ? FOwner->RutaCampaigns()
                                      : EntornoDe(FOwner).Carpetas.Campaigns());
}

void TCampaign::SetNombreCampaign(const QString& AValor) {
    FNombreCampaign = AValor;
    if (FAsunto.isEmpty())
        FAsunto = AValor;
}

QString TCampaign::ArchivoCampaign() const {
    const bool simple = !FNombreCampaign.contains('/') && !FNombreCampaign.contains(QChar(0));
    return RutaCampaigns() + (simple ? FNombreCampaign : NombreArchivoSeguro(FNombreCampaign)) +
           ".cam";
}

QString TCampaign::ArchivoCuerpo() const {
    return RutaCampaigns() + UIDTexto() + ".html";
}

TMapaCorreos& TCampaign::Lista(TTipoDireccion ATipo) {
    switch (ATipo) {
    case TTipoDireccion::tdCC:
        return FCCList;
    case TTipoDireccion::tdCCO:
        return FBCCList;
    case TTipoDireccion::tdPara:
        break;
    }
    return FRecipients;
}

void TCampaign::SetStatus(TCampaignStatus AValor) {
    FStatus = AValor;
    if (!Abierta())
        return;
    try {
        sentencias::EscribirStatusCampaign(FdmCampaigns.Conexion(), int(AValor));
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e, ArchivoCampaign());
    }
}

void TCampaign::SetFechaEnviado(const QDateTime& AValor) {
    FFechaEnviado = AValor;
    if (!Abierta())
        return;
    try {
        sentencias::EscribirFechaEnviado(FdmCampaigns.Conexion(), AValor);
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e, ArchivoCampaign());
    }
}

QString TCampaign::Texto() const {
    QTextDocument documento;
    documento.setHtml(BodyTexto());
    return documento.toPlainText();
}

bool TCampaign::EsNueva() const {
    return FNueva || !QFileInfo(ArchivoCampaign()).isFile();
}

bool TCampaign::Nueva(const QString& ABase) {
    Cerrar();
    FUID = QUuid::createUuid();
    if (FUID.isNull())
        throw ECampaignError(
            QString::fromUtf8("No se pudo generar el identificador de la campaña"));
    FID = 0;
    SetNombreCampaign(QString::fromUtf8(rsNuevaCampaign));
    FPersonas = TPersonas();
    FFecha = QDateTime::currentDateTime();
    FAsunto.clear();
    FBody.clear();
    FRecipients.Clear();
    FCCList.Clear();
    FBCCList.Clear();
    for (TMapaCorreos& m : FCargados)
        m.Clear();
    FVersionCargada.reset();
    FOmitidas.clear();
    FAttachments.clear();
    FBase = ABase;
    FNueva = true;
    FCargaIncompleta = false;
    return true;
}

void TCampaign::CargarCabecera(std::optional<std::chrono::milliseconds> APlazo) {
    try {
        FdmCampaigns.AbrirCampaign(ArchivoCampaign(), APlazo);
        FdmCampaigns.AbrirTablas();
        FFilasLeidas = false;
        FVersionCargada.reset();
        FOmitidas.clear();
        LeerCabecera();
        if (APlazo)
            FdmCampaigns.Conexion().clearDeadline();
    } catch (const ESQLiteError& e) {
        FdmCampaigns.CerrarCampaign();
        RelanzarLectura(e, ArchivoCampaign());
    } catch (...) {
        FdmCampaigns.CerrarCampaign();
        throw;
    }
    FNueva = false;
}

void TCampaign::Cargar() {
    CargarCabecera();
    FCargaIncompleta = true;
    // Lists that held records before the load do not show the file as it is.
    const bool vacias = FRecipients.isEmpty() && FCCList.isEmpty() && FBCCList.isEmpty();
    std::optional<int64_t> version;
    std::vector<int64_t> omitidas;
    try {
        int64_t v = 0;
        omitidas = LeerCorreos(v);
        version = v;
    } catch (const ESQLiteError& e) {
        RelanzarLectura(e, ArchivoCampaign());
    }
    Instantanea();
    if (vacias) {
        FVersionCargada = version;
        FOmitidas = std::move(omitidas);
    }
    FCargaIncompleta = false;
}

void TCampaign::LeerCabecera() {
    const std::optional<TFilaCampaign> fila = sentencias::LeerCampaign(FdmCampaigns.Conexion());
    if (!fila)
        throw ECampaignError(
            QString::fromUtf8("El archivo de la campaña %1 no tiene los datos de la campaña")
                .arg(FdmCampaigns.Archivo()));
    FUID = TextoAGUID(fila->UID);
    FStatus = StatusCampaign(fila->Status);
    FFecha = fila->Fecha;
    FFechaEnviado = fila->FechaEnviado;
    FBase = fila->Base;
    FAsunto = fila->Asunto;
    FBody = TextoALineas(fila->Cuerpo);
    FPersonas = TPersonas::FromStored(fila->Ejecutivos);
    FAttachments = TextoComasALista(fila->Adjuntos);
}

std::vector<int64_t> TCampaign::LeerCorreos(int64_t& AVersion) {
    Database& db = FdmCampaigns.Conexion();
    // One read transaction: the version and every row are of the file as it is at its start,
    // also the rows that other connections read beside this one.
    Transaction tr(db, Transaction::Kind::Deferred);
    AVersion = sentencias::VersionDatos(db);
    const int64_t aproximadas = sentencias::FilasAproximadas(db);
    std::vector<int64_t> omitidas;
    // Where the rows are still to be read on this connection, one after the other.
    std::optional<int64_t> desde = std::numeric_limits<int64_t>::min();
    // The threads besides this one, within the program's budget.
    TEjecutor& ejecutor = FEntorno.EjecutorEnUso();
    const int64_t hilos = ejecutor.Hilos(int(kHilosLectura) + 1) - 1;
    if (hilos > 0 && aproximadas >= 2 * kFilasPorParte) {
        // A large file is read in ranges at once, by this thread and others; this one then puts
        // the records of each range, in file order, into the lists. Each thread reads one range
        // or two: the second ones while this thread puts the first ones into the lists.
        const int64_t vueltas = aproximadas >= 2 * (hilos + 1) * kFilasPorParte ? 2 : 1;
        sentencias::TLecturaEnPartes lectura(
            db, ejecutor, int(hilos),
            int(std::clamp<int64_t>(aproximadas / kFilasPorParte, 2, (hilos + 1) * vueltas)),
            [this] { return FdmCampaigns.OtraConexion(); });
        desde.reset();
        for (int i = 0; i < lectura.Partes(); ++i) {
            sentencias::TParteDestinatarios* parte = lectura.Esperar(i);
            if (!parte) {
                desde = lectura.Desde(i);
                break;
            }
            if (i == 0) {
                // Room for as many records of each kind as the first range suggests (never
                // more than the file's rows: the rowids may crowd into the first range).
                for (int k = 0; k < 3; ++k) {
                    TMapaCorreos& lista = Lista(TTipoDireccion(k));
                    const int64_t estimadas =
                        std::min<int64_t>(aproximadas, int64_t(parte->PorTipo[size_t(k)]) *
                                                           lectura.Partes() * 21 / 20);
                    lista.Reserve(lista.Count() + int(estimadas));
                }
            }
            // The addresses' hashes are known: the index slot of a record a few places ahead
            // is fetched while the record at hand is added.
            constexpr size_t kAdelanto = 8;
            const size_t n = parte->Datos.size();
            for (size_t j = 0; j < n; ++j) {
                if (j + kAdelanto < n)
                    Lista(parte->Datos[j + kAdelanto].TipoMail())
                        .Anticipar(parte->Hashes[j + kAdelanto]);
                TDatosCorreo& d = parte->Datos[j];
                Lista(d.TipoMail()).Add(std::move(d), parte->Hashes[j]);
            }
            omitidas.insert(omitidas.end(), parte->Omitidas.begin(), parte->Omitidas.end());
            *parte = {};
        }
    } else {
        // Most recipients are To recipients: room for all rows is made in that list.
        FRecipients.Reserve(FRecipients.Count() + int(aproximadas));
    }
    if (desde) {
        sentencias::TLectorDestinatarios lector(db, *desde, std::numeric_limits<int64_t>::max());
        TDatosCorreo d;
        while (lector.Siguiente(d))
            Lista(d.TipoMail()).Add(std::move(d));
        omitidas.insert(omitidas.end(), lector.Omitidas().begin(), lector.Omitidas().end());
    }
    tr.commit();
    return omitidas;
}

void TCampaign::Instantanea() {
    FCargados[0] = FRecipients;
    FCargados[1] = FCCList;
    FCargados[2] = FBCCList;
}

// ---------------------------------------------------------------------------------------------
// TCampaign: saving

bool TCampaign::Guardar() {
    FUltimoError.clear();
    const QString nombreMostrado = FNombreCampaign;
    auto fallo = [&](const QString& motivo) {
        FUltimoError = QString::fromUtf8("No se pudo guardar la campaña \"%1\": %2")
                           .arg(nombreMostrado, motivo);
        return false;
    };
    if (FCargaIncompleta)
        return fallo(QString::fromUtf8(
            "la campaña no se terminó de leer de su archivo, y guardarla borraría los "
            "destinatarios que faltan."));
    const bool nueva = EsNueva();
    QString temporal;
    try {
        if (!nueva) {
            AbrirArchivoGuardado();
            GuardarEnArchivo(false, FNombreCampaign);
            return true;
        }
        // A new campaign is written whole under a temporary name, and only then given its name:
        // a save that fails or is cut short leaves no campaign file behind.
        int numero = 1;
        const QString nombre = NombreLibre(numero);
        try {
            temporal = CrearArchivoTemporal();
            GuardarEnArchivo(true, nombre);
            PublicarArchivoNuevo(temporal, nombre, numero);
        } catch (...) {
            if (FNueva && !temporal.isEmpty()) {
                FdmCampaigns.CerrarCampaign();
                BorrarConDiario(temporal);
            }
            throw;
        }
        return true;
    } catch (const ESQLiteError& e) {
        if (e.isBusy())
            return fallo(QString::fromUtf8(
                "el archivo está en uso por otro programa (posiblemente el envío de la campaña). "
                "La campaña quedó como estaba; intente guardar de nuevo en unos momentos."));
        if (e.isTooBig())
            return fallo(QString::fromUtf8("un valor pasa de %1, lo más que un archivo de campaña "
                                           "admite: el mensaje es demasiado grande, o el archivo "
                                           "no es de este programa. La campaña quedó como estaba. "
                                           "(Motivo: %2)")
                             .arg(QString::fromLatin1(sqlite::kMaxValueText), e.mensaje()));
        return fallo(QString::fromUtf8("error de la base de datos: %1").arg(e.mensaje()));
    } catch (const ETarvexError& e) {
        return fallo(e.mensaje());
    }
}

QString TCampaign::CrearArchivoTemporal() {
    const QString carpeta = RutaCampaigns();
    QDir().mkpath(carpeta);
    for (int intento = 0; intento < 100; ++intento) {
        // Not "*.cam": the campaigns list never shows it, and a leftover one blocks no name.
        const QString archivo =
            carpeta + ".nueva-" + QUuid::createUuid().toString(QUuid::Id128) + ".tmp";
        if (FdmCampaigns.CrearCampaign(FNombreCampaign, archivo))
            return archivo;
    }
    throw ECampaignError(QString::fromUtf8("no se pudo crear un archivo temporal en %1")
                             .arg(QDir::toNativeSeparators(carpeta)));
}

QString TCampaign::NombreLibre(int& ANumero) const {
    const QString base = NombreArchivoSeguro(FNombreCampaign);
    const QString carpeta = RutaCampaigns();
    for (;; ++ANumero) {
        if (ANumero > 10000)
            throw ECampaignError(
                QString::fromUtf8("no hay un nombre libre para el archivo de la campaña"));
        // One pass over the pattern: a "%2" in the name stays as it is.
        const QString nombre =
            ANumero == 1 ? base : QStringLiteral("%1 (%2)").arg(base, QString::number(ANumero));
        const QString archivo = carpeta + nombre + ".cam";
        if (!QFileInfo::exists(archivo) && !QFileInfo::exists(archivo + "-journal"))
            return nombre;
    }
}

void TCampaign::PublicarArchivoNuevo(const QString& ATemporal, QString ANombre, int ANumero) {
    const QString carpeta = RutaCampaigns();
    FdmCampaigns.CerrarCampaign();
    // Nobody else knows the file under its temporary name: its counter is as this save left it.
    std::optional<uint32_t> contador = ContadorCambios(ATemporal);
    while (!TdmCampaigns::Publicar(ATemporal, carpeta + ANombre + ".cam")) {
        // Another new campaign took the name meanwhile: the next free one, into the row too.
        ++ANumero;
        ANombre = NombreLibre(ANumero);
        FdmCampaigns.AbrirCampaign(ATemporal);
        sentencias::EscribirNombreCampaign(FdmCampaigns.Conexion(), ANombre);
        FdmCampaigns.CerrarCampaign();
        contador = ContadorCambios(ATemporal);
    }
    FNombreCampaign = ANombre;
    FNueva = false;
    FVersionCargada.reset();
    FdmCampaigns.AbrirCampaign(ArchivoCampaign());
    FVersionCargada = VersionSiIntacto(contador);
}

std::optional<int64_t> TCampaign::VersionSiIntacto(std::optional<uint32_t> AContador) {
    if (!AContador)
        return std::nullopt;
    try {
        Database& db = FdmCampaigns.Conexion();
        // The read transaction holds the file still while its counter is compared.
        Transaction tr(db, Transaction::Kind::Deferred);
        const int64_t version = sentencias::VersionDatos(db);
        const bool intacto = ContadorCambios(FdmCampaigns.Archivo()) == AContador;
        tr.commit();
        if (intacto)
            return version;
    } catch (const ESQLiteError&) {
        // Not known: the next save reads the file again.
    }
    return std::nullopt;
}

void TCampaign::AbrirArchivoGuardado() {
    if (!FdmCampaigns.Abierta() ||
        QFileInfo(FdmCampaigns.Archivo()) != QFileInfo(ArchivoCampaign()))
        FdmCampaigns.AbrirCampaign(ArchivoCampaign());
}

void TCampaign::GuardarEnArchivo(bool AArchivoNuevo, const QString& ANombre) {
    Database& db = FdmCampaigns.Conexion();
    Transaction tr(db, Transaction::Kind::Immediate);
    // Nobody else can write until the commit: when no other connection wrote since the file was
    // last read or written here, it holds what was loaded or saved, and the lists are compared
    // with that copy; otherwise the rows are read again to find what the sender did.
    const int64_t version = sentencias::VersionDatos(db);
    const bool enMemoria = !AArchivoNuevo && FVersionCargada == version;
    const TEstadoCampaign estado = EscribirFilaCampaign(ANombre);
    TAsumido despues;
    {
        sentencias::TEscritorCorreos escritor(db);
        if (enMemoria) {
            despues = EscribirCambios(escritor);
        } else {
            sentencias::TCorreosGuardados guardados;
            if (!AArchivoNuevo)
                guardados.Leer(db);
            despues = EscribirDestinatarios(guardados, escritor);
            BorrarQuitados(guardados, escritor);
        }
    }
    Paso(FEntorno, TPasoGuardado::pgFilasEscritas, FdmCampaigns.Archivo());
    tr.commit();
    AsumirGuardado(despues, estado);
    // Every row of an unknown kind is gone now.
    FOmitidas.clear();
    FVersionCargada = version;
    Paso(FEntorno, TPasoGuardado::pgConfirmado, FdmCampaigns.Archivo());
}

TEstadoCampaign TCampaign::EscribirFilaCampaign(const QString& ANombre) {
    Database& db = FdmCampaigns.Conexion();
    TFilaCampaign fila;
    fila.UID = UIDTexto();
    fila.Fecha = FFecha;
    fila.NombreCampaign = ANombre;
    fila.Asunto = FAsunto;
    fila.Cuerpo = BodyTexto();
    fila.ReplyTo = ReplyTo().Correo();
    fila.Ejecutivos = int64_t(FPersonas.bits());
    fila.Base = FBase;
    fila.Adjuntos = ListaATextoComas(FAttachments);
    // Status and Fecha_Enviado belong to the sender once the row exists: they are read back,
    // never overwritten.
    if (const std::optional<TEstadoCampaign> estado = sentencias::LeerEstadoCampaign(db)) {
        sentencias::ActualizarCampaign(db, estado->rowid, fila);
        return *estado;
    }
    fila.Status = int64_t(FStatus);
    fila.FechaEnviado = FFechaEnviado;
    sentencias::InsertarCampaign(db, fila);
    return TEstadoCampaign{db.lastInsertRowid(), int64_t(FStatus), FFechaEnviado};
}

TCampaign::TAsumido TCampaign::EscribirDestinatarios(sentencias::TCorreosGuardados& AGuardados,
                                                     sentencias::TEscritorCorreos& AEscritor) {
    TAsumido asumido;
    for (int k = 0; k < 3; ++k) {
        std::vector<std::pair<int64_t, int32_t>>& despues = asumido.filas[size_t(k)];
        despues.reserve(size_t(Lista(TTipoDireccion(k)).Count()));
        // The list is mostly in the order it had when loaded: what it was then is looked up
        // walking along.
        qsizetype cursor = 0;
        for (const TDatosCorreo& d : Lista(TTipoDireccion(k))) {
            // A new file has no rows to look in.
            const int encontrada = AGuardados.Filas().empty() ? -1 : AGuardados.Buscar(d, k);
            if (encontrada < 0) {
                despues.emplace_back(AEscritor.Insertar(TTipoDireccion(k), d), d.Status());
                continue;
            }
            sentencias::TCorreosGuardados::TFila& fila = AGuardados.Filas()[size_t(encontrada)];
            fila.usada = true;
            if (d.CambiadoPorUsuario()) {
                // Changed in the editor: written whole, as a new row would be.
                AEscritor.Reescribir(fila.rowid, d);
                despues.emplace_back(fila.rowid, d.Status());
            } else {
                // Kept as loaded: the sender's status and delivery columns stay; only
                // descriptive fields that differ from what was loaded are written.
                const TDatosCorreo* antes =
                    FCargados[size_t(k)].BuscarEnOrden(d.Utf8(TCampoCorreo::Correo), cursor);
                if (!antes || !antes->MismosDatos(d))
                    AEscritor.Actualizar(fila.rowid, d);
                despues.emplace_back(fila.rowid, fila.status);
            }
        }
    }
    return asumido;
}

TCampaign::TAsumido TCampaign::EscribirCambios(sentencias::TEscritorCorreos& AEscritor) {
    TAsumido asumido;
    for (int k = 0; k < 3; ++k) {
        const TMapaCorreos& lista = Lista(TTipoDireccion(k));
        const TMapaCorreos& antes = FCargados[size_t(k)];
        if (lista.MismaCopia(antes)) {
            asumido.intacta[size_t(k)] = true;
            continue;
        }
        std::vector<std::pair<int64_t, int32_t>>& despues = asumido.filas[size_t(k)];
        despues.reserve(size_t(lista.Count()));
        qsizetype cursor = 0;
        for (const TDatosCorreo& d : lista) {
            // The row of a record is the row of its kind and address as last read or written.
            const TDatosCorreo* s = antes.BuscarEnOrden(d.Utf8(TCampoCorreo::Correo), cursor);
            if (!s || s->rowid() == 0) {
                despues.emplace_back(AEscritor.Insertar(TTipoDireccion(k), d), d.Status());
            } else if (d.CambiadoPorUsuario()) {
                AEscritor.Reescribir(s->rowid(), d);
                despues.emplace_back(s->rowid(), d.Status());
            } else {
                if (!s->MismosDatos(d))
                    AEscritor.Actualizar(s->rowid(), d);
                despues.emplace_back(s->rowid(), s->Status());
            }
        }
    }
    // Deleted once every list is written, as rows found in the file would be.
    for (int k = 0; k < 3; ++k) {
        if (asumido.intacta[size_t(k)])
            continue;
        const TMapaCorreos& lista = Lista(TTipoDireccion(k));
        for (const TDatosCorreo& s : FCargados[size_t(k)])
            if (s.rowid() != 0 && !lista.BuscarLlave(s.Utf8(TCampoCorreo::Correo)))
                AEscritor.Borrar(s.rowid());
    }
    for (const int64_t rowid : FOmitidas)
        AEscritor.Borrar(rowid);
    return asumido;
}

void TCampaign::BorrarQuitados(sentencias::TCorreosGuardados& AGuardados,
                               sentencias::TEscritorCorreos& AEscritor) {
    for (const sentencias::TCorreosGuardados::TFila& fila : AGuardados.Filas())
        if (!fila.usada)
            AEscritor.Borrar(fila.rowid);
}

void TCampaign::AsumirGuardado(const TAsumido& ADespues, const TEstadoCampaign& AEstado) {
    // The copy of what was loaded is let go first, so that the lists are changed in place.
    for (TMapaCorreos& m : FCargados)
        m.Clear();
    for (int k = 0; k < 3; ++k) {
        if (ADespues.intacta[size_t(k)])
            continue;
        const std::vector<std::pair<int64_t, int32_t>>& despues = ADespues.filas[size_t(k)];
        QList<TDatosCorreo>& items = Lista(TTipoDireccion(k)).Items();
        for (qsizetype j = 0; j < items.size(); ++j) {
            const TDatosCorreo& d = items.at(j);
            const std::pair<int64_t, int32_t>& a = despues[size_t(j)];
            if (d.rowid() == a.first && d.Status() == a.second && !d.CambiadoPorUsuario())
                continue;
            TDatosCorreo& e = items[j];
            e.Setrowid(a.first);
            e.SetStatus(a.second);
            e.SetCambiadoPorUsuario(false);
        }
    }
    FStatus = StatusCampaign(AEstado.Status);
    FFechaEnviado = AEstado.FechaEnviado;
    FFilasLeidas = false;
    Instantanea();
}

void TCampaign::Cerrar() {
    FdmCampaigns.CerrarCampaign();
    FFilas.clear();
    FFilasLeidas = false;
}

bool TCampaign::ShowEditCampaign() {
    if (!FOwner)
        return false;
    TDatosCampaign datos;
    datos.SetEsNueva(true);
    datos.SetNombre(RutaCampaigns());
    return FOwner->EditarCampaign(datos);
}

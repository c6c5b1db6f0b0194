#include "campaigns/uCampaigns.h"

#include "common/uRutas.h"
#include "logging/uquilLogMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_map>

using sqlite::Database;
using sqlite::ESQLiteError;
using sqlite::Statement;
using sqlite::Transaction;

// ---------------------------------------------------------------------------------------------
// Value forms

namespace {

const QDate kFechaCero(1899, 12, 30);

/// About how many recipient rows a file holds, to make room before reading them: the highest
/// rowid, which is found at once (counting would read the whole table).
constexpr const char* kFilasAproximadas =
    "select min(coalesce(max(rowid), 0), 1000000) from Correos";

bool LeerDigitos(std::string_view s, size_t pos, size_t n, int& valor) {
    if (pos + n > s.size())
        return false;
    valor = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        valor = valor * 10 + (s[i] - '0');
    }
    return true;
}

bool EsBlanco(QChar c) {
    return c.unicode() <= 32;
}

/// Binds a text; a null text is stored as the empty text, never as NULL.
void BindTexto(Statement& st, int i, const QString& s) {
    if (s.isNull())
        st.bind(i, std::string_view(""));
    else
        st.bind(i, s);
}

void BindVariant(Statement& st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        st.bind(i, nullptr);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
        st.bind(i, int64_t(v.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        st.bind(i, v.toDouble());
        break;
    case QMetaType::QDateTime:
        st.bind(i, FechaHoraATexto(v.toDateTime()));
        break;
    case QMetaType::QByteArray:
        st.bindBlob(i, v.toByteArray());
        break;
    default:
        BindTexto(st, i, v.toString());
        break;
    }
}

QVariant LeerVariant(const Statement& st, int i) {
    switch (st.columnType(i)) {
    case 1: // SQLITE_INTEGER
        return QVariant(qint64(st.getInt64(i)));
    case 2: // SQLITE_FLOAT
        return QVariant(st.getDouble(i));
    case 3: // SQLITE_TEXT
        return QVariant(st.getText(i));
    case 4: // SQLITE_BLOB
        return QVariant(st.getBlob(i));
    default:
        return QVariant();
    }
}

/// A text column (NULL reads as the empty text). Plain ASCII, the usual case, takes a short way.
QString LeerTexto(const Statement& st, int i) {
    const std::string_view v = st.getTextView(i);
    if (v.empty())
        return QString("");
    if (std::all_of(v.begin(), v.end(), [](char c) { return c > 0; }))
        return QString::fromLatin1(v.data(), qsizetype(v.size()));
    return st.getText(i);
}

/// Reads text columns row after row. A column that holds the same text as in the row before
/// gives the same string again (the executives of one company follow each other), so repeated
/// values are decoded once and share their memory.
class TLectorTextos {
public:
    QString Leer(const Statement& st, int columna) {
        Ultimo& u = FUltimos[size_t(columna)];
        const std::string_view v = st.getTextView(columna);
        if (u.valido && v == std::string_view(u.bytes))
            return u.texto;
        u.bytes.assign(v);
        u.texto = LeerTexto(st, columna);
        u.valido = true;
        return u.texto;
    }

private:
    struct Ultimo {
        std::string bytes;
        QString texto;
        bool valido = false;
    };
    std::array<Ultimo, 16> FUltimos;
};

QString NombreLista(TTipoDireccion t) {
    switch (t) {
    case TTipoDireccion::tdPara:
        return "Para";
    case TTipoDireccion::tdCC:
        return "CC";
    case TTipoDireccion::tdCCO:
        return "CCO";
    }
    return {};
}

void BorrarConDiario(const QString& archivo) {
    ::unlink(QFile::encodeName(archivo).constData());
    ::unlink(QFile::encodeName(archivo + "-journal").constData());
}

/// Raises a clear message for a lock of the sender program; other errors pass unchanged.
[[noreturn]] void RelanzarCambio(const ESQLiteError& e) {
    if (e.isBusy())
        throw ECampaignError(QString::fromUtf8(
            "El archivo de la campaña está en uso por otro programa (posiblemente el envío de la "
            "campaña); el cambio no se hizo. Intente de nuevo en unos momentos."));
    throw e;
}

// The columns of table Correos, in the order the delivery log reads them.
constexpr std::array<const char*, 16> kColumnasCorreos = {
    "rowid",  "Tipo_Mail", "Razon_Social",  "Razon_Comercial", "Nombre", "Apellido",
    "Correo", "Titulo",    "Puesto",        "Status",          "Giro",   "FechaEnvio",
    "Error",  "TipoError", "Enviado_Desde", "Mensaje"};
enum ColumnaCorreo {
    ccRowid,
    ccTipoMail,
    ccRazonSocial,
    ccRazonComercial,
    ccNombre,
    ccApellido,
    ccCorreo,
    ccTitulo,
    ccPuesto,
    ccStatus,
    ccGiro,
    ccFechaEnvio,
    ccError,
    ccTipoError,
    ccEnviadoDesde,
    ccMensaje
};

int IndiceColumna(const QString& nombre) {
    for (size_t i = 0; i < kColumnasCorreos.size(); ++i)
        if (nombre.compare(QLatin1String(kColumnasCorreos[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::mutex gRegistroMutex;
TCampaigns::TRegistro& Registro() {
    static TCampaigns::TRegistro registro;
    return registro;
}

void Registrar(const QString& linea) {
    TCampaigns::TRegistro r;
    {
        std::lock_guard lock(gRegistroMutex);
        r = Registro();
    }
    if (r)
        r(linea);
    else
        quil::quilLog().LogWarning(linea.toStdString());
}

} // namespace

QDateTime FechaHoraCero() {
    return QDateTime(kFechaCero, QTime(0, 0));
}

bool EsFechaHoraCero(const QDateTime& AFecha) {
    if (!AFecha.isValid())
        return true;
    const QDate d = AFecha.date();
    return d < kFechaCero || (d == kFechaCero && AFecha.time() == QTime(0, 0));
}

QString FechaHoraATexto(const QDateTime& AFecha) {
    if (!AFecha.isValid())
        return QStringLiteral("1899-12-30 00:00:00.000");
    const QDate d = AFecha.date();
    const QTime t = AFecha.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime TextoAFechaHora(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    int y, m, d, hh = 0, mi = 0, ss = 0, ms = 0;
    if (!LeerDigitos(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !LeerDigitos(t, 5, 2, m) ||
        t[7] != '-' || !LeerDigitos(t, 8, 2, d))
        return FechaHoraCero();
    if (t.size() > 10) {
        if ((t[10] != ' ' && t[10] != 'T') || !LeerDigitos(t, 11, 2, hh) || t.size() < 16 ||
            t[13] != ':' || !LeerDigitos(t, 14, 2, mi))
            return FechaHoraCero();
        size_t p = 16;
        if (p < t.size() && t[p] == ':') {
            if (!LeerDigitos(t, p + 1, 2, ss))
                return FechaHoraCero();
            p += 3;
            if (p < t.size() && (t[p] == '.' || t[p] == ',')) {
                size_t q = p + 1;
                int cifras = 0;
                while (q < t.size() && t[q] >= '0' && t[q] <= '9') {
                    if (cifras < 3) {
                        ms = ms * 10 + (t[q] - '0');
                        ++cifras;
                    }
                    ++q;
                }
                if (q == p + 1)
                    return FechaHoraCero();
                for (; cifras < 3; ++cifras)
                    ms *= 10;
                p = q;
            }
        }
        if (p != t.size())
            return FechaHoraCero();
    }
    const QDate fecha(y, m, d);
    const QTime hora(hh, mi, ss, ms);
    if (!fecha.isValid() || !hora.isValid())
        return FechaHoraCero();
    return QDateTime(fecha, hora);
}

QDateTime TextoAFechaHora(const QString& ATexto) {
    const QByteArray u = ATexto.toUtf8();
    return TextoAFechaHora(std::string_view(u.constData(), size_t(u.size())));
}

QString GUIDATexto(const QUuid& AUID) {
    return AUID.toString(QUuid::WithBraces).toUpper();
}

QUuid TextoAGUID(const QString& ATexto) {
    bool ok = ATexto.size() == 38 && ATexto.front() == '{' && ATexto.back() == '}';
    for (int i = 1; ok && i < 37; ++i) {
        const QChar c = ATexto[i];
        if (i == 9 || i == 14 || i == 19 || i == 24)
            ok = c == '-';
        else
            ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    if (!ok)
        throw ECampaignError(
            QString::fromUtf8("El UID de la campaña no es un GUID válido: \"%1\"").arg(ATexto));
    return QUuid::fromString(ATexto);
}

QString ListaATextoComas(const QStringList& ALista) {
    QStringList partes;
    partes.reserve(ALista.size());
    for (const QString& s : ALista) {
        bool comillas = s.isEmpty();
        for (QChar c : s)
            if ((c.unicode() >= 1 && c.unicode() <= 32) || c == ',' || c == '"') {
                comillas = true;
                break;
            }
        if (comillas)
            partes << '"' + QString(s).replace('"', QStringLiteral("\"\"")) + '"';
        else
            partes << s;
    }
    return partes.join(',');
}

QStringList TextoComasALista(const QString& ATexto) {
    QStringList lista;
    const int n = int(ATexto.size());
    int p = 0;
    auto saltarBlancos = [&] {
        while (p < n && EsBlanco(ATexto[p]))
            ++p;
    };
    saltarBlancos();
    while (p < n) {
        QString s;
        if (ATexto[p] == '"') {
            ++p;
            while (p < n) {
                if (ATexto[p] == '"') {
                    if (p + 1 < n && ATexto[p + 1] == '"') {
                        s += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += ATexto[p++];
            }
        } else {
            const int inicio = p;
            while (p < n && !EsBlanco(ATexto[p]) && ATexto[p] != ',')
                ++p;
            s = ATexto.mid(inicio, p - inicio);
        }
        lista << s;
        saltarBlancos();
        if (p < n && ATexto[p] == ',') {
            if (p + 1 == n)
                lista << QString();
            do
                ++p;
            while (p < n && EsBlanco(ATexto[p]));
        }
    }
    return lista;
}

QString LineasATexto(const QStringList& ALineas) {
    QString texto;
    for (const QString& l : ALineas) {
        texto += l;
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

QStringList TextoALineas(const QString& ATexto) {
    QStringList lineas;
    const int n = int(ATexto.size());
    int inicio = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = ATexto[i];
        if (c == '\r' || c == '\n') {
            lineas << ATexto.mid(inicio, i - inicio);
            if (c == '\r' && i + 1 < n && ATexto[i + 1] == '\n')
                ++i;
            inicio = i + 1;
        }
    }
    if (inicio < n)
        lineas << ATexto.mid(inicio);
    return lineas;
}

QString NombreArchivoSeguro(const QString& ANombre) {
    static const QString prohibidos = QStringLiteral("/\\:*?\"<>|");
    QString r;
    r.reserve(ANombre.size());
    for (QChar c : ANombre)
        r += (c.unicode() < 32 || c.unicode() == 127 || prohibidos.contains(c)) ? QChar('_') : c;
    r = r.trimmed();
    auto cortar = [&r](int largo) {
        r.truncate(largo);
        if (!r.isEmpty() && r.back().isHighSurrogate())
            r.chop(1);
    };
    if (r.size() > 120)
        cortar(120);
    while (r.toUtf8().size() > 200)
        cortar(int(r.size()) - 1);
    r = r.trimmed();
    return r.isEmpty() ? QString::fromUtf8(rsNuevaCampaign) : r;
}

// ---------------------------------------------------------------------------------------------
// TDatosCorreo

void TDatosCorreo::SetCorreo(const QString& AValor) {
    FCorreo = AValor.isLower() ? AValor : AValor.toLower();
}

void TDatosCorreo::Asignar(const TDatosCorreo& ADatosCorreo) {
    FNombre = ADatosCorreo.FNombre;
    FApellido = ADatosCorreo.FApellido;
    FTitulo = ADatosCorreo.FTitulo;
    FPuesto = ADatosCorreo.FPuesto;
    FRazonSocial = ADatosCorreo.FRazonSocial;
    FRazonComercial = ADatosCorreo.FRazonComercial;
    FGiro = ADatosCorreo.FGiro;
    SetCorreo(ADatosCorreo.FCorreo);
}

bool TDatosCorreo::Validar(const QString& ACorreo) {
    return DireccionCorreoValida(ACorreo);
}

bool TDatosCorreo::MismosDatos(const TDatosCorreo& o) const {
    return FCorreo == o.FCorreo && FNombre == o.FNombre && FApellido == o.FApellido &&
           FTitulo == o.FTitulo && FPuesto == o.FPuesto && FRazonSocial == o.FRazonSocial &&
           FRazonComercial == o.FRazonComercial && FGiro == o.FGiro;
}

// ---------------------------------------------------------------------------------------------
// TMapaCorreos

QString TMapaCorreos::Llave(const QString& ACorreo) {
    return ACorreo.isLower() ? ACorreo : ACorreo.toLower();
}

void TMapaCorreos::Clear() {
    FItems.clear();
    FIndice.clear();
}

void TMapaCorreos::Reserve(int ACount) {
    if (ACount <= 0)
        return;
    FItems.reserve(size_t(ACount));
    FIndice.reserve(ACount);
}

void TMapaCorreos::Add(const TDatosCorreo& ADatos) {
    Add(TDatosCorreo(ADatos));
}

void TMapaCorreos::Add(TDatosCorreo&& ADatos) {
    const qsizetype antes = FIndice.size();
    int& posicion = FIndice[ADatos.Correo()];
    if (FIndice.size() == antes)
        throw ECorreoDuplicado(QString::fromUtf8("La dirección %1 está repetida en la lista %2")
                                   .arg(ADatos.Correo(), NombreLista(FTipo)));
    posicion = int(FItems.size());
    ADatos.SetTipoMail(FTipo);
    FItems.push_back(std::move(ADatos));
}

void TMapaCorreos::AddOrSetValue(const TDatosCorreo& ADatos) {
    if (TDatosCorreo* d = BuscarEditable(ADatos.Correo())) {
        *d = ADatos;
        d->SetTipoMail(FTipo);
    } else {
        Add(ADatos);
    }
}

bool TMapaCorreos::Remove(const QString& ACorreo) {
    const auto it = FIndice.constFind(Llave(ACorreo));
    if (it == FIndice.constEnd())
        return false;
    const int i = it.value();
    FIndice.erase(it);
    FItems.removeAt(i);
    for (auto p = FIndice.begin(); p != FIndice.end(); ++p)
        if (p.value() > i)
            --p.value();
    return true;
}

bool TMapaCorreos::ContainsKey(const QString& ACorreo) const {
    return FIndice.contains(Llave(ACorreo));
}

const TDatosCorreo* TMapaCorreos::Find(const QString& ACorreo) const {
    const auto it = FIndice.constFind(Llave(ACorreo));
    return it == FIndice.constEnd() ? nullptr : &FItems.at(it.value());
}

TDatosCorreo* TMapaCorreos::BuscarEditable(const QString& ACorreo) {
    const auto it = FIndice.constFind(Llave(ACorreo));
    return it == FIndice.constEnd() ? nullptr : &FItems[it.value()];
}

// ---------------------------------------------------------------------------------------------
// TCampaign

TCampaign::TCampaign(TCampaignsOwner* AOwner, const QString& ANombre)
    : FOwner(AOwner), FFecha(FechaHoraCero()), FFechaEnviado(FechaHoraCero()) {
    SetNombreCampaign(ANombre);
    FNueva = !QFileInfo(ArchivoCampaign()).isFile();
}

TCampaign::~TCampaign() {
    Cerrar();
}

QString TCampaign::RutaCampaigns() const {
    return rutas::ConSeparador(FOwner ? FOwner->RutaCampaigns() : rutas::Campaigns());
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
        Statement st = FdmCampaigns.Conexion().prepare(
            "update Campaigns set Status = ?1 where rowid = (select min(rowid) from Campaigns)");
        st.bind(1, int(AValor)).execute();
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e);
    }
}

void TCampaign::SetFechaEnviado(const QDateTime& AValor) {
    FFechaEnviado = AValor;
    if (!Abierta())
        return;
    try {
        Statement st =
            FdmCampaigns.Conexion().prepare("update Campaigns set Fecha_Enviado = ?1 "
                                            "where rowid = (select min(rowid) from Campaigns)");
        st.bind(1, FechaHoraATexto(AValor)).execute();
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e);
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
    FAttachments.clear();
    FBase = ABase;
    FNueva = true;
    FCargaIncompleta = false;
    return true;
}

void TCampaign::CargarCabecera() {
    FdmCampaigns.AbrirCampaign(ArchivoCampaign());
    FdmCampaigns.AbrirTablas();
    FFilasLeidas = false;
    LeerCabecera();
    FNueva = false;
}

void TCampaign::Cargar() {
    CargarCabecera();
    FCargaIncompleta = true;
    LeerCorreos();
    Instantanea();
    FCargaIncompleta = false;
}

void TCampaign::LeerCabecera() {
    Statement st = FdmCampaigns.Conexion().prepare(
        "select UID, Status, Fecha, Fecha_Enviado, Base, Asunto, Cuerpo, Ejecutivos, Adjuntos "
        "from Campaigns order by rowid limit 1");
    if (!st.step())
        throw ECampaignError(
            QString::fromUtf8("El archivo de la campaña %1 no tiene los datos de la campaña")
                .arg(FdmCampaigns.Archivo()));
    FUID = TextoAGUID(LeerTexto(st, 0));
    FStatus = TCampaignStatus(uint8_t(std::clamp<int64_t>(st.getInt64(1), 0, 255)));
    FFecha = TextoAFechaHora(st.getTextView(2));
    FFechaEnviado = TextoAFechaHora(st.getTextView(3));
    FBase = LeerTexto(st, 4);
    FAsunto = LeerTexto(st, 5);
    FBody = TextoALineas(LeerTexto(st, 6));
    FPersonas = TPersonas::FromStored(st.getInt64(7));
    FAttachments = TextoComasALista(LeerTexto(st, 8));
}

void TCampaign::LeerCorreos() {
    Database& db = FdmCampaigns.Conexion();
    {
        // Most recipients are To recipients: room for all rows is made in that list.
        Statement cuenta = db.prepare(kFilasAproximadas);
        cuenta.step();
        FRecipients.Reserve(FRecipients.Count() + cuenta.getInt(0));
    }
    Statement st = db.prepare("select rowid, Tipo_Mail, Titulo, Nombre, Apellido, Correo, Puesto, "
                              "Status, Giro, Razon_Social, Razon_Comercial from Correos");
    TLectorTextos texto;
    while (st.step()) {
        const int64_t tipo = st.getInt64(1);
        if (st.isNull(1) || tipo < 0 || tipo > 2)
            continue;
        TDatosCorreo d;
        d.Setrowid(st.getInt64(0));
        d.SetTipoMail(TTipoDireccion(tipo));
        d.SetTitulo(texto.Leer(st, 2));
        d.SetNombre(texto.Leer(st, 3));
        d.SetApellido(texto.Leer(st, 4));
        d.SetCorreo(LeerTexto(st, 5));
        d.SetPuesto(texto.Leer(st, 6));
        d.SetStatus(int32_t(st.getInt64(7)));
        d.SetGiro(texto.Leer(st, 8));
        d.SetRazonSocial(texto.Leer(st, 9));
        d.SetRazonComercial(texto.Leer(st, 10));
        Lista(TTipoDireccion(tipo)).Add(std::move(d));
    }
}

void TCampaign::Instantanea() {
    FCargados[0] = FRecipients;
    FCargados[1] = FCCList;
    FCargados[2] = FBCCList;
}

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
    try {
        const bool nueva = EsNueva();
        QString nombre = FNombreCampaign;
        if (nueva) {
            // A new campaign never takes the file of another one: the first free name wins, and
            // the file is created exclusively.
            const QString base = NombreArchivoSeguro(FNombreCampaign);
            const QString carpeta = RutaCampaigns();
            QDir().mkpath(carpeta);
            for (int n = 1;; ++n) {
                nombre = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
                if (FdmCampaigns.CrearCampaign(nombre, carpeta + nombre + ".cam"))
                    break;
                if (n >= 10000)
                    throw ECampaignError(
                        QString::fromUtf8("no hay un nombre libre para el archivo de la campaña"));
            }
        } else if (!FdmCampaigns.Abierta() ||
                   QFileInfo(FdmCampaigns.Archivo()) != QFileInfo(ArchivoCampaign())) {
            FdmCampaigns.AbrirCampaign(ArchivoCampaign());
        }
        try {
            GuardarEnArchivo(nueva, nombre);
        } catch (...) {
            if (nueva) {
                const QString archivo = FdmCampaigns.Archivo();
                FdmCampaigns.CerrarCampaign();
                BorrarConDiario(archivo);
            }
            throw;
        }
        if (nueva) {
            FNombreCampaign = nombre;
            FNueva = false;
        }
        return true;
    } catch (const ESQLiteError& e) {
        if (e.isBusy())
            return fallo(QString::fromUtf8(
                "el archivo está en uso por otro programa (posiblemente el envío de la campaña). "
                "La campaña quedó como estaba; intente guardar de nuevo en unos momentos."));
        return fallo(QString::fromUtf8("error de la base de datos: %1").arg(e.mensaje()));
    } catch (const ETarvexError& e) {
        return fallo(e.mensaje());
    }
}

void TCampaign::GuardarEnArchivo(bool AArchivoNuevo, const QString& ANombre) {
    Database& db = FdmCampaigns.Conexion();
    Transaction tr(db, Transaction::Kind::Immediate);

    // The campaign row. Status and Fecha_Enviado belong to the sender once the row exists: they
    // are read back, never overwritten.
    std::optional<int64_t> filaCampaign;
    TCampaignStatus status = FStatus;
    QDateTime fechaEnviado = FFechaEnviado;
    {
        Statement st =
            db.prepare("select rowid, Status, Fecha_Enviado from Campaigns order by rowid limit 1");
        if (st.step()) {
            filaCampaign = st.getInt64(0);
            status = TCampaignStatus(uint8_t(std::clamp<int64_t>(st.getInt64(1), 0, 255)));
            fechaEnviado = TextoAFechaHora(st.getTextView(2));
        }
    }
    {
        Statement st = filaCampaign
                           ? db.prepare("update Campaigns set UID = ?1, Fecha = ?2, "
                                        "Nombre_Campaign = ?3, Asunto = ?4, Cuerpo = ?5, "
                                        "ReplyTo = ?6, Ejecutivos = ?7, Base = ?8, Adjuntos = ?9 "
                                        "where rowid = ?10")
                           : db.prepare("insert into Campaigns (UID, Fecha, Nombre_Campaign, "
                                        "Asunto, Cuerpo, ReplyTo, Ejecutivos, Base, Adjuntos, "
                                        "Status, Fecha_Enviado) values "
                                        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        st.bind(1, UIDTexto());
        st.bind(2, FechaHoraATexto(FFecha));
        BindTexto(st, 3, ANombre);
        BindTexto(st, 4, FAsunto);
        BindTexto(st, 5, BodyTexto());
        BindTexto(st, 6, ReplyTo().Correo());
        st.bind(7, int(FPersonas.bits()));
        BindTexto(st, 8, FBase);
        BindTexto(st, 9, ListaATextoComas(FAttachments));
        if (filaCampaign) {
            st.bind(10, *filaCampaign);
        } else {
            st.bind(10, int(FStatus));
            st.bind(11, FechaHoraATexto(FFechaEnviado));
        }
        st.execute();
    }

    // The recipient rows now in the file, in rowid order. Their addresses are kept as UTF-8 in
    // one buffer (lower case), so that reading them allocates nothing per row.
    struct FilaArchivo {
        int64_t rowid;
        int32_t status;
        int8_t tipo; ///< -1 for a kind this program does not know
        bool usada;
        uint32_t inicio;
        uint32_t largo;
    };
    std::vector<FilaArchivo> filas;
    std::string correos;
    auto correoDe = [&correos](const FilaArchivo& f) {
        return std::string_view(correos).substr(f.inicio, f.largo);
    };
    if (!AArchivoNuevo) {
        {
            Statement st = db.prepare(kFilasAproximadas);
            st.step();
            filas.reserve(size_t(st.getInt64(0)));
            correos.reserve(size_t(st.getInt64(0)) * 40);
        }
        Statement st =
            db.prepare("select rowid, Tipo_Mail, Correo, Status from Correos order by rowid");
        while (st.step()) {
            const int64_t tipo = st.getInt64(1);
            const bool conocido = !st.isNull(1) && tipo >= 0 && tipo <= 2;
            std::string_view correo = st.getTextView(2);
            QByteArray normalizado;
            if (std::any_of(correo.begin(), correo.end(), [](char c) {
                    return (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80);
                })) {
                normalizado = LeerTexto(st, 2).toLower().toUtf8();
                correo = std::string_view(normalizado.constData(), size_t(normalizado.size()));
            }
            filas.push_back({st.getInt64(0), int32_t(st.getInt64(3)), int8_t(conocido ? tipo : -1),
                             false, uint32_t(correos.size()), uint32_t(correo.size())});
            correos.append(correo);
        }
    }
    // Kept recipients are found by their rowid; the others (new ones, or rows renumbered by
    // someone else) by kind and address, through an index made only when one is needed. A
    // repeated address keeps its first row; the others are deleted below.
    std::array<std::unordered_map<std::string_view, int>, 3> porCorreo;
    bool indexado = false;
    auto buscar = [&](const TDatosCorreo& d, int k) -> int {
        if (d.rowid() > 0) {
            const auto it = std::lower_bound(
                filas.begin(), filas.end(), d.rowid(),
                [](const FilaArchivo& f, int64_t rowid) { return f.rowid < rowid; });
            if (it != filas.end() && it->rowid == d.rowid() && it->tipo == k && !it->usada &&
                QAnyStringView::equal(d.Correo(), QUtf8StringView(correoDe(*it))))
                return int(it - filas.begin());
        }
        if (!indexado) {
            for (int i = 0; i < int(filas.size()); ++i)
                if (filas[size_t(i)].tipo >= 0)
                    porCorreo[size_t(filas[size_t(i)].tipo)].emplace(correoDe(filas[size_t(i)]), i);
            indexado = true;
        }
        const QByteArray u = d.Correo().toUtf8();
        const auto it =
            porCorreo[size_t(k)].find(std::string_view(u.constData(), size_t(u.size())));
        if (it == porCorreo[size_t(k)].end() || filas[size_t(it->second)].usada)
            return -1;
        return it->second;
    };

    Statement insertar = db.prepare(
        "insert into Correos (Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, Correo, "
        "Titulo, Puesto, Status, Giro) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    Statement reescribir;
    Statement actualizar;

    // What each record gets once the transaction is committed: its rowid and its status.
    std::vector<std::pair<int64_t, int32_t>> despues;
    despues.reserve(size_t(FRecipients.Count() + FCCList.Count() + FBCCList.Count()));

    for (int k = 0; k < 3; ++k) {
        const TMapaCorreos& lista = Lista(TTipoDireccion(k));
        for (const TDatosCorreo& d : lista) {
            const int encontrada = buscar(d, k);
            if (encontrada >= 0) {
                FilaArchivo& fila = filas[size_t(encontrada)];
                fila.usada = true;
                if (d.CambiadoPorUsuario()) {
                    // Changed in the editor: written whole, as a new row would be.
                    if (!reescribir.isValid())
                        reescribir = db.prepare(
                            "update Correos set Razon_Social = ?2, Razon_Comercial = ?3, "
                            "Nombre = ?4, Apellido = ?5, Correo = ?6, Titulo = ?7, Puesto = ?8, "
                            "Status = ?9, Giro = ?10, FechaEnvio = null, Error = null, "
                            "TipoError = null, Enviado_Desde = null, Mensaje = null "
                            "where rowid = ?1");
                    reescribir.reset();
                    reescribir.bind(1, fila.rowid);
                    BindTexto(reescribir, 2, d.RazonSocial());
                    BindTexto(reescribir, 3, d.RazonComercial());
                    BindTexto(reescribir, 4, d.Nombre());
                    BindTexto(reescribir, 5, d.Apellido());
                    BindTexto(reescribir, 6, d.Correo());
                    BindTexto(reescribir, 7, d.Titulo());
                    BindTexto(reescribir, 8, d.Puesto());
                    reescribir.bind(9, int(d.Status()));
                    BindTexto(reescribir, 10, d.Giro());
                    reescribir.execute();
                    despues.emplace_back(fila.rowid, d.Status());
                } else {
                    // Kept as loaded: the sender's status and delivery columns stay; only
                    // descriptive fields that differ from what was loaded are written.
                    const TDatosCorreo* antes = FCargados[size_t(k)].Find(d.Correo());
                    if (!antes || !antes->MismosDatos(d)) {
                        if (!actualizar.isValid())
                            actualizar = db.prepare(
                                "update Correos set Razon_Social = ?2, Razon_Comercial = ?3, "
                                "Nombre = ?4, Apellido = ?5, Correo = ?6, Titulo = ?7, "
                                "Puesto = ?8, Giro = ?9 where rowid = ?1");
                        actualizar.reset();
                        actualizar.bind(1, fila.rowid);
                        BindTexto(actualizar, 2, d.RazonSocial());
                        BindTexto(actualizar, 3, d.RazonComercial());
                        BindTexto(actualizar, 4, d.Nombre());
                        BindTexto(actualizar, 5, d.Apellido());
                        BindTexto(actualizar, 6, d.Correo());
                        BindTexto(actualizar, 7, d.Titulo());
                        BindTexto(actualizar, 8, d.Puesto());
                        BindTexto(actualizar, 9, d.Giro());
                        actualizar.execute();
                    }
                    despues.emplace_back(fila.rowid, fila.status);
                }
            } else {
                insertar.reset();
                insertar.bind(1, k);
                BindTexto(insertar, 2, d.RazonSocial());
                BindTexto(insertar, 3, d.RazonComercial());
                BindTexto(insertar, 4, d.Nombre());
                BindTexto(insertar, 5, d.Apellido());
                BindTexto(insertar, 6, d.Correo());
                BindTexto(insertar, 7, d.Titulo());
                BindTexto(insertar, 8, d.Puesto());
                insertar.bind(9, int(d.Status()));
                BindTexto(insertar, 10, d.Giro());
                insertar.execute();
                despues.emplace_back(db.lastInsertRowid(), d.Status());
            }
        }
    }

    // Rows of recipients that are no longer in the lists.
    {
        Statement borrar;
        for (const FilaArchivo& fila : filas) {
            if (fila.usada)
                continue;
            if (!borrar.isValid())
                borrar = db.prepare("delete from Correos where rowid = ?1");
            borrar.reset();
            borrar.bind(1, fila.rowid).execute();
        }
    }
    insertar = Statement();
    reescribir = Statement();
    actualizar = Statement();
    tr.commit();

    // The file holds the new state: the records follow it. The copy of what was loaded is let
    // go first, so that the lists are changed in place.
    for (TMapaCorreos& m : FCargados)
        m.Clear();
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        QList<TDatosCorreo>& items = Lista(TTipoDireccion(k)).FItems;
        for (qsizetype j = 0; j < items.size(); ++j, ++i) {
            const TDatosCorreo& d = items.at(j);
            if (d.rowid() == despues[i].first && d.Status() == despues[i].second &&
                !d.CambiadoPorUsuario())
                continue;
            TDatosCorreo& e = items[j];
            e.Setrowid(despues[i].first);
            e.SetStatus(despues[i].second);
            e.SetCambiadoPorUsuario(false);
        }
    }
    FStatus = status;
    FFechaEnviado = fechaEnviado;
    FFilasLeidas = false;
    Instantanea();
}

void TCampaign::Cerrar() {
    FdmCampaigns.CerrarCampaign();
    FFilas.clear();
    FFilasLeidas = false;
}

// ---------------------------------------------------------------------------------------------
// TCampaign: the recipient rows as stored

namespace {

QVariant ValorFila(const TFilaCorreo& f, int columna) {
    switch (columna) {
    case ccRowid:
        return QVariant(qint64(f.rowid));
    case ccTipoMail:
        return f.TipoMail;
    case ccRazonSocial:
        return f.RazonSocial;
    case ccRazonComercial:
        return f.RazonComercial;
    case ccNombre:
        return f.Nombre;
    case ccApellido:
        return f.Apellido;
    case ccCorreo:
        return f.Correo;
    case ccTitulo:
        return f.Titulo;
    case ccPuesto:
        return f.Puesto;
    case ccStatus:
        return f.Status;
    case ccGiro:
        return f.Giro;
    case ccFechaEnvio:
        return f.FechaEnvio;
    case ccError:
        return f.Error;
    case ccTipoError:
        return f.TipoError;
    case ccEnviadoDesde:
        return f.EnviadoDesde;
    case ccMensaje:
        return f.Mensaje;
    }
    return QVariant();
}

/// The value as the file now holds it, read back the way a load reads it.
void AsignarFila(TFilaCorreo& f, int columna, const QVariant& v) {
    const QString texto = v.isNull() ? QString("") : v.toString();
    const QVariant entero = v.isNull() ? QVariant() : QVariant(v.toLongLong());
    switch (columna) {
    case ccRazonSocial:
        f.RazonSocial = texto;
        break;
    case ccRazonComercial:
        f.RazonComercial = texto;
        break;
    case ccNombre:
        f.Nombre = texto;
        break;
    case ccApellido:
        f.Apellido = texto;
        break;
    case ccTitulo:
        f.Titulo = texto;
        break;
    case ccPuesto:
        f.Puesto = texto;
        break;
    case ccStatus:
        f.Status = entero;
        break;
    case ccGiro:
        f.Giro = texto;
        break;
    case ccFechaEnvio:
        f.FechaEnvio = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : TextoAFechaHora(texto);
        break;
    case ccError:
        f.Error = v;
        break;
    case ccTipoError:
        f.TipoError = v;
        break;
    case ccEnviadoDesde:
        f.EnviadoDesde = v;
        break;
    case ccMensaje:
        f.Mensaje = texto;
        break;
    default:
        break;
    }
}

/// The same change on a recipient record, for the columns a record has.
void AsignarDatos(TDatosCorreo& d, int columna, const QVariant& v) {
    const QString texto = v.isNull() ? QString("") : v.toString();
    switch (columna) {
    case ccRazonSocial:
        d.SetRazonSocial(texto);
        break;
    case ccRazonComercial:
        d.SetRazonComercial(texto);
        break;
    case ccNombre:
        d.SetNombre(texto);
        break;
    case ccApellido:
        d.SetApellido(texto);
        break;
    case ccTitulo:
        d.SetTitulo(texto);
        break;
    case ccPuesto:
        d.SetPuesto(texto);
        break;
    case ccStatus:
        d.SetStatus(int32_t(v.toLongLong()));
        break;
    case ccGiro:
        d.SetGiro(texto);
        break;
    default:
        break;
    }
}

} // namespace

const std::vector<TFilaCorreo>& TCampaign::FilasCorreos() {
    if (!FFilasLeidas)
        CorreosActualizar();
    return FFilas;
}

void TCampaign::CorreosActualizar() {
    Database& db = FdmCampaigns.Conexion();
    std::vector<TFilaCorreo> filas;
    {
        Statement cuenta = db.prepare(kFilasAproximadas);
        cuenta.step();
        filas.reserve(size_t(cuenta.getInt64(0)));
    }
    Statement st = db.prepare(
        "select rowid, Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, Correo, "
        "Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, Enviado_Desde, Mensaje "
        "from Correos");
    while (st.step()) {
        TFilaCorreo f;
        f.rowid = st.getInt64(ccRowid);
        f.TipoMail = st.isNull(ccTipoMail) ? QVariant() : QVariant(qint64(st.getInt64(ccTipoMail)));
        f.RazonSocial = LeerTexto(st, ccRazonSocial);
        f.RazonComercial = LeerTexto(st, ccRazonComercial);
        f.Nombre = LeerTexto(st, ccNombre);
        f.Apellido = LeerTexto(st, ccApellido);
        f.Correo = LeerTexto(st, ccCorreo);
        f.Titulo = LeerTexto(st, ccTitulo);
        f.Puesto = LeerTexto(st, ccPuesto);
        f.Status = st.isNull(ccStatus) ? QVariant() : QVariant(qint64(st.getInt64(ccStatus)));
        f.Giro = LeerTexto(st, ccGiro);
        f.FechaEnvio = TextoAFechaHora(st.getTextView(ccFechaEnvio));
        f.Error = LeerVariant(st, ccError);
        f.TipoError = LeerVariant(st, ccTipoError);
        f.EnviadoDesde = LeerVariant(st, ccEnviadoDesde);
        f.Mensaje = LeerTexto(st, ccMensaje);
        filas.push_back(std::move(f));
    }
    FFilas = std::move(filas);
    FFilasLeidas = true;
}

TFilaCorreo* TCampaign::Fila(int64_t ARowID) {
    for (TFilaCorreo& f : FFilas)
        if (f.rowid == ARowID)
            return &f;
    return nullptr;
}

void TCampaign::AplicarCambio(int64_t ARowID, const std::function<void(TDatosCorreo&)>& ACambio,
                              bool AQuitar) {
    for (int k = 0; k < 3; ++k) {
        TMapaCorreos& lista = Lista(TTipoDireccion(k));
        for (qsizetype j = 0; j < lista.FItems.size(); ++j) {
            if (lista.FItems.at(j).rowid() != ARowID)
                continue;
            const QString correo = lista.FItems.at(j).Correo();
            if (AQuitar) {
                lista.Remove(correo);
                FCargados[size_t(k)].Remove(correo);
            } else {
                ACambio(lista.FItems[j]);
                if (TDatosCorreo* s = FCargados[size_t(k)].BuscarEditable(correo))
                    ACambio(*s);
            }
            return;
        }
    }
}

bool TCampaign::CorreoEliminar(int64_t ARowID) {
    int cambios = 0;
    try {
        Database& db = FdmCampaigns.Conexion();
        Statement st = db.prepare("delete from Correos where rowid = ?1");
        st.bind(1, ARowID).execute();
        cambios = db.changes();
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e);
    }
    if (cambios == 0)
        return false;
    FFilas.erase(std::remove_if(FFilas.begin(), FFilas.end(),
                                [ARowID](const TFilaCorreo& f) { return f.rowid == ARowID; }),
                 FFilas.end());
    AplicarCambio(ARowID, {}, true);
    return true;
}

bool TCampaign::CorreoReenviar(int64_t ARowID) {
    return CambiarStatus(ARowID, TCorreoStatus::csPorEnviar);
}

QVariant TCampaign::CorreoValor(int64_t ARowID, const QString& AColumna) {
    const int columna = IndiceColumna(AColumna);
    if (columna < 0 || !Abierta())
        return QVariant();
    FilasCorreos();
    const TFilaCorreo* f = Fila(ARowID);
    return f ? ValorFila(*f, columna) : QVariant();
}

bool TCampaign::SetCorreoValor(int64_t ARowID, const QString& AColumna, const QVariant& AValor) {
    const int columna = IndiceColumna(AColumna);
    if (columna < 0)
        throw ECampaignError(
            QString::fromUtf8("La tabla Correos no tiene la columna %1").arg(AColumna));
    if (columna == ccRowid || columna == ccTipoMail || columna == ccCorreo)
        throw ECampaignError(
            QString::fromUtf8("La columna %1 de un destinatario no se puede cambiar")
                .arg(QLatin1String(kColumnasCorreos[size_t(columna)])));
    int cambios = 0;
    try {
        Database& db = FdmCampaigns.Conexion();
        // The column name comes from the fixed list above, never from the caller's text.
        Statement st = db.prepare(std::string("update Correos set ") +
                                  kColumnasCorreos[size_t(columna)] + " = ?1 where rowid = ?2");
        BindVariant(st, 1, AValor);
        st.bind(2, ARowID).execute();
        cambios = db.changes();
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e);
    }
    if (cambios == 0)
        return false;
    if (TFilaCorreo* f = Fila(ARowID))
        AsignarFila(*f, columna, AValor);
    AplicarCambio(
        ARowID, [&](TDatosCorreo& d) { AsignarDatos(d, columna, AValor); }, false);
    return true;
}

std::optional<int64_t> TCampaign::Find(const QString& ACorreo) {
    if (!Abierta())
        return std::nullopt;
    for (const TFilaCorreo& f : FilasCorreos())
        if (f.Correo == ACorreo)
            return f.rowid;
    return std::nullopt;
}

bool TCampaign::CambiarStatus(int64_t ARowID, TCorreoStatus AStatus) {
    return SetCorreoValor(ARowID, "Status", QVariant(int(AStatus)));
}

bool TCampaign::CambiarStatus(const QString& ACorreo, TCorreoStatus AStatus) {
    std::vector<int64_t> rowids;
    int cambios = 0;
    try {
        Database& db = FdmCampaigns.Conexion();
        Transaction tr(db, Transaction::Kind::Immediate);
        Statement sel = db.prepare("select rowid from Correos where Correo = ?1");
        sel.bind(1, ACorreo);
        while (sel.step())
            rowids.push_back(sel.getInt64(0));
        Statement st = db.prepare("update Correos set Status = ?1 where Correo = ?2");
        st.bind(1, int(AStatus)).bind(2, ACorreo).execute();
        cambios = db.changes();
        tr.commit();
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e);
    }
    for (int64_t rowid : rowids) {
        if (TFilaCorreo* f = Fila(rowid))
            f->Status = QVariant(qint64(AStatus));
        AplicarCambio(
            rowid, [AStatus](TDatosCorreo& d) { d.SetStatus(AStatus); }, false);
    }
    return cambios > 0;
}

int TCampaign::ContarCorreos(int AStatus) {
    Database& db = FdmCampaigns.Conexion();
    Statement st = AStatus < 0
                       ? db.prepare("select count(*) as Total from correos")
                       : db.prepare("select count(*) as Total from correos where status = ?1");
    if (AStatus >= 0)
        st.bind(1, AStatus);
    st.step();
    return st.getInt(0);
}

int TCampaign::TotalCorreos() {
    return ContarCorreos(-1);
}
int TCampaign::TotalCorreosSinEnviar() {
    return ContarCorreos(0);
}
int TCampaign::TotalCorreosEnviados() {
    return ContarCorreos(1);
}
int TCampaign::TotalCorreosError() {
    return ContarCorreos(2);
}

bool TCampaign::ShowEditCampaign() {
    if (!FOwner)
        return false;
    TDatosCampaign datos;
    datos.SetEsNueva(true);
    datos.SetNombre(RutaCampaigns());
    return FOwner->EditarCampaign(datos);
}

// ---------------------------------------------------------------------------------------------
// TCampaigns

TCampaigns::TCampaigns(TCampaignsOwner* AOwner)
    : FOwner(AOwner),
      FRuta(rutas::ConSeparador(AOwner ? AOwner->RutaCampaigns() : rutas::Campaigns())) {}

TCampaigns::~TCampaigns() {
    Limpiar();
}

void TCampaigns::SetRegistro(TRegistro ARegistro) {
    std::lock_guard lock(gRegistroMutex);
    Registro() = std::move(ARegistro);
}

void TCampaigns::Limpiar() {
    FItems.clear();
    FArchivos.clear();
}

TCampaign* TCampaigns::Item(const QString& ANombre) const {
    const auto it = FItems.find(ANombre);
    return it == FItems.end() ? nullptr : it->second.get();
}

void TCampaigns::CargarCampaigns() {
    FRuta = rutas::ConSeparador(FOwner ? FOwner->RutaCampaigns() : rutas::Campaigns());
    CargarCampaigns(FRuta);
}

void TCampaigns::CargarCampaigns(const QString& ARuta) {
    Limpiar();
    FRuta = rutas::ConSeparador(ARuta);
    const QFileInfoList archivos =
        QDir(FRuta).entryInfoList({QStringLiteral("*.cam")},
                                  QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Unsorted);
    for (const QFileInfo& fi : archivos) {
        const QString nombre = fi.fileName().chopped(4);
        auto campaign = std::make_unique<TCampaign>(FOwner, nombre);
        try {
            campaign->CargarCabecera();
            campaign->Cerrar();
        } catch (const std::exception& e) {
            campaign->Cerrar();
            Registrar(QString::fromUtf8("Se omitió la campaña %1: %2")
                          .arg(fi.absoluteFilePath(), QString::fromUtf8(e.what())));
            continue;
        }
        FArchivos << fi.absoluteFilePath();
        FItems[nombre] = std::move(campaign);
    }
}

bool TCampaigns::Eliminar(const QString& ANombre) {
    FUltimoError.clear();
    if (!QFileInfo::exists(ANombre))
        return true;
    auto rechazar = [this](const QString& motivo) {
        FUltimoError = motivo;
        return false;
    };
    if (TdmCampaigns::EstaAbierta(ANombre))
        return rechazar(QString::fromUtf8("La campaña está abierta en esta aplicación."));
    const QString enUso = QString::fromUtf8("Otro programa está usando la campaña.");

    // The checks and the deletion happen under an exclusive lock, so that the sender cannot
    // start on the file in between. A file that is not a campaign file at all takes no lock.
    Database db;
    std::optional<Transaction> bloqueo;
    try {
        sqlite::OpenOptions opciones;
        opciones.mode = sqlite::OpenMode::ReadWrite;
        opciones.busyTimeoutMs = 0;
        db.open(ANombre, opciones);
        bloqueo.emplace(db, Transaction::Kind::Exclusive);
    } catch (const ESQLiteError& e) {
        if (e.isBusy())
            return rechazar(enUso);
    }
    if (bloqueo) {
        try {
            Statement st = db.prepare("select Status from Campaigns order by rowid limit 1");
            if (st.step() && st.getInt64(0) == int64_t(TCampaignStatus::csEnviando))
                return rechazar(QString::fromUtf8("La campaña se está enviando."));
        } catch (const ESQLiteError& e) {
            if (e.isBusy())
                return rechazar(enUso);
            // No campaign table: nothing is being sent from this file.
        }
    }
    const QByteArray archivo = QFile::encodeName(ANombre);
    if (::unlink(archivo.constData()) != 0 && errno != ENOENT)
        return rechazar(QString::fromUtf8("No se pudo borrar %1: %2")
                            .arg(ANombre, QString::fromLocal8Bit(std::strerror(errno))));
    ::unlink((archivo + "-journal").constData());
    bloqueo.reset();
    db.close();
    return !QFileInfo::exists(ANombre);
}

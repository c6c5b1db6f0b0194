#include "common/uUpdater.h"

#include "common/uFormato.h"
#include "common/uRutas.h"
#include "common/uUtilerias.h"
#include "platform/uDescargaHttp.h"
#include "platform/uTexto.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>

// ---------------------------------------------------------------------------------------------
// INI text

namespace {

QString sinComillas(QString valor) {
    // Quotes come off only when the same quote character opens and closes a value of two or more
    // characters: 'x' gives x, "x' stays as it is, and a lone quote is kept.
    if (valor.size() >= 2) {
        const QChar c = valor.front();
        if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && valor.back() == c)
            valor = valor.mid(1, valor.size() - 2);
    }
    return valor;
}

bool mismoNombre(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// Splits a text into lines the way a list of strings loads a file: CR LF, LF or CR end a line,
/// and a break at the end adds no empty line.
QStringList partirLineas(const QString& texto) {
    QStringList lineas;
    QString actual;
    // True while characters follow the last break; it decides whether a last line without a break
    // is kept: "a\n" gives only a, while "a\n\n" gives a and an empty line.
    bool pendiente = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lineas.append(actual);
            actual.clear();
            pendiente = false;
            // CR LF counts as one break and CR or LF alone as one each, so LF CR gives two lines.
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            actual += c;
            pendiente = true;
        }
    }
    if (pendiente)
        lineas.append(actual);
    return lineas;
}

QString decodificar(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return DecodificarTexto(bytes);
}

} // namespace

TIniTexto TIniTexto::Analizar(const QByteArray& bytes) {
    TIniTexto ini;
    TSeccion* actual = nullptr;
    // Lines are trimmed before every test, so indented headers, comments and keys read the same as
    // unindented ones.
    for (const QString& linea : partirLineas(decodificar(bytes))) {
        const QString t = linea.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype fin = t.indexOf(QLatin1Char(']'));
            // A header without a closing bracket is skipped and leaves the current section in
            // place, so the keys under it go to the previous section.
            if (fin < 0)
                continue;
            const QString nombre = t.mid(1, fin - 1).trimmed();
            actual = nullptr;
            // A repeated header, in any letter case, reopens the existing section so its keys
            // merge into it. The pointer into FSecciones is reset before any push_back and taken
            // again from back() after it, so it always points to a live element.
            for (TSeccion& s : ini.FSecciones)
                if (mismoNombre(s.nombre, nombre))
                    actual = &s;
            if (!actual) {
                ini.FSecciones.push_back({nombre, {}});
                actual = &ini.FSecciones.back();
            }
            continue;
        }
        // Keys before the first section header are dropped.
        if (!actual)
            continue;
        // A line without "=" is a key without a value.
        const qsizetype igual = t.indexOf(QLatin1Char('='));
        // "  Main = app.bin " gives key Main and value app.bin; "Flag" gives key Flag with an
        // empty value; "=x" is skipped because its key is empty.
        const QString clave = (igual < 0 ? t : t.left(igual)).trimmed();
        if (clave.isEmpty())
            continue;
        // The first occurrence of a key wins; later ones, in any letter case, are ignored.
        bool repetida = false;
        for (const auto& [k, v] : actual->valores)
            repetida = repetida || mismoNombre(k, clave);
        if (!repetida)
            actual->valores.emplace_back(
                clave, igual < 0 ? QString() : sinComillas(t.mid(igual + 1).trimmed()));
    }
    return ini;
}

const TIniTexto::TSeccion* TIniTexto::buscar(const QString& seccion) const {
    // Returns the first section whose name matches regardless of case; null when none, which makes
    // the readers below return their defaults.
    for (const TSeccion& s : FSecciones)
        if (mismoNombre(s.nombre, seccion))
            return &s;
    return nullptr;
}

bool TIniTexto::SectionExists(const QString& seccion) const {
    return buscar(seccion) != nullptr;
}

bool TIniTexto::ValueExists(const QString& seccion, const QString& clave) const {
    if (const TSeccion* s = buscar(seccion))
        for (const auto& [k, v] : s->valores)
            if (mismoNombre(k, clave))
                return true;
    return false;
}

QString TIniTexto::ReadString(const QString& seccion, const QString& clave,
                              const QString& predeterminado) const {
    if (const TSeccion* s = buscar(seccion))
        for (const auto& [k, v] : s->valores)
            if (mismoNombre(k, clave))
                return v;
    return predeterminado;
}

// Keys in file order; an empty list for a missing section.
QStringList TIniTexto::ReadSection(const QString& seccion) const {
    QStringList claves;
    if (const TSeccion* s = buscar(seccion))
        for (const auto& [k, v] : s->valores)
            claves.append(k);
    return claves;
}

TIniTexto TIniArchivo::Leer() const {
    QFile f(FFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1 MiB (1 << 20 bytes) and cuts anything longer; a file that cannot be opened
    // gives an empty INI whose reads return their defaults.
    return TIniTexto::Analizar(f.read(1 << 20)); // a description, never megabytes
}

// ---------------------------------------------------------------------------------------------
// Versions and dates

std::optional<std::vector<QString>> LeerVersion(const QString& version) {
    // Accepts only dot-separated runs of ASCII digits: "1..2", "1.2.", "v1" and "1. 2" give
    // nullopt, since a part that is empty or holds any other character fails.
    const QString t = version.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::vector<QString> numeros;
    for (const QString& parte : t.split(QLatin1Char('.'))) {
        if (parte.isEmpty())
            return std::nullopt;
        for (const QChar c : parte)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        qsizetype inicio = 0;
        // Leading zeros are stripped but one digit always stays: "01.00.7" gives 1, 0 and 7.
        while (inicio < parte.size() - 1 && parte[inicio] == QLatin1Char('0'))
            ++inicio;
        numeros.push_back(parte.mid(inicio));
    }
    return numeros;
}

// Compares part by part as digit strings, so numbers of any length compare without overflow; the
// shorter version is padded with 0, so "1.2" against "1.2.0" gives 0, and "1.10" against "1.9"
// gives 1 because "10" is longer than "9". An unreadable side gives nullopt.
std::optional<int> CompararVersiones(const QString& a, const QString& b) {
    const auto va = LeerVersion(a);
    const auto vb = LeerVersion(b);
    if (!va || !vb)
        return std::nullopt;
    const QString cero = QStringLiteral("0");
    const size_t n = std::max(va->size(), vb->size());
    for (size_t i = 0; i < n; ++i) {
        // Numbers without leading zeros: the longer is the larger, else the digits decide.
        const QString& x = i < va->size() ? (*va)[i] : cero;
        const QString& y = i < vb->size() ? (*vb)[i] : cero;
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

namespace {

/// The locale's short date format with the year widened to four digits.
QString formatoFechaCorta() {
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Only a two-digit year is widened: "dd/MM/yy" becomes "dd/MM/yyyy"; the check keeps a format
    // already holding yyyy from turning into eight letters.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

} // namespace

QString TextoFechaCorta(const QDate& fecha) {
    return QLocale().toString(fecha, formatoFechaCorta());
}

QDate LeerFechaCorta(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const QLocale locale;
    QString largo = formatoFechaCorta();
    // Day and month with one digit read too: "d" and "M" accept one or two digits.
    QString flexible = largo;
    flexible.replace(QLatin1String("dd"), QLatin1String("d"));
    flexible.replace(QLatin1String("MM"), QLatin1String("M"));
    // Tries the four-digit format, then the same with single-digit day and month, then ISO; the
    // first valid date wins. With dd/MM/yyyy, "5/3/2024" fails the first and is read by d/M/yyyy.
    for (const QString& f : {largo, flexible, QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = locale.toDate(t, f);
        if (d.isValid())
            return d;
    }
    const QString corto = locale.dateFormat(QLocale::ShortFormat);
    // Only when the locale's own format has a two-digit year; otherwise these formats would repeat
    // those already tried.
    if (!corto.contains(QLatin1String("yyyy")) && corto.contains(QLatin1String("yy"))) {
        QString flexibleCorto = corto;
        flexibleCorto.replace(QLatin1String("dd"), QLatin1String("d"));
        flexibleCorto.replace(QLatin1String("MM"), QLatin1String("M"));
        for (const QString& f : {corto, flexibleCorto}) {
            const QDate d = locale.toDate(t, f); // Qt reads "yy" as 19yy
            if (d.isValid())
                return d.addYears(100);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Downloads

namespace {

bool esHttps(const QString& url) {
    return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

void DescargarHttps(const QString& url, QIODevice& destino, const TLimitesDescarga& limites,
                    const QString& archivoCA, TEjecutor* AEjecutor) {
    // The scheme is checked before any request is prepared; a redirect to another scheme is
    // reported later as TCausa::Protocolo.
    if (!esHttps(url))
        throw EActualizacionError(Formato(
            "La dirección \"%s\" no usa https; las actualizaciones solo se descargan por https",
            {url}));
    red::TPeticionHttp peticion;
    peticion.Url = url;
    peticion.Protocolos = "https";
    peticion.TamanoMaximo = limites.TamanoMaximo;
    peticion.SegundosConexion = limites.SegundosConexion;
    peticion.SegundosTotal = limites.SegundosTotal;
    peticion.SegundosSinDatos = limites.SegundosSinDatos;
    peticion.AgenteUsuario = "Tarvex Mailing";
    peticion.Comprimida = true;
    peticion.Cookies = true; // kept for the redirects
    peticion.FallarConEstado = true;
    peticion.ArchivoCA = archivoCA;
    peticion.Ejecutor = AEjecutor;
    const red::TResultadoHttp r = red::DescargarHttp(peticion, destino);
    // The causes are tested in this order and the first that holds decides the message; only after
    // the specific ones does the generic table below run.
    if (!r.Preparada)
        throw EActualizacionError(QStringLiteral("No se pudo preparar la descarga"));
    if (r.Causa == red::TCausa::CuerpoGrande)
        throw EActualizacionError(Formato("La descarga de \"%s\" excede el tamaño máximo de %s",
                                          {url, TamanoTexto(limites.TamanoMaximo)}));
    if (r.ErrorEscritura)
        throw EActualizacionError(
            Formato("No se pudo guardar la descarga de \"%s\": %s", {url, destino.errorString()}));
    // An HTTP error status is reported with its status code rather than as a generic connection
    // failure.
    if (r.Codigo == CURLE_HTTP_RETURNED_ERROR)
        throw EActualizacionError(
            Formato("El servidor respondió con el código %d a \"%s\"", {r.Estado, url}));
    if (r.Causa == red::TCausa::Protocolo)
        throw EActualizacionError(Formato(
            "La descarga de \"%s\" fue redirigida a una dirección que no usa https", {url}));
    if (r.Causa == red::TCausa::Espera)
        throw EActualizacionError(
            Formato("Se agotó el tiempo de espera al descargar \"%s\"", {url}));
    if (!r.Ok()) {
        // What happened, by the shared reading of libcurl's results; libcurl's own text only
        // follows as the reason.
        QString que;
        // Each cause gives the user a sentence about what went wrong; libcurl's own text follows
        // in Motivo.
        switch (r.Causa) {
        case red::TCausa::NombreNoEncontrado:
            que = QStringLiteral("no se encontró el servidor; revise su conexión a Internet e "
                                 "intente de nuevo");
            break;
        case red::TCausa::ConexionRechazada:
            que = QStringLiteral("el servidor rechazó la conexión; intente de nuevo más tarde");
            break;
        case red::TCausa::SinConexion:
            que = QStringLiteral("no se pudo conectar con el servidor; revise su conexión a "
                                 "Internet");
            break;
        case red::TCausa::Cerrada:
            que = QStringLiteral("el servidor cerró la conexión antes de terminar; intente de "
                                 "nuevo más tarde");
            break;
        case red::TCausa::Certificado:
            que = QStringLiteral("el certificado del servidor no es válido o no es de confianza");
            break;
        case red::TCausa::TLS:
            que = QStringLiteral("no se pudo establecer la conexión cifrada con el servidor");
            break;
        case red::TCausa::CertificadosLocales:
            que = QStringLiteral("no se pudo leer el archivo de certificados de confianza");
            break;
        case red::TCausa::RespuestaInvalida:
            que = QStringLiteral("el servidor no respondió como un servidor web");
            break;
        case red::TCausa::Redirecciones:
            que = QStringLiteral("la dirección lleva de una dirección a otra demasiadas veces");
            break;
        default:
            que = QStringLiteral("revise su conexión a Internet e intente de nuevo");
            break;
        }
        throw EActualizacionError(
            QStringLiteral("No se pudo descargar \"%1\": %2 (Motivo: %3)").arg(url, que, r.Motivo));
    }
    // A transfer that ended without error still fails unless the status is 200; a 204, for one, is
    // refused here.
    if (r.Estado != 200)
        throw EActualizacionError(
            Formato("El servidor respondió con el código %d a \"%s\"", {r.Estado, url}));
}

QByteArray DescargarHttps(const QString& url, const TLimitesDescarga& limites,
                          const QString& archivoCA, TEjecutor* AEjecutor) {
    // Collects the body in a QByteArray through a QBuffer; when the overload above throws, the
    // partial data is lost with the local array.
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    DescargarHttps(url, buffer, limites, archivoCA, AEjecutor);
    buffer.close();
    return datos;
}

// ---------------------------------------------------------------------------------------------
// Starting the updater program

namespace {

bool lanzarDesacoplado(const QString& programa, const QStringList& argumentos,
                       const QString& carpeta, QString& error) {
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.setWorkingDirectory(carpeta);
    proceso.setStandardInputFile(QProcess::nullDevice());
    // startDetached does not wait for the updater and does not tie it to this process, so it can
    // outlive the program; its input comes from the null device.
    if (proceso.startDetached())
        return true;
    error = proceso.errorString();
    return false;
}

} // namespace

QString RutaActualizador(const TEntorno& AEntorno) {
    return AEntorno.Carpetas.App() + QStringLiteral("suu");
}

// ---------------------------------------------------------------------------------------------
// TOlxUpdater

TOlxUpdater::TOlxUpdater(const TEntorno& AEntorno)
    : FIniUpdate(AEntorno.Carpetas.App() + QStringLiteral("supdate.ini")),
      FVersionFile(QStringLiteral("version.dat")), FFechaINI(QDate(1899, 12, 30), QTime(0, 0)),
      FEntorno(AEntorno) {}

// Defined here, out of line, rather than in the header.
TOlxUpdater::~TOlxUpdater() = default;

QString TOlxUpdater::rutaVersion() const {
    return FEntorno.Carpetas.App() + FVersionFile;
}

std::optional<QStringList> TOlxUpdater::leerLineasVersion() const {
    // nullopt when version.dat does not exist, an exception when it exists but cannot be opened;
    // reads at most 64 KiB (1 << 16 bytes) and splits it with partirLineas.
    const QString ruta = rutaVersion();
    if (!QFile::exists(ruta))
        return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw EActualizacionError(
            Formato("No se pudo leer el archivo \"%s\": %s", {ruta, f.errorString()}));
    return partirLineas(decodificar(f.read(1 << 16)));
}

void TOlxUpdater::escribirLineasVersion(const QStringList& lineas) {
    const QString ruta = rutaVersion();
    // QSaveFile writes to a temporary file and replaces version.dat only on commit, so a failed
    // write leaves the old file; every line, the last included, is UTF-8 and ends in LF.
    QSaveFile f(ruta);
    QByteArray bytes;
    for (const QString& l : lineas)
        bytes += l.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EActualizacionError(
            Formato("No se pudo escribir el archivo \"%s\": %s", {ruta, f.errorString()}));
}

QDateTime TOlxUpdater::FechaUltimaActualizacion() const {
    // A missing file gives the earliest date, 100-01-01; a file with fewer than two lines throws;
    // an unreadable date text also gives the earliest date.
    const QDateTime minima(QDate(100, 1, 1), QTime(0, 0));
    const auto lineas = leerLineasVersion();
    if (!lineas)
        return minima;
    if (lineas->size() < 2)
        throw EActualizacionError(
            Formato("El archivo \"%s\" no tiene la línea de la fecha (línea 2)", {FVersionFile}));
    const QDate fecha = LeerFechaCorta(lineas->at(1));
    return fecha.isValid() ? QDateTime(fecha, QTime(0, 0)) : minima;
}

void TOlxUpdater::SetFechaUltimaActualizacion(const QDateTime& fecha) {
    // Pads a short or missing file: an empty one gets version "0" and a placeholder that the date
    // then replaces, giving "0" and the date; lines past the second are kept.
    QStringList lineas = leerLineasVersion().value_or(QStringList());
    if (lineas.isEmpty())
        lineas << QStringLiteral("0");
    if (lineas.size() < 2)
        lineas << QStringLiteral("Fecha");
    lineas[1] = TextoFechaCorta(fecha.date());
    escribirLineasVersion(lineas);
}

QString TOlxUpdater::VersionUltimaActualizacion() const {
    const auto lineas = leerLineasVersion();
    // No file gives version "0", but an existing empty file throws.
    if (!lineas)
        return QStringLiteral("0");
    if (lineas->isEmpty())
        throw EActualizacionError(
            Formato("El archivo \"%s\" no tiene la línea de la versión (línea 1)", {FVersionFile}));
    return lineas->front();
}

void TOlxUpdater::SetVersionUltimaActualizacion(const QString& version) {
    QStringList lineas = leerLineasVersion().value_or(QStringList());
    if (lineas.isEmpty())
        lineas << version;
    else
        lineas[0] = version;
    escribirLineasVersion(lineas);
}

QString TOlxUpdater::DireccionActualizacion() const {
    // The address is used as a prefix: ExisteActualizacion appends supdate.ini directly, so the
    // address must end with its own separator. It is read as at most 64 KiB and trimmed.
    const QString ruta = FEntorno.Carpetas.App() + QStringLiteral("suu.dat");
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw EActualizacionError(
            Formato("No se pudo leer el archivo \"%s\": %s", {ruta, f.errorString()}));
    return decodificar(f.read(1 << 16)).trimmed();
}

QString TOlxUpdater::Ejecutable() const {
    return FIniUpdate.ReadString(QStringLiteral("EXE"), QStringLiteral("Main"));
}

QString TOlxUpdater::GetBin(int indice) const {
    // FBins is filled by Refresh; before that, every index throws. A key with an empty value in
    // Bin names itself: "app=" gives app, while "lib=lib64" gives lib64.
    if (indice < 0 || indice >= FBins.size())
        throw EActualizacionError(
            Formato("La posición %d no está en la lista de archivos de la actualización (%d)",
                    {indice, int(FBins.size())}));
    const QString clave = FBins.at(indice);
    const QString valor = FIniUpdate.ReadString(QStringLiteral("Bin"), clave).trimmed();
    return valor.isEmpty() ? clave : valor;
}

bool TOlxUpdater::AbrirSUpdate() {
    // The previous error is cleared first, so FLastMsgError only describes this attempt; the
    // environment may give its own launcher, otherwise the process is started detached.
    FLastMsgError.clear();
    const QString programa = RutaActualizador(FEntorno);
    const TLanzadorProgramas lanzador =
        FEntorno.LanzadorActualizador ? FEntorno.LanzadorActualizador : lanzarDesacoplado;
    QString error;
    if (lanzador(programa, {}, FEntorno.Carpetas.App(), error))
        return true;
    FLastMsgError = Formato("No se pudo iniciar el actualizador \"%s\": %s", {programa, error});
    return false;
}

void TOlxUpdater::CargarVersionINI() {
    const TIniTexto ini = FIniUpdate.Leer();
    const QString fecha = ini.ReadString(QStringLiteral("Update"), QStringLiteral("Fecha"));
    // The date in supdate.ini is read as day/month/year whatever the locale, so "5/3/2024" is 5
    // March 2024; an unreadable date falls back to the same default the constructor sets.
    const QDate d = QDate::fromString(fecha.trimmed(), QStringLiteral("d/M/yyyy"));
    FFechaINI = QDateTime(d.isValid() ? d : QDate(1899, 12, 30), QTime(0, 0));
    FVersionINI = ini.ReadString(QStringLiteral("Update"), QStringLiteral("Version"));
}

bool TOlxUpdater::ExisteActualizacion() {
    const QString url = DireccionActualizacion() + QStringLiteral("supdate.ini");
    TLimitesDescarga limites;
    // The description is capped at 1 MiB.
    limites.TamanoMaximo = 1 << 20;
    const QByteArray datos = DescargarHttps(url, limites, FArchivoCA, &FEntorno.EjecutorEnUso());

    // The downloaded text replaces supdate.ini on disk before CargarVersionINI reads it back, so
    // the comparison uses the new file; a failed download throws before the old file is touched.
    QSaveFile f(FIniUpdate.FileName());
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        throw EActualizacionError(Formato("No se pudo escribir el archivo \"%s\": %s",
                                          {FIniUpdate.FileName(), f.errorString()}));
    CargarVersionINI();
    const auto comparacion = CompararVersiones(VersionUltimaActualizacion(), FVersionINI);
    // True only when both versions can be read and the local one is lower; an unreadable version
    // on either side means no update.
    return comparacion && *comparacion < 0;
}

void TOlxUpdater::Refresh() {
    // Reloads the Update values and lists the Bin keys in file order: these are the positions
    // GetBin takes.
    FBins.clear();
    CargarVersionINI();
    FBins = FIniUpdate.ReadSection(QStringLiteral("Bin"));
}

// ---------------------------------------------------------------------------------------------

TPistaVersion PistaVersion(const TOlxUpdater& updater) {
    // Any std::exception raised while reading version.dat becomes a hint with the flag set, so
    // callers get a text instead of an exception.
    try {
        // The month is named in the program's language whatever the user's locale; a missing or
        // unreadable date (read as the earliest date) shows no date at all.
        const QDate dia = updater.FechaUltimaActualizacion().date();
        const QString version = updater.VersionUltimaActualizacion();
        // The earliest date, given for a missing file or an unreadable date, shows only the
        // version: with no version.dat the text is "Última actualización: (0)".
        if (!dia.isValid() || dia <= QDate(100, 1, 1))
            return {Formato("Última actualización: (%s)", {version}), false};
        // The day has two digits, the month is abbreviated in Spanish of Mexico and the year has
        // four digits, whatever the user's locale.
        const QString fecha =
            QLocale(QLocale::Spanish, QLocale::Mexico).toString(dia, QStringLiteral("dd MMM yyyy"));
        return {Formato("Última actualización: %s (%s)", {fecha, version}), false};
    } catch (const std::exception& e) {
        return {Formato("Ocurrió un problema al buscar una actualización: %s",
                        {QString::fromUtf8(e.what())}),
                true};
    }
}

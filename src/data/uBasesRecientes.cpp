/*
 * Reads and writes the recent-database list as one JSON object. The object holds the "formato"
 * mark, a "version" of 1 and a "bases" array of objects with Archivo, Ruta, Imagen and Fecha.
 * Cargar rebuilds the list from the file and records any damage in FDanado and FOmitidas. Guardar
 * writes the whole list, first moving a damaged file aside, and clears that mark. Agregar and
 * CambiarFecha change an entry, sort the list again and return where it landed. SetActual and
 * Cargar keep FActual inside the list, or at -1 when it is empty.
 */
#include "data/uBasesRecientes.h"

#include "common/uArchivosPrivados.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Dates are written and read with this one pattern, so a date saved by Guardar reads back equal in
// Cargar, milliseconds included. A Fecha in any other pattern does not parse, and its entry is
// left out.
const QString kFormatoFecha = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
const QString kMarca = QStringLiteral("TarvexBasesRecientes");
// A file larger than 16 MiB is treated as damaged before any of it is parsed.
constexpr qint64 kMaximo = 16 * 1024 * 1024;

} // namespace

void TBasesRecientes::Cerrar() {
    FEntradas.clear();
    FActual = -1;
    FAbierta = false;
    FDanado = false;
    FOmitidas = 0;
}

// When the list is already open, its entries and current index are kept as they are.
void TBasesRecientes::AbrirVacia() {
    if (!FAbierta) {
        FEntradas.clear();
        FActual = -1;
        FAbierta = true;
    }
}

void TBasesRecientes::SetActual(int i) {
    // The index is clamped into the list: with 5 entries, 9 becomes 4 and -3 becomes 0.
    FActual = FEntradas.empty() ? -1 : std::clamp(i, 0, Count() - 1);
}

void TBasesRecientes::Ordenar() {
    // Newest first; equal dates fall back to a case-sensitive file-name order, and stable_sort
    // keeps the insertion order of entries equal in both.
    std::stable_sort(FEntradas.begin(), FEntradas.end(),
                     [](const TBaseReciente& a, const TBaseReciente& b) {
                         if (a.Fecha != b.Fecha)
                             return a.Fecha > b.Fecha;
                         return a.Archivo.compare(b.Archivo, Qt::CaseSensitive) < 0;
                     });
}

void TBasesRecientes::Cargar(const QString& archivo) {
    // The list is opened before any check, so even when the read fails and throws, the caller is
    // left with an open, empty list.
    Cerrar();
    FAbierta = true;
    QFile f(archivo);
    if (!f.exists())
        return;
    // Marks the file damaged, drops whatever was read and throws; each failed check below leaves
    // Cargar through here.
    auto danado = [&](const QString& motivo) {
        FDanado = true;
        FEntradas.clear();
        FActual = -1;
        throw EBasesRecientes(
            QStringLiteral("No se pudo leer la lista de bases recientes \"%1\": %2")
                .arg(archivo, motivo));
    };
    if (!f.open(QIODevice::ReadOnly))
        danado(f.errorString());
    if (f.size() > kMaximo)
        danado(QStringLiteral("el archivo es demasiado grande."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        danado(QStringLiteral("el archivo está dañado."));
    const QJsonObject raiz = doc.object();
    if (raiz.value(QLatin1String("formato")).toString() != kMarca ||
        !raiz.value(QLatin1String("bases")).isArray())
        danado(QStringLiteral("el archivo está dañado."));
    for (const QJsonValue v : raiz.value(QLatin1String("bases")).toArray()) {
        const QJsonObject o = v.toObject();
        TBaseReciente e;
        e.Archivo = o.value(QLatin1String("Archivo")).toString();
        e.Ruta = o.value(QLatin1String("Ruta")).toString();
        e.Imagen = o.value(QLatin1String("Imagen")).toInt();
        e.Fecha = QDateTime::fromString(o.value(QLatin1String("Fecha")).toString(), kFormatoFecha);
        // An entry that does not read is left out; the others stay.
        if (!v.isObject() || e.Ruta.isEmpty() || !e.Fecha.isValid()) {
            ++FOmitidas;
            FDanado = true;
            continue;
        }
        FEntradas.push_back(std::move(e));
    }
    Ordenar();
    // A loaded non-empty list starts with its newest entry current.
    FActual = FEntradas.empty() ? -1 : 0;
}

void TBasesRecientes::Guardar(const QString& archivo) {
    QJsonArray bases;
    for (const TBaseReciente& e : FEntradas) {
        QJsonObject o;
        o.insert(QLatin1String("Archivo"), e.Archivo);
        o.insert(QLatin1String("Ruta"), e.Ruta);
        o.insert(QLatin1String("Imagen"), e.Imagen);
        o.insert(QLatin1String("Fecha"), e.Fecha.toString(kFormatoFecha));
        bases.append(o);
    }
    QJsonObject raiz;
    raiz.insert(QLatin1String("formato"), kMarca);
    raiz.insert(QLatin1String("version"), 1);
    raiz.insert(QLatin1String("bases"), bases);
    // A file that did not read whole is kept aside before a sound one replaces it.
    if (FDanado && QFileInfo::exists(archivo)) {
        const QString copia = archivo + QStringLiteral(".bak");
        QFile::remove(copia);
        if (!QFile::rename(archivo, copia))
            throw EBasesRecientes(
                QStringLiteral("No se pudo guardar la lista de bases recientes \"%1\": no se "
                               "pudo apartar el archivo dañado como \"%2\". Revise los permisos "
                               "de la carpeta.")
                    .arg(archivo, copia));
        RestringirPermisos(copia);
    }
    // Cleared once any damaged file is aside, so the next save overwrites the file without making
    // another copy.
    FDanado = false;
    QString error;
    if (!EscribirArchivoPrivado(archivo, QJsonDocument(raiz).toJson(QJsonDocument::Indented),
                                &error))
        throw EBasesRecientes(
            QStringLiteral("No se pudo guardar la lista de bases recientes \"%1\": %2")
                .arg(archivo, error));
}

int TBasesRecientes::BuscarArchivo(const QString& archivo) const {
    for (size_t i = 0; i < FEntradas.size(); ++i)
        if (FEntradas[i].Archivo == archivo)
            return int(i);
    return -1;
}

int TBasesRecientes::BuscarRuta(const QString& ruta) const {
    for (size_t i = 0; i < FEntradas.size(); ++i)
        if (FEntradas[i].Ruta == ruta)
            return int(i);
    return -1;
}

int TBasesRecientes::CambiarFecha(int i, const QDateTime& fecha) {
    // The entry is copied so it can be found again by value after sorting; the index returned is
    // that of the first entry equal to it.
    TBaseReciente e = FEntradas[size_t(i)];
    e.Fecha = fecha;
    FEntradas[size_t(i)] = e;
    Ordenar();
    const auto it = std::find(FEntradas.begin(), FEntradas.end(), e);
    return int(it - FEntradas.begin());
}

int TBasesRecientes::Agregar(const TBaseReciente& entrada) {
    // Adding opens the list, so entries can be added without a prior Cargar or AbrirVacia.
    FAbierta = true;
    FEntradas.push_back(entrada);
    Ordenar();
    const auto it = std::find(FEntradas.begin(), FEntradas.end(), entrada);
    return int(it - FEntradas.begin());
}

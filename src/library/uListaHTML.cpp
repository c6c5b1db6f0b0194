/*
 * Lists and deletes the HTML files of one folder. The folder path is asked of a callback each time
 * it is needed. ArchivosHTML reads and sorts the files, and Actualizar stores the result in
 * FItems. Eliminar deletes by entry name, matching folder entries through EntradasConNombre.
 * EliminarArchivo deletes a listed path only after checking that it lies directly in the folder.
 * Both deletions clear FLastMsgError first and set it on each failure.
 */
#include "library/uListaHTML.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

TListaHTML::TListaHTML(TdmBase* AOwner, TCarpetaLista ACarpeta)
    : FOwner(AOwner), FCarpeta(std::move(ACarpeta)) {}

QString TListaHTML::Carpeta() const {
    // Without a callback the folder is empty; ArchivosHTML then returns no paths, so Actualizar
    // leaves Items empty.
    return FCarpeta ? FCarpeta() : QString();
}

void TListaHTML::Actualizar() {
    FItems = ArchivosHTML(Carpeta());
}

bool TListaHTML::Eliminar(const QString& ANombre) {
    FLastMsgError.clear();
    const QString carpeta = Carpeta();
    bool quedan = false;
    // Names are matched without regard to case, so on a case-sensitive disk both "Promo.html" and
    // "PROMO.HTML" are removed for "Promo".
    for (const QString& ruta : EntradasConNombre(carpeta, ANombre + QStringLiteral(".html"))) {
        const QFileInfo fi(ruta);
        if (fi.isDir() && !fi.isSymLink()) {
            // A folder of that name is not the entry's file; it is never removed.
            FLastMsgError =
                QStringLiteral("\"%1\" es una carpeta, no un archivo.").arg(fi.fileName());
            quedan = true;
            continue;
        }
        QFile archivo(ruta);
        if (!archivo.remove()) {
            // A failed removal whose path has vanished, and was not a link, counts as removed.
            if (!QFileInfo::exists(ruta) && !fi.isSymLink())
                continue; // someone else deleted it meanwhile
            FLastMsgError = archivo.errorString();
            quedan = true;
        }
    }
    return !quedan;
}

bool TListaHTML::EliminarArchivo(const QString& ARuta) {
    FLastMsgError.clear();
    const QFileInfo fi(ARuta);
    // Compared by name with the folder's own entries: a path elsewhere is never deleted.
    const QString carpeta = Carpeta();
    // For example, ARuta "/t/Carta.htm" with the folder "/t/": both sides resolve to the canonical
    // "/t", and "Carta.htm" matches "*.htm*", so the file may be deleted.
    const bool enCarpeta = !carpeta.isEmpty() && !ARuta.isEmpty() &&
                           QFileInfo(fi.absolutePath()).canonicalFilePath() ==
                               QFileInfo(carpeta).canonicalFilePath() &&
                           QDir::match(QStringLiteral("*.htm*"), fi.fileName());
    if (!enCarpeta) {
        FLastMsgError =
            QStringLiteral("\"%1\" no es un archivo de la carpeta \"%2\".")
                .arg(QDir::toNativeSeparators(ARuta), QDir::toNativeSeparators(carpeta));
        return false;
    }
    // A dangling link reports exists() as false, but it is still removed as the entry.
    if (!fi.exists() && !fi.isSymLink())
        return true; // someone else deleted it meanwhile
    if (fi.isDir() && !fi.isSymLink()) {
        FLastMsgError = QStringLiteral("\"%1\" es una carpeta, no un archivo.").arg(fi.fileName());
        return false;
    }
    QFile archivo(fi.absoluteFilePath());
    // A failure counts only while the file or the link is still there.
    if (!archivo.remove() && (QFileInfo::exists(archivo.fileName()) || fi.isSymLink())) {
        FLastMsgError = archivo.errorString();
        return false;
    }
    return true;
}

QString NombreEntrada(const QString& ARuta) {
    // Only the last extension goes: "Oferta.2024.html" gives "Oferta.2024".
    return QFileInfo(ARuta).completeBaseName();
}

QStringList ArchivosHTML(const QString& ACarpeta) {
    if (ACarpeta.isEmpty())
        return {};
    // Name filters match without regard to case unless told otherwise.
    const QFileInfoList archivos = QDir(ACarpeta).entryInfoList(
        {QStringLiteral("*.htm*")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    struct TArchivo {
        QString nombre;
        QString archivo;
        QString ruta;
    };
    std::vector<TArchivo> lista;
    lista.reserve(size_t(archivos.size()));
    for (const QFileInfo& fi : archivos)
        lista.push_back({fi.completeBaseName(), fi.fileName(), fi.absoluteFilePath()});
    QCollator orden;
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    // Files are sorted by entry name through the collator, then by file name ignoring case, then
    // by exact file name. For example, "Promo.html" and "promo.htm" tie on the name, and
    // "promo.htm" comes first because it is a prefix.
    std::sort(lista.begin(), lista.end(), [&orden](const TArchivo& a, const TArchivo& b) {
        if (const int c = orden.compare(a.nombre, b.nombre))
            return c < 0;
        if (const int c = a.archivo.compare(b.archivo, Qt::CaseInsensitive))
            return c < 0;
        return a.archivo < b.archivo;
    });
    QStringList rutas;
    rutas.reserve(qsizetype(lista.size()));
    for (const TArchivo& a : lista)
        rutas << a.ruta;
    return rutas;
}

QStringList EntradasConNombre(const QString& ACarpeta, const QString& AArchivo) {
    if (ACarpeta.isEmpty() || AArchivo.isEmpty())
        return {};
    QStringList rutas;
    const QFileInfoList entradas = QDir(ACarpeta).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entradas)
        if (fi.fileName().compare(AArchivo, Qt::CaseInsensitive) == 0)
            rutas << fi.absoluteFilePath();
    return rutas;
}

QString ArchivoDeEntrada(const QString& ACarpeta, const QString& ANombre) {
    if (ANombre.isEmpty())
        return {};
    QString htm, otro;
    for (const QString& ruta : ArchivosHTML(ACarpeta)) {
        const QFileInfo fi(ruta);
        if (fi.completeBaseName().compare(ANombre, Qt::CaseInsensitive) != 0)
            continue;
        const QString ext = fi.suffix().toLower();
        // A ".html" file wins at once; a ".htm" file is kept over any other extension. Otherwise
        // the first other file in sorted order is used.
        if (ext == QLatin1String("html"))
            return ruta;
        if (ext == QLatin1String("htm"))
            htm = ruta;
        else if (otro.isEmpty())
            otro = ruta;
    }
    return htm.isEmpty() ? otro : htm;
}

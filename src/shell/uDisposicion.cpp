/*
 * Reads and writes the main window's placement as a small INI file with one section, frmMain,
 * holding Height, Left, Top, Width and WindowState. LeerColocacion rejects a file that cannot be
 * opened, is over 1 MiB, lacks a positive width and height, or holds any value beyond ±2^20.
 * GuardarColocacion writes the same keys through QSaveFile. ZonaDeColocacion picks the screen area
 * the saved rectangle overlaps most, and RectanguloEnZona shrinks and moves the rectangle into
 * that area.
 */
#include "shell/uDisposicion.h"

#include "common/uArchivosPrivados.h"
#include "common/uUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr const char* kSeccionVentana = "frmMain";

std::optional<TIniTexto> LeerIni(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Both files are a few hundred bytes; anything far larger is not ours.
    if (f.size() > (1 << 20))
        return std::nullopt;
    return TIniTexto::Analizar(f.readAll());
}

std::optional<int> LeerEntero(const TIniTexto& ini, const char* seccion, const char* clave) {
    bool ok = false;
    // The text is trimmed first; empty, missing or non-numeric text gives nullopt, so callers can
    // tell it apart from 0.
    const int v = ini.ReadString(QLatin1String(seccion), QLatin1String(clave)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

bool Escribir(const QString& archivo, const QByteArray& contenido, QString* error) {
    QSaveFile f(archivo);
    // A failed open, a short write or a failed commit all report f.errorString(); an uncommitted
    // QSaveFile discards its temporary file and leaves the old one in place.
    if (!AbrirArchivoPrivado(f) || f.write(contenido) != contenido.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QString TextoEstado(TEstadoVentana e) {
    switch (e) {
    case TEstadoVentana::Minimizada:
        return QStringLiteral("wsMinimized");
    case TEstadoVentana::Maximizada:
        return QStringLiteral("wsMaximized");
    case TEstadoVentana::Normal:
        break;
    }
    // Normal, and any value outside the listed cases, is written as wsNormal.
    return QStringLiteral("wsNormal");
}

TEstadoVentana LeerEstado(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String("wsMaximized"), Qt::CaseInsensitive) == 0)
        return TEstadoVentana::Maximizada;
    if (t.compare(QLatin1String("wsMinimized"), Qt::CaseInsensitive) == 0)
        return TEstadoVentana::Minimizada;
    return TEstadoVentana::Normal;
}

} // namespace

std::optional<TColocacionVentana> LeerColocacion(const QString& archivo) {
    const std::optional<TIniTexto> ini = LeerIni(archivo);
    if (!ini)
        return std::nullopt;
    const std::optional<int> ancho = LeerEntero(*ini, kSeccionVentana, "Width");
    const std::optional<int> alto = LeerEntero(*ini, kSeccionVentana, "Height");
    if (!ancho || !alto || *ancho <= 0 || *alto <= 0)
        return std::nullopt;
    TColocacionVentana c;
    c.Width = *ancho;
    c.Height = *alto;
    // Unlike the size, a missing or unreadable position falls back to 0.
    c.Left = LeerEntero(*ini, kSeccionVentana, "Left").value_or(0);
    c.Top = LeerEntero(*ini, kSeccionVentana, "Top").value_or(0);
    // No arrangement of screens is a million pixels across: such numbers come from a damaged
    // file, and a rectangle made of them would not even fit in an int.
    constexpr int kLimite = 1 << 20;
    auto fuera = [](int v) { return v < -kLimite || v > kLimite; };
    if (fuera(c.Width) || fuera(c.Height) || fuera(c.Left) || fuera(c.Top))
        return std::nullopt;
    // Matched case-insensitively; any text other than the two names gives Normal.
    c.WindowState = LeerEstado(ini->ReadString(QLatin1String(kSeccionVentana), "WindowState"));
    return c;
}

bool GuardarColocacion(const QString& archivo, const TColocacionVentana& c, QString* error) {
    // The keys are written in alphabetical order with CRLF line ends.
    const QString texto = QStringLiteral("[%1]\r\nHeight=%2\r\nLeft=%3\r\nTop=%4\r\nWidth=%5\r\n"
                                         "WindowState=%6\r\n")
                              .arg(QLatin1String(kSeccionVentana))
                              .arg(c.Height)
                              .arg(c.Left)
                              .arg(c.Top)
                              .arg(c.Width)
                              .arg(TextoEstado(c.WindowState));
    return Escribir(archivo, texto.toUtf8(), error);
}

QRect RectanguloEnZona(const TColocacionVentana& c, const QRect& zona) {
    // A size larger than the area is cut down to it: a 1920-wide window in a 1280-wide area
    // becomes 1280 wide.
    QRect r(c.Left, c.Top, std::min(c.Width, zona.width()), std::min(c.Height, zona.height()));
    // The farthest a window may start is the area's far edge less its size (QRect's right() and
    // bottom() are the last pixel inside, one short of that edge).
    const int ultimaX = zona.left() + zona.width() - r.width();
    const int ultimaY = zona.top() + zona.height() - r.height();
    // Example: an area starting at 0 and 1280 wide, with a window 800 wide, gives ultimaX 480, so
    // Left 1000 moves to 480 and -50 moves to 0. The max keeps std::clamp's high bound from
    // falling below its low one.
    r.moveLeft(std::clamp(r.left(), zona.left(), std::max(zona.left(), ultimaX)));
    r.moveTop(std::clamp(r.top(), zona.top(), std::max(zona.top(), ultimaY)));
    return r;
}

QRect ZonaDeColocacion(const TColocacionVentana& c, const QList<QRect>& zonas,
                       const QRect& principal) {
    const QRect ventana(c.Left, c.Top, c.Width, c.Height);
    QRect mejor = principal;
    // Starting at 0 with a strict > means no overlap returns principal, and equal overlaps keep
    // the earlier zone.
    qint64 mejorArea = 0;
    for (const QRect& z : zonas) {
        const QRect comun = z.intersected(ventana);
        // Computed in 64 bits, because two sides of up to 2^20 each multiply past the range of
        // int.
        const qint64 area = qint64(comun.width()) * comun.height();
        if (area > mejorArea) {
            mejor = z;
            mejorArea = area;
        }
    }
    return mejor;
}

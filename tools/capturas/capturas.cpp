/*
 * Resolves the picture folder from TARVEX_SHOTS or /tmp/tarvex-shots, creating it, and saves a
 * widget grab there as PNG after processing pending events.
 */
#include "capturas.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace capturas {

QString Carpeta() {
    QString carpeta = qEnvironmentVariable("TARVEX_SHOTS");
    if (carpeta.isEmpty())
        carpeta = QStringLiteral("/tmp/tarvex-shots");
    QDir().mkpath(carpeta);
    return carpeta;
}

bool Guardar(QWidget* AVentana, const QString& ANombre) {
    QCoreApplication::processEvents(); // pending layouts
    return AVentana->grab().save(Carpeta() + QLatin1Char('/') + ANombre + QStringLiteral(".png"));
}

} // namespace capturas

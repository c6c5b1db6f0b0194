/*
 * Turns database errors from reading or changing a campaign file into ECampaignError messages.
 * Each message names the file with native separators and ends with the database's own text as the
 * reason. RelanzarCambio rewords only a busy lock and rethrows any other error. RelanzarLectura
 * rewords every error: it checks interrupted, too big and busy before falling back to a generic
 * damaged-file message.
 */
#include "campaigns/uErroresCampaign.h"

#include "campaigns/dCampaigns.h"

#include <QDir>

namespace errorescampaign {

QString Mostrado(const QString& archivo) {
    return QDir::toNativeSeparators(archivo);
}

void RelanzarCambio(const sqlite::ESQLiteError& e, const QString& archivo) {
    // A busy error means another process holds the file, so the change was not applied and the
    // message asks the user to retry shortly.
    if (e.isBusy())
        throw ECampaignError(
            QString::fromUtf8("El archivo de la campaña %1 está en uso por otro programa "
                              "(posiblemente el envío de la campaña); el cambio no se hizo. "
                              "Intente de nuevo en unos momentos. (Motivo: %2)")
                .arg(Mostrado(archivo), e.mensaje()));
    throw e;
}

void RelanzarLectura(const sqlite::ESQLiteError& e, const QString& archivo) {
    // The checks run in this order, and the first one that matches chooses the message.
    if (e.isInterrupted())
        throw ECampaignError(
            QString::fromUtf8("No se pudo leer la campaña %1: su lectura tardó demasiado y se "
                              "detuvo. Si la campaña es de este programa, intente de nuevo en "
                              "unos momentos; si no, quite el archivo de la carpeta de campañas. "
                              "(Motivo: %2)")
                .arg(Mostrado(archivo), e.mensaje()));
    // The limit in the message comes from sqlite::kMaxValueText, so the text always agrees with
    // the check that raised the error.
    if (e.isTooBig())
        throw ECampaignError(
            QString::fromUtf8("No se pudo leer la campaña %1: el archivo tiene un valor de más de "
                              "%2, más de lo que una campaña guarda, así que no es un archivo de "
                              "campaña de este programa o está dañado. Elimine la campaña o quite "
                              "el archivo de la carpeta de campañas. (Motivo: %3)")
                .arg(Mostrado(archivo), QString::fromLatin1(sqlite::kMaxValueText), e.mensaje()));
    if (e.isBusy())
        throw ECampaignError(
            QString::fromUtf8(
                "No se pudo leer la campaña %1: el archivo está en uso por otro programa "
                "(posiblemente el envío de la campaña). Espere a que lo deje libre e intente de "
                "nuevo en unos momentos. (Motivo: %2)")
                .arg(Mostrado(archivo), e.mensaje()));
    // Any other database error is taken to mean a file that is not a campaign or is damaged.
    throw ECampaignError(
        QString::fromUtf8("No se pudo leer la campaña %1: el archivo no es un archivo de campaña "
                          "o está dañado. Revise el archivo o elimine la campaña. (Motivo: %2)")
            .arg(Mostrado(archivo), e.mensaje()));
}

} // namespace errorescampaign

/*
 * Keeps the campaigns found in one campaigns folder, keyed by name, and deletes campaign files.
 * CargarCampaigns empties the list and scans the folder for "*.cam" files. It opens each one only
 * to read its header within the read deadline, closes it again, and keeps those that loaded; the
 * others are reported through Registrar and left out. Eliminar deletes one campaign file and its
 * journal after checking, under an exclusive lock, that the campaign is not open here, not in use
 * elsewhere and not being sent. The folder comes from the owner, or from the environment when
 * there is none.
 */
#include "campaigns/uCampaigns.h"

#include "campaigns/dSentenciasCampaign.h"
#include "common/uRutas.h"
#include "logging/uquilLogMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using sqlite::Database;
using sqlite::ESQLiteError;
using sqlite::Transaction;

// ---------------------------------------------------------------------------------------------
// TCampaigns

TCampaigns::TCampaigns(TCampaignsOwner* AOwner)
    : FOwner(AOwner), FEntorno(EntornoDe(AOwner)),
      FRuta(rutas::ConSeparador(AOwner ? AOwner->RutaCampaigns() : FEntorno.Carpetas.Campaigns())) {
}

TCampaigns::~TCampaigns() {
    Limpiar();
}

// A negative deadline from the environment is clamped to zero.
std::chrono::milliseconds TCampaigns::PlazoLectura() const {
    return std::max(FEntorno.PlazoLecturaCampaigns, std::chrono::milliseconds(0));
}

// Uses the environment's hook when one is set, and the log's warning otherwise.
void TCampaigns::Registrar(const QString& ALinea) const {
    if (FEntorno.RegistroCampaigns)
        FEntorno.RegistroCampaigns(ALinea);
    else
        quil::quilLog().LogWarning(ALinea.toStdString());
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
    FRuta = rutas::ConSeparador(FOwner ? FOwner->RutaCampaigns() : FEntorno.Carpetas.Campaigns());
    CargarCampaigns(FRuta);
}

void TCampaigns::CargarCampaigns(const QString& ARuta) {
    // Clearing first means a rescan never keeps campaigns from an earlier folder. Hidden files are
    // included, and the name is the file name less ".cam", so "Ventas.cam" becomes "Ventas".
    Limpiar();
    FRuta = rutas::ConSeparador(ARuta);
    const QFileInfoList archivos =
        QDir(FRuta).entryInfoList({QStringLiteral("*.cam")},
                                  QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Unsorted);
    for (const QFileInfo& fi : archivos) {
        const QString nombre = fi.fileName().chopped(4);
        auto campaign = std::make_unique<TCampaign>(FOwner, nombre);
        try {
            campaign->CargarCabecera(PlazoLectura());
            // Each campaign is closed as soon as its header is read, so the listed campaigns hold
            // no file open. On failure it is closed too.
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

// ANombre is a path. A missing file counts as already deleted.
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
        // With no busy wait, a lock held by another program fails at once as busy instead of
        // stalling.
        opciones.busyTimeoutMs = 0;
        db.open(ANombre, opciones);
        bloqueo.emplace(db, Transaction::Kind::Exclusive);
    } catch (const ESQLiteError& e) {
        // Other open errors, such as a file that is not a database, fall through without a lock,
        // and the file is still deleted.
        if (e.isBusy())
            return rechazar(enUso);
    }
    if (bloqueo) {
        try {
            // Only a campaign table of our own form is read: a file whose table is a view or
            // the like sends nothing, and reading it could take any time.
            db.setDeadline(PlazoLectura());
            const bool enviando =
                !db.checkPlainTable("Campaigns") &&
                sentencias::LeerStatusCampaign(db) == int64_t(TCampaignStatus::csEnviando);
            db.clearDeadline();
            if (enviando)
                return rechazar(QString::fromUtf8("La campaña se está enviando."));
        } catch (const ESQLiteError& e) {
            db.clearDeadline();
            if (e.isBusy())
                return rechazar(enUso);
            // No campaign table: nothing is being sent from this file.
        }
    }
    const QByteArray archivo = QFile::encodeName(ANombre);
    // ENOENT counts as success because the file is already gone. The journal is removed without a
    // check, and the lock is released only after the unlink, so the sender cannot start on the
    // file in between.
    if (::unlink(archivo.constData()) != 0 && errno != ENOENT)
        return rechazar(QString::fromUtf8("No se pudo borrar %1: %2")
                            .arg(ANombre, QString::fromLocal8Bit(std::strerror(errno))));
    ::unlink((archivo + "-journal").constData());
    bloqueo.reset();
    db.close();
    // The result is whether the file is really gone.
    return !QFileInfo::exists(ANombre);
}

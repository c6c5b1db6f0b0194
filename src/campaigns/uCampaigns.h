#pragma once
// The campaign model: the list of campaign files and (through the headers included here) what a
// campaign needs from its owner, the data handed to the campaign editor, one campaign, its
// recipients and the stored values of a campaign file. Callers include this header.
#include "campaigns/dCampaigns.h"
#include "campaigns/uCampaign.h"
#include "campaigns/uCampaignsOwner.h"
#include "campaigns/uDestinatarios.h"
#include "campaigns/uValoresCampaign.h"
#include "data/uGral.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Campaigns

/// The campaign files of the campaigns folder, keyed by campaign name.
class TCampaigns {
public:
    using TItems = std::map<QString, std::unique_ptr<TCampaign>>;
    /// The campaigns of the owner's folder; the owner's environment gives the read deadline and
    /// where skipped files are logged.
    explicit TCampaigns(TCampaignsOwner* AOwner);
    ~TCampaigns();
    TCampaigns(const TCampaigns&) = delete;
    TCampaigns& operator=(const TCampaigns&) = delete;

    TCampaignsOwner* Owner() const { return FOwner; }
    /// Full paths of the campaign files listed (the readable ones).
    const QStringList& Archivos() const { return FArchivos; }
    const TItems& Items() const { return FItems; }
    /// The campaign of that name, or null.
    TCampaign* Item(const QString& ANombre) const;
    QString Ruta() const { return FRuta; }

    /// Lists the campaigns folder.
    void CargarCampaigns();
    /// Lists the "*.cam" files directly in ARuta. Each campaign's row is read (its file is
    /// closed again) under the reading deadline; a file that cannot be read, that its deadline
    /// stops, or that the checks of a campaign file refuse, is skipped with a log line.
    void CargarCampaigns(const QString& ARuta);
    void Actualizar() { CargarCampaigns(); }
    /// Deletes the campaign file at ANombre (a full path) and its leftover journal. Refused
    /// (False, reason in UltimoError) while this program has it open, while its status is
    /// "sending", or while another program holds a lock on it. True when no file is left.
    /// The body file and the list are not touched.
    bool Eliminar(const QString& ANombre);
    QString UltimoError() const { return FUltimoError; }

private:
    void Limpiar();
    /// How long the list may work on one campaign file (the environment's read deadline).
    std::chrono::milliseconds PlazoLectura() const;
    /// Sends a line about a skipped file to the environment's log (by default a warning in the
    /// program's log).
    void Registrar(const QString& ALinea) const;

    TCampaignsOwner* FOwner;
    const TEntorno& FEntorno; ///< the owner's (the real outside without an owner)
    QStringList FArchivos;
    TItems FItems;
    QString FRuta;
    QString FUltimoError;
};

#pragma once
// One campaign: the campaign row and the recipients of one campaign file ("<name>.cam" in the
// campaigns folder) plus its body file ("<UID>.html" beside it). The file is shared with the
// sender program: it marks recipients sent or failed while the campaign may be open here, so a
// save rewrites only what this program owns (see TCampaign::Guardar).
#include "campaigns/dCampaigns.h"
#include "campaigns/dSentenciasCampaign.h"
#include "campaigns/uDestinatarios.h"
#include "campaigns/uValoresCampaign.h"
#include "data/uGral.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TCampaignsOwner;

/// The points of a save at which a test may stop it, as a crash there would (declared without
/// its steps in common/uEntorno.h, for the environment's save step).
enum class TPasoGuardado : uint8_t {
    pgFilasEscritas, ///< every row written, the transaction not committed yet
    pgConfirmado     ///< committed, the file not yet under its final name
};

/// One campaign bound to its campaign file.
class TCampaign {
public:
    /// A campaign of that name; new when no campaign file of that name exists yet.
    TCampaign(TCampaignsOwner* AOwner, const QString& ANombre);
    ~TCampaign();
    TCampaign(const TCampaign&) = delete;
    TCampaign& operator=(const TCampaign&) = delete;

    TCampaignsOwner* Owner() const { return FOwner; }
    uint64_t ID() const { return FID; }
    QUuid UID() const { return FUID; }
    /// The UID as the 38-character upper-case GUID text.
    QString UIDTexto() const { return GUIDATexto(FUID); }

    QString NombreCampaign() const { return FNombreCampaign; }
    /// Sets the name; when the subject is empty it becomes the name too.
    void SetNombreCampaign(const QString& AValor);
    /// The campaigns folder, the name and ".cam". A name that is not a plain file name (it holds
    /// a path separator) is replaced by its safe form, so the path never leaves the folder.
    QString ArchivoCampaign() const;
    /// The body file: the campaigns folder, the UID text and ".html".
    QString ArchivoCuerpo() const;

    QDateTime Fecha() const { return FFecha; }
    void SetFecha(const QDateTime& AValor) { FFecha = AValor; }
    TCampaignStatus Status() const { return FStatus; }
    /// Sets the status; when the campaign file is open the campaign row is written at once.
    void SetStatus(TCampaignStatus AValor);
    QDateTime FechaEnviado() const { return FFechaEnviado; }
    /// Sets the end of sending; when the campaign file is open the campaign row is written at once.
    void SetFechaEnviado(const QDateTime& AValor);
    TPersonas Personas() const { return FPersonas; }
    void SetPersonas(TPersonas AValor) { FPersonas = AValor; }
    QString Asunto() const { return FAsunto; }
    void SetAsunto(const QString& AValor) { FAsunto = AValor; }
    const QStringList& Body() const { return FBody; }
    void SetBody(const QStringList& AValor) { FBody = AValor; }
    /// The body as one text (lines joined by CR LF, with one after the last); setting it splits
    /// the text into lines.
    QString BodyTexto() const { return LineasATexto(FBody); }
    void SetBodyTexto(const QString& AValor) { FBody = TextoALineas(AValor); }
    /// The body as plain text (the text of the HTML document's body).
    QString Texto() const;
    /// From, sender and reply-to of the message: this program never sets them, so they are empty.
    TDatosCorreo From() const { return {}; }
    TDatosCorreo Sender() const { return {}; }
    TDatosCorreo ReplyTo() const { return {}; }

    TMapaCorreos& Recipients() { return FRecipients; }
    TMapaCorreos& CCList() { return FCCList; }
    TMapaCorreos& BCCList() { return FBCCList; }
    const TMapaCorreos& Recipients() const { return FRecipients; }
    const TMapaCorreos& CCList() const { return FCCList; }
    const TMapaCorreos& BCCList() const { return FBCCList; }
    /// The list of one kind of address.
    TMapaCorreos& Lista(TTipoDireccion ATipo);
    QStringList& Attachments() { return FAttachments; }
    const QStringList& Attachments() const { return FAttachments; }
    QString Base() const { return FBase; }
    void SetBase(const QString& AValor) { FBase = AValor; }

    /// True until the first successful save of a campaign made new (and whenever its file is
    /// missing).
    bool EsNueva() const;
    /// Resets to a new campaign: new UID, the name "Nueva campaña", now as the date, empty
    /// subject, body, executives, lists and attachments, ABase as the database. Always True.
    bool Nueva(const QString& ABase);
    /// Loads the campaign row and every recipient from the campaign file, which stays open.
    /// Rows of an unknown kind are skipped; an address repeated within one kind raises
    /// ECorreoDuplicado (the recipients read before it stay in the lists, and the campaign
    /// refuses to be saved). The lists are not emptied first; the attachments are replaced.
    void Cargar();
    /// Loads only the campaign row (no recipients) and checks the recipients table; the file
    /// stays open. With APlazo the opening and this reading stop (ECampaignError) once that time
    /// has passed; what is done afterwards has no deadline. A failed load leaves the file closed.
    void CargarCabecera(std::optional<std::chrono::milliseconds> APlazo = std::nullopt);
    /// Writes the campaign file in one transaction; False when it failed, with the reason in
    /// UltimoError() and the file as it was before. A new campaign gets a file name made from
    /// its name (made safe, never one that exists) and is no longer new afterwards.
    bool Guardar();
    /// The reason of the last failed Guardar.
    QString UltimoError() const { return FUltimoError; }
    /// Closes the campaign file.
    void Cerrar();
    bool Abierta() const { return FdmCampaigns.Abierta(); }
    TdmCampaigns& dmCampaigns() { return FdmCampaigns; }

    // The recipient rows as stored, for the delivery log. Every change below is written to the
    // file at once, as one statement, and touches only the column it names.

    /// The rows as of the last load, save or CorreosActualizar (read on first use).
    const std::vector<TFilaCorreo>& FilasCorreos();
    /// Reads the rows again, so that what the sender program wrote since becomes visible.
    void CorreosActualizar();
    /// Deletes the recipient's row; False when no such row exists (any more).
    bool CorreoEliminar(int64_t ARowID);
    /// Sets the recipient's Status back to 0 (to send) and keeps its delivery columns; False
    /// when no such row exists.
    bool CorreoReenviar(int64_t ARowID);
    /// One column of one row as last read (null when the row or the column is unknown).
    QVariant CorreoValor(int64_t ARowID, const QString& AColumna);
    /// Writes one column of one row. The address and the kind cannot be changed this way.
    /// False when no such row exists.
    bool SetCorreoValor(int64_t ARowID, const QString& AColumna, const QVariant& AValor);
    /// The rowid of the first row whose Correo equals ACorreo exactly.
    std::optional<int64_t> Find(const QString& ACorreo);
    /// Sets the status of one row; True when a row changed.
    bool CambiarStatus(int64_t ARowID, TCorreoStatus AStatus);
    /// Sets the status of every row of that address; True when a row changed.
    bool CambiarStatus(const QString& ACorreo, TCorreoStatus AStatus);

    int TotalCorreos();
    int TotalCorreosSinEnviar();
    int TotalCorreosEnviados();
    int TotalCorreosError();

    /// Does nothing; False.
    bool Editar() { return false; }
    /// Hands a new campaign's data (named after the campaigns folder) to the companion library's
    /// campaign editor through the owner.
    bool ShowEditCampaign();

private:
    void LeerCabecera();
    /// Reads the recipient rows into the lists; returns the rowids of the rows skipped, and in
    /// AVersion the connection's data version the rows are of.
    std::vector<int64_t> LeerCorreos(int64_t& AVersion);
    void Instantanea();

    // The steps of Guardar.
    /// A new campaign's file, created in the campaigns folder under a temporary name that the
    /// campaigns list does not show; returns its path.
    QString CrearArchivoTemporal();
    /// The first name made from the campaign's name, numbered from ANumero on (" (2)", " (3)",
    /// ...), under which no campaign file (and no leftover journal) is found; ANumero becomes
    /// its number.
    QString NombreLibre(int& ANumero) const;
    /// Gives the whole file written under ATemporal its campaign name: ANombre, or the next
    /// free one when another new campaign took that name meanwhile (the campaign row then gets
    /// the new name). The campaign is then no longer new, and its file is open again.
    void PublicarArchivoNuevo(const QString& ATemporal, QString ANombre, int ANumero);
    /// Opens the file of a campaign that has one, unless it is open already.
    void AbrirArchivoGuardado();
    /// What each record of the lists gets once a save is committed (its rowid and its status),
    /// per list in list order; a list marked intact is the very list last loaded or saved, and
    /// nothing of it changes.
    struct TAsumido {
        std::array<std::vector<std::pair<int64_t, int32_t>>, 3> filas;
        std::array<bool, 3> intacta{};
    };
    /// Writes everything in one transaction and, once committed, makes the records follow the
    /// file.
    void GuardarEnArchivo(bool AArchivoNuevo, const QString& ANombre);
    /// Writes the campaign row; returns what the sender program owns of it (the status and the
    /// end of sending as the file holds them, or this campaign's for a new row).
    TEstadoCampaign EscribirFilaCampaign(const QString& ANombre);
    /// Writes the recipient rows of the lists, matched against the rows in the file.
    TAsumido EscribirDestinatarios(sentencias::TCorreosGuardados& AGuardados,
                                   sentencias::TEscritorCorreos& AEscritor);
    /// Deletes the rows that no record of the lists matched.
    static void BorrarQuitados(sentencias::TCorreosGuardados& AGuardados,
                               sentencias::TEscritorCorreos& AEscritor);
    /// The same writes when the file holds exactly what was last loaded or saved: the lists are
    /// compared with that copy, without reading the rows again, and rows no record matches any
    /// more are deleted.
    TAsumido EscribirCambios(sentencias::TEscritorCorreos& AEscritor);
    /// After the commit: rowids and statuses into the records, the change marks cleared, the
    /// sender's campaign values taken, and the copy of what was saved made.
    void AsumirGuardado(const TAsumido& ADespues, const TEstadoCampaign& AEstado);
    /// The data version of the connection just opened on a published file, when the file's
    /// change counter still is AContador (nobody wrote to it since it was written whole);
    /// none otherwise.
    std::optional<int64_t> VersionSiIntacto(std::optional<uint32_t> AContador);

    int ContarCorreos(int AStatus);
    QString RutaCampaigns() const;
    /// Applies a single-column change to the loaded records (lists and the loaded snapshot).
    void AplicarCambio(int64_t ARowID, const std::function<void(TDatosCorreo&)>& ACambio,
                       bool AQuitar);
    TFilaCorreo* Fila(int64_t ARowID);

    TCampaignsOwner* FOwner;
    const TEntorno& FEntorno; ///< the owner's (the real outside without an owner)
    TdmCampaigns FdmCampaigns;
    QString FNombreCampaign;
    QDateTime FFecha;
    QUuid FUID;
    uint64_t FID = 0;
    TCampaignStatus FStatus = TCampaignStatus::csPendiente;
    QDateTime FFechaEnviado;
    QStringList FAttachments;
    TPersonas FPersonas;
    TMapaCorreos FCCList{TTipoDireccion::tdCC};
    TMapaCorreos FRecipients{TTipoDireccion::tdPara};
    TMapaCorreos FBCCList{TTipoDireccion::tdCCO};
    QString FBase;
    QString FAsunto;
    QStringList FBody;

    bool FNueva = false;
    bool FCargaIncompleta = false; ///< a load that failed part-way: saving is refused
    QString FUltimoError;
    /// The recipients as last loaded or saved, per kind: what a save compares against.
    std::array<TMapaCorreos, 3> FCargados{TMapaCorreos(TTipoDireccion::tdPara),
                                          TMapaCorreos(TTipoDireccion::tdCC),
                                          TMapaCorreos(TTipoDireccion::tdCCO)};
    /// The data version of the connection at which the file held exactly the copy above (and
    /// the rows of FOmitidas besides): a save then finds what changed in memory. None while that
    /// is not known (the file changed since, or was never read whole).
    std::optional<int64_t> FVersionCargada;
    /// The rows of a kind this program does not know, skipped by the load: a save deletes them.
    std::vector<int64_t> FOmitidas;
    std::vector<TFilaCorreo> FFilas;
    bool FFilasLeidas = false;
};

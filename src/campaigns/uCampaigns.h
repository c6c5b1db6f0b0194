#pragma once
// The campaign model: campaigns, their recipients and the data handed to the campaign editor.
//
// A campaign is one campaign file (SQLite, "<name>.cam" in the campaigns folder) plus its body
// file ("<UID>.html" beside it). The file is shared with the sender program: it marks
// recipients sent or failed while the campaign may be open here, so a save rewrites only what
// this program owns (see TCampaign::Guardar).
#include "campaigns/dCampaigns.h"
#include "data/uGral.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

/// The campaign data handed to the companion library's campaign editor.
class TDatosCampaign {
public:
    QString Nombre() const { return FNombre; }
    void SetNombre(const QString& nombre) { FNombre = nombre; }
    TPersonaSeleccionados& Personas() { return FPersonas; }
    const TPersonaSeleccionados& Personas() const { return FPersonas; }
    bool EsNueva() const { return FEsNueva; }
    void SetEsNueva(bool esNueva) { FEsNueva = esNueva; }

private:
    QString FNombre;
    TPersonaSeleccionados FPersonas;
    bool FEsNueva = false;
};

// ---------------------------------------------------------------------------------------------
// Enumerations (stored as their ordinals)

/// The campaign's progress, as the sender program records it.
enum class TCampaignStatus : uint8_t { csPendiente, csEnviando, csEnviada, csEnviadaConError };
/// One recipient's delivery state.
enum class TCorreoStatus : uint8_t { csPorEnviar, csEnviados, csError };
/// The kind of address: To, CC or BCC.
enum class TTipoDireccion : uint8_t { tdPara, tdCC, tdCCO };
/// A change of a recipient list.
enum class TDestinatarioAccion : uint8_t { daAgregar, daQuitar, daLimpiar };

/// The merge fields a body may hold; each names the recipient column of the like name.
inline constexpr std::array<const char*, 7> CamposCombinacion = {
    "[RAZON_SOCIAL]", "[RAZON_COMERCIAL]", "[TITULO]", "[NOMBRE]",
    "[APELLIDO]",     "[PUESTO]",          "[GIRO]"};

// ---------------------------------------------------------------------------------------------
// Value forms of the campaign file

/// The zero date-time (1899-12-30 00:00:00.000), which stands for "no date".
QDateTime FechaHoraCero();
/// True for the zero date-time, anything earlier, and an invalid value.
bool EsFechaHoraCero(const QDateTime& AFecha);
/// "YYYY-MM-DD HH:MM:SS.mmm" in local time; an invalid value gives the zero date-time's text.
QString FechaHoraATexto(const QDateTime& AFecha);
/// Reads "YYYY-MM-DD HH:MM:SS.mmm" (also without milliseconds or seconds, with "T" for the blank,
/// or a date alone). Empty or unreadable text gives the zero date-time.
QDateTime TextoAFechaHora(std::string_view ATexto);
QDateTime TextoAFechaHora(const QString& ATexto);

/// The 38-character GUID text with braces and upper-case digits.
QString GUIDATexto(const QUuid& AUID);
/// Reads the 38-character GUID text strictly (either letter case); anything else raises
/// ECampaignError.
QUuid TextoAGUID(const QString& ATexto);

/// The attachment list as comma text: the items joined by ","; an item holding a blank, a
/// control character, a "," or a double quote (or an empty item) is put in double quotes with
/// inner double quotes doubled.
QString ListaATextoComas(const QStringList& ALista);
/// Splits comma text at commas and, outside double quotes, at blanks and control characters,
/// and removes the quoting.
QStringList TextoComasALista(const QString& ATexto);

/// The body's lines joined by CR LF, with a CR LF after the last one.
QString LineasATexto(const QStringList& ALineas);
/// Splits text at CR LF, LF or CR; a line break at the end adds no empty line.
QStringList TextoALineas(const QString& ATexto);

// ---------------------------------------------------------------------------------------------
// Recipients

/// One recipient. The address is always kept in lower case.
class TDatosCorreo {
public:
    QString Titulo() const { return FTitulo; }
    void SetTitulo(const QString& v) { FTitulo = v; }
    /// The rowid of the recipient's row in the campaign file (0 when it has none yet).
    int64_t rowid() const { return Frowid; }
    void Setrowid(int64_t v) { Frowid = v; }
    QString RazonComercial() const { return FRazonComercial; }
    void SetRazonComercial(const QString& v) { FRazonComercial = v; }
    QString Giro() const { return FGiro; }
    void SetGiro(const QString& v) { FGiro = v; }
    QString Correo() const { return FCorreo; }
    /// Stores the address in lower case.
    void SetCorreo(const QString& AValor);
    QString RazonSocial() const { return FRazonSocial; }
    void SetRazonSocial(const QString& v) { FRazonSocial = v; }
    QString Apellido() const { return FApellido; }
    void SetApellido(const QString& v) { FApellido = v; }
    /// The TCorreoStatus ordinal (a value the sender wrote outside 0 to 2 is kept as it is).
    int32_t Status() const { return FStatus; }
    void SetStatus(int32_t v) { FStatus = v; }
    void SetStatus(TCorreoStatus v) { FStatus = int32_t(v); }
    TTipoDireccion TipoMail() const { return FTipoMail; }
    void SetTipoMail(TTipoDireccion v) { FTipoMail = v; }
    QString Nombre() const { return FNombre; }
    void SetNombre(const QString& v) { FNombre = v; }
    QString Puesto() const { return FPuesto; }
    void SetPuesto(const QString& v) { FPuesto = v; }

    /// Whether the user changed this recipient in the message editor since it was loaded (an
    /// edit in the address dialog, sending it again). A save writes a changed recipient whole,
    /// status included, and clears what the sender program recorded for it; an unchanged one
    /// keeps the status and the delivery columns that the sender program wrote. The editor sets
    /// the flag; loading and a successful save clear it.
    bool CambiadoPorUsuario() const { return FCambiadoPorUsuario; }
    void SetCambiadoPorUsuario(bool v) { FCambiadoPorUsuario = v; }

    /// Copies name, surname, title, position, company name, trade name, line of business and
    /// the address; the rowid, the status, the kind and the change flag are not copied.
    void Asignar(const TDatosCorreo& ADatosCorreo);

    /// The address rule (DireccionCorreoValida): not empty, exactly one "@", none of the
    /// characters of InvalidEmailChars(), no control character, at most 254 characters.
    static bool Validar(const QString& ACorreo);
    bool Validar() const { return Validar(FCorreo); }

    /// The descriptive fields (everything but rowid, status, kind and the change flag) are equal.
    bool MismosDatos(const TDatosCorreo& AOtro) const;

private:
    QString FTitulo;
    int64_t Frowid = 0;
    QString FRazonComercial;
    QString FGiro;
    QString FCorreo;
    QString FRazonSocial;
    QString FApellido;
    int32_t FStatus = 0;
    TTipoDireccion FTipoMail = TTipoDireccion::tdPara;
    QString FNombre;
    QString FPuesto;
    bool FCambiadoPorUsuario = false;
};

Q_DECLARE_TYPEINFO(TDatosCorreo, Q_RELOCATABLE_TYPE);

/// Adding an address that a recipient list already holds.
class ECorreoDuplicado : public ECampaignError {
public:
    using ECampaignError::ECampaignError;
};

/// The recipients of one kind of address, keyed by their lower-case address, in the order they
/// were added. Lookups by address are constant time.
class TMapaCorreos {
public:
    explicit TMapaCorreos(TTipoDireccion ATipo) : FTipo(ATipo) {}

    TTipoDireccion Tipo() const { return FTipo; }
    int Count() const { return int(FItems.size()); }
    bool isEmpty() const { return FItems.empty(); }
    void Clear();
    void Reserve(int ACount);

    /// Adds the record under its address, with its kind set to this list's kind. Raises
    /// ECorreoDuplicado when the address is already in the list.
    void Add(const TDatosCorreo& ADatos);
    void Add(TDatosCorreo&& ADatos);
    /// Replaces the record of the same address (keeping its place), or adds it at the end.
    void AddOrSetValue(const TDatosCorreo& ADatos);
    /// Removes the record of that address; False when there was none.
    bool Remove(const QString& ACorreo);

    bool ContainsKey(const QString& ACorreo) const;
    /// The record of that address (compared in lower case), or null.
    const TDatosCorreo* Find(const QString& ACorreo) const;
    const TDatosCorreo& operator[](int AIndex) const { return FItems.at(AIndex); }

    QList<TDatosCorreo>::const_iterator begin() const { return FItems.cbegin(); }
    QList<TDatosCorreo>::const_iterator end() const { return FItems.cend(); }

private:
    friend class TCampaign;
    static QString Llave(const QString& ACorreo);
    TDatosCorreo* BuscarEditable(const QString& ACorreo);

    TTipoDireccion FTipo;
    /// Shared between copies until one of them changes (a campaign keeps a copy of what it
    /// loaded, which costs nothing until the lists are edited).
    QList<TDatosCorreo> FItems;
    QHash<QString, int> FIndice;
};

/// One row of table Correos as stored, for the delivery log: every column, the sender
/// program's too. Kinds and statuses are the stored numbers (the log shows every row).
struct TFilaCorreo {
    int64_t rowid = 0;
    QVariant TipoMail;
    QString RazonSocial;
    QString RazonComercial;
    QString Nombre;
    QString Apellido;
    QString Correo;
    QString Titulo;
    QString Puesto;
    QVariant Status; ///< an integer, or null
    QString Giro;
    QDateTime FechaEnvio; ///< the zero date-time when the sender has written none
    QVariant Error;
    QVariant TipoError;
    QVariant EnviadoDesde;
    QString Mensaje;
};

// ---------------------------------------------------------------------------------------------
// Campaigns

/// What a campaign needs from the application data module that owns it.
class TCampaignsOwner {
public:
    virtual ~TCampaignsOwner() = default;
    /// The campaigns folder, with a trailing separator.
    virtual QString RutaCampaigns() const = 0;
    /// The open company database's file name with ".sdb" and without folder.
    virtual QString NombreBase() const = 0;
    /// Hands the data to the companion library's campaign editor; True when it saved.
    virtual bool EditarCampaign(TDatosCampaign& ADatos) = 0;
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
    /// stays open.
    void CargarCabecera();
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
    void LeerCorreos();
    void GuardarEnArchivo(bool AArchivoNuevo, const QString& ANombre);
    void Instantanea();
    int ContarCorreos(int AStatus);
    QString RutaCampaigns() const;
    /// Applies a single-column change to the loaded records (lists and the loaded snapshot).
    void AplicarCambio(int64_t ARowID, const std::function<void(TDatosCorreo&)>& ACambio,
                       bool AQuitar);
    TFilaCorreo* Fila(int64_t ARowID);

    TCampaignsOwner* FOwner;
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
    std::vector<TFilaCorreo> FFilas;
    bool FFilasLeidas = false;
};

/// A campaign name made safe as a file name: path separators, control characters and the
/// characters file systems refuse become "_", the result is trimmed and capped at 120
/// characters (and at 200 bytes of UTF-8), and an empty result is "Nueva campaña".
QString NombreArchivoSeguro(const QString& ANombre);

/// The campaign files of the campaigns folder, keyed by campaign name.
class TCampaigns {
public:
    using TItems = std::map<QString, std::unique_ptr<TCampaign>>;
    /// Receives one line for every campaign file the list skipped.
    using TRegistro = std::function<void(const QString& ALinea)>;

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
    /// closed again); a file that cannot be read is skipped with a log line.
    void CargarCampaigns(const QString& ARuta);
    void Actualizar() { CargarCampaigns(); }
    /// Deletes the campaign file at ANombre (a full path) and its leftover journal. Refused
    /// (False, reason in UltimoError) while this program has it open, while its status is
    /// "sending", or while another program holds a lock on it. True when no file is left.
    /// The body file and the list are not touched.
    bool Eliminar(const QString& ANombre);
    QString UltimoError() const { return FUltimoError; }

    /// Where the lines about skipped files go; by default a warning in the program's log.
    static void SetRegistro(TRegistro ARegistro);

private:
    void Limpiar();

    TCampaignsOwner* FOwner;
    QStringList FArchivos;
    TItems FItems;
    QString FRuta;
    QString FUltimoError;
};

#pragma once
// The recipients of a campaign: one record per recipient, from the mail command of the company
// grid through the message editor's lists to the campaign file and back; the lists of one kind
// of address; and a stored row with the sender program's columns, for the delivery log.
#include "campaigns/dCampaigns.h"
#include "campaigns/uValoresCampaign.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// The texts of a recipient record.
enum class TCampoCorreo : uint8_t {
    Titulo,
    RazonComercial,
    Giro,
    Correo,
    RazonSocial,
    Apellido,
    Nombre,
    Puesto
};
inline constexpr int kCamposCorreo = 8;

class TBloqueTextos;

/// One recipient. The address is always kept in lower case.
///
/// The texts are kept as UTF-8 in a block shared by copies: a record read from a campaign file
/// refers into a large block that holds the texts of thousands of records (see
/// TAlmacenCorreos), so that a list of a million recipients costs no allocation per text. A
/// change never alters bytes another record may see: the changed record moves its texts into a
/// block of its own first. The getters make a QString on each call.
class TDatosCorreo {
public:
    TDatosCorreo() = default;
    TDatosCorreo(const TDatosCorreo& AOtro) noexcept;
    TDatosCorreo(TDatosCorreo&& AOtro) noexcept;
    TDatosCorreo& operator=(const TDatosCorreo& AOtro) noexcept;
    TDatosCorreo& operator=(TDatosCorreo&& AOtro) noexcept;
    ~TDatosCorreo();

    QString Titulo() const { return Texto(TCampoCorreo::Titulo); }
    void SetTitulo(const QString& v) { SetTexto(TCampoCorreo::Titulo, v); }
    /// The rowid of the recipient's row in the campaign file (0 when it has none yet).
    int64_t rowid() const { return Frowid; }
    void Setrowid(int64_t v) { Frowid = v; }
    QString RazonComercial() const { return Texto(TCampoCorreo::RazonComercial); }
    void SetRazonComercial(const QString& v) { SetTexto(TCampoCorreo::RazonComercial, v); }
    QString Giro() const { return Texto(TCampoCorreo::Giro); }
    void SetGiro(const QString& v) { SetTexto(TCampoCorreo::Giro, v); }
    QString Correo() const { return Texto(TCampoCorreo::Correo); }
    /// Stores the address in lower case.
    void SetCorreo(const QString& AValor);
    QString RazonSocial() const { return Texto(TCampoCorreo::RazonSocial); }
    void SetRazonSocial(const QString& v) { SetTexto(TCampoCorreo::RazonSocial, v); }
    QString Apellido() const { return Texto(TCampoCorreo::Apellido); }
    void SetApellido(const QString& v) { SetTexto(TCampoCorreo::Apellido, v); }
    /// The TCorreoStatus ordinal (a value the sender wrote outside 0 to 2 is kept as it is).
    int32_t Status() const { return FStatus; }
    void SetStatus(int32_t v) { FStatus = v; }
    void SetStatus(TCorreoStatus v) { FStatus = int32_t(v); }
    TTipoDireccion TipoMail() const { return FTipoMail; }
    void SetTipoMail(TTipoDireccion v) { FTipoMail = v; }
    QString Nombre() const { return Texto(TCampoCorreo::Nombre); }
    void SetNombre(const QString& v) { SetTexto(TCampoCorreo::Nombre, v); }
    QString Puesto() const { return Texto(TCampoCorreo::Puesto); }
    void SetPuesto(const QString& v) { SetTexto(TCampoCorreo::Puesto, v); }

    /// One text (a null QString while it was never set, or set to a null QString).
    QString Texto(TCampoCorreo ACampo) const;
    /// Sets one text as it is (the address too: SetCorreo lowers it).
    void SetTexto(TCampoCorreo ACampo, const QString& AValor);
    /// Sets one text from UTF-8 bytes as QString::fromUtf8 reads them (an ill-formed sequence
    /// becomes U+FFFD), without making a QString; no bytes leave the text null, as an empty
    /// cell of the company grid gives it. The address is taken as it is: SetCorreo lowers it.
    void SetTextoUtf8(TCampoCorreo ACampo, std::string_view ABytes);
    /// One text as UTF-8, without making a QString; valid until the record changes. Null and
    /// empty texts both give an empty view.
    std::string_view Utf8(TCampoCorreo ACampo) const;
    bool EsNulo(TCampoCorreo ACampo) const { return FCampos[size_t(ACampo)] == 0; }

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
    bool Validar() const { return Validar(Correo()); }

    /// The descriptive fields (everything but rowid, status, kind and the change flag) are equal
    /// (a null text equals an empty one).
    bool MismosDatos(const TDatosCorreo& AOtro) const;

private:
    friend class TAlmacenCorreos;
    /// Sets one text from UTF-8 bytes, which may lie in this record's own block.
    void SetUtf8(TCampoCorreo ACampo, std::string_view AValor);
    /// Moves the texts into a new block of its own with room for AExtra more bytes.
    void Rehacer(size_t AExtra);
    void Soltar() noexcept;

    /// Per text: 0 while null, kVacio when empty, else the place in FBloque plus one of its
    /// length (a variable-length number) and its bytes.
    static constexpr uint32_t kVacio = 0xFFFFFFFFu;
    TBloqueTextos* FBloque = nullptr;
    uint32_t FCampos[kCamposCorreo] = {};
    int64_t Frowid = 0;
    int32_t FStatus = 0;
    TTipoDireccion FTipoMail = TTipoDireccion::tdPara;
    bool FCambiadoPorUsuario = false;
};

Q_DECLARE_TYPEINFO(TDatosCorreo, Q_RELOCATABLE_TYPE);

/// Fills records read from a campaign file, one after the other, with their texts, kept in
/// large blocks that the records share. A text repeated from the record filled before (the
/// executives of one company follow each other) is kept once.
class TAlmacenCorreos {
public:
    TAlmacenCorreos() = default;
    ~TAlmacenCorreos();
    TAlmacenCorreos(const TAlmacenCorreos&) = delete;
    TAlmacenCorreos& operator=(const TAlmacenCorreos&) = delete;

    /// Sets every text of ADatos (none null) from the bytes as stored, in TCampoCorreo order:
    /// UTF-8, or Windows-1252 when they are not valid UTF-8. The address is lowered.
    void Llenar(TDatosCorreo& ADatos, const std::array<std::string_view, kCamposCorreo>& ATextos);

private:
    TBloqueTextos* FBloque = nullptr;
    size_t FTamano = 0; ///< the size of the last block
    /// The places in FBloque of the texts of the record filled last (0: none).
    std::array<uint32_t, kCamposCorreo> FAnteriores{};
};

/// Adding an address that a recipient list already holds.
class ECorreoDuplicado : public ECampaignError {
public:
    using ECampaignError::ECampaignError;
};

/// The recipients of one kind of address, keyed by their lower-case address, in the order they
/// were added. Lookups, additions and removals by address take constant time: a removed record
/// leaves a gap that is closed, for all gaps at once, when the list is next read by position.
class TMapaCorreos {
public:
    explicit TMapaCorreos(TTipoDireccion ATipo) : FTipo(ATipo) {}

    TTipoDireccion Tipo() const { return FTipo; }
    int Count() const { return int(FItems.size()) - FQuitados; }
    bool isEmpty() const { return Count() == 0; }
    void Clear();
    void Reserve(int ACount);

    /// Adds the record under its address, with its kind set to this list's kind. Raises
    /// ECorreoDuplicado when the address is already in the list.
    void Add(const TDatosCorreo& ADatos);
    void Add(TDatosCorreo&& ADatos);
    /// The hash of an address given as its key (lower case, UTF-8), as the index keeps it.
    static uint32_t Hash(std::string_view ALlave);
    /// Replaces the record of the same address (keeping its place), or adds it at the end.
    void AddOrSetValue(const TDatosCorreo& ADatos);
    /// Removes the record of that address; False when there was none.
    bool Remove(const QString& ACorreo);

    bool ContainsKey(const QString& ACorreo) const;
    /// The record of that address (compared in lower case), or null.
    const TDatosCorreo* Find(const QString& ACorreo) const;
    const TDatosCorreo& operator[](int AIndex) const {
        Compactar();
        return FItems.at(AIndex);
    }

    QList<TDatosCorreo>::const_iterator begin() const {
        Compactar();
        return FItems.cbegin();
    }
    QList<TDatosCorreo>::const_iterator end() const {
        Compactar();
        return FItems.cend();
    }

private:
    friend class TCampaign;
    /// The key of an address: in lower case, as UTF-8.
    static QByteArray Llave(const QString& ACorreo);
    TDatosCorreo* BuscarEditable(const QString& ACorreo);
    /// The record of an address given as its key.
    const TDatosCorreo* BuscarLlave(std::string_view ALlave) const;
    /// The same for keys asked in about the order of the list (a list compared with an earlier
    /// copy of itself): the record at ACursor is tried first, and ACursor moves past the record
    /// found.
    const TDatosCorreo* BuscarEnOrden(std::string_view ALlave, qsizetype& ACursor) const;
    /// Whether this list is AOtra's copy that neither changed since (they share their records).
    bool MismaCopia(const TMapaCorreos& AOtra) const {
        return FItems.isSharedWith(AOtra.FItems) && FQuitados == 0 && AOtra.FQuitados == 0 &&
               FItems.size() == AOtra.FItems.size();
    }
    /// The records in order, without gaps.
    QList<TDatosCorreo>& Items() {
        Compactar();
        return FItems;
    }
    /// Closes the gaps of the removed records in one pass.
    void Compactar() const;

    /// Add with the hash of the record's address already known.
    void Add(TDatosCorreo&& ADatos, uint32_t AHash);
    /// Asks the processor for the index slot where an address of that hash is looked up first,
    /// ahead of an Add of it.
    void Anticipar(uint32_t AHash) const {
        if (!FIndice.empty())
            __builtin_prefetch(&FIndice[AHash & (FIndice.size() - 1)]);
    }

    // The index by address: open addressing in one array, without an allocation per record.
    /// The slot of the record of that address, or -1.
    qsizetype Slot(std::string_view ALlave, uint32_t AHash) const;
    /// Enters the place of a record whose address is not in the index yet.
    void Indexar(uint32_t AHash, int APosicion);
    /// Makes room for ACount records and drops the slots of removed ones.
    void Reindexar(qsizetype ACount);

    TTipoDireccion FTipo;
    // The members change when gaps are closed, which reading by position does.
    /// Shared between copies until one of them changes (a campaign keeps a copy of what it
    /// loaded, which costs nothing until the lists are edited). May hold removed records.
    mutable QList<TDatosCorreo> FItems;
    /// The slots, shared between copies like the records until one of them changes them.
    class TIndice {
    public:
        size_t size() const { return FSlots ? FSlots->size() : 0; }
        bool empty() const { return size() == 0; }
        const uint64_t& operator[](size_t i) const { return (*FSlots)[i]; }
        /// The slots of this list alone, to be changed.
        std::vector<uint64_t>& Escribir() {
            if (!FSlots)
                FSlots = std::make_shared<std::vector<uint64_t>>();
            else if (FSlots.use_count() > 1)
                FSlots = std::make_shared<std::vector<uint64_t>>(*FSlots);
            return *FSlots;
        }
        void Poner(std::vector<uint64_t>&& ASlots) {
            FSlots = std::make_shared<std::vector<uint64_t>>(std::move(ASlots));
        }
        void clear() { FSlots.reset(); }

    private:
        std::shared_ptr<std::vector<uint64_t>> FSlots;
    };
    /// Per slot: the address's hash in the high 32 bits and the record's place in FItems plus
    /// one in the low 32 (0: a free slot; kSlotQuitado: the slot of a removed record). The
    /// size is a power of two, at least twice the slots in use.
    mutable TIndice FIndice;
    qsizetype FSlotsUsados = 0; ///< slots not free, those of removed records included
    /// Per place of FItems, whether its record was removed; empty while none was.
    mutable std::vector<bool> FQuitado;
    mutable int FQuitados = 0;
};

/// One row of table Correos as stored, for the delivery log: the recipient record and the
/// sender program's columns. Kind and status are also kept as the stored values (the log shows
/// every row, also one of a kind or a status this program does not know).
struct TFilaCorreo {
    /// The rowid, the descriptive fields and the address; the kind and the status when they are
    /// values this program knows.
    TDatosCorreo Datos;
    QVariant TipoMail;    ///< the stored kind: an integer, or null
    QVariant Status;      ///< the stored status: an integer, or null
    QDateTime FechaEnvio; ///< the zero date-time when the sender has written none
    QVariant Error;
    QVariant TipoError;
    QVariant EnviadoDesde;
    QString Mensaje;

    int64_t rowid() const { return Datos.rowid(); }
};

/*
 * Keeps recipient records whose texts sit in reference-counted blocks of length-prefixed UTF-8,
 * fills records read from a campaign file into large shared blocks, and indexes the records of one
 * address kind by address. A TDatosCorreo holds, per text, a place in its TBloqueTextos; copies
 * share the block and raise its count. A setter writes in place only while the record holds the
 * block alone and it has room, otherwise Rehacer first moves the live texts into a fresh block.
 * TAlmacenCorreos appends each filled record's texts to its current block and reuses the places of
 * texts equal to the previous record's. TMapaCorreos keeps a QList of records plus a slot array of
 * hash and place; a removal only marks the slot and flags the place, and Compactar closes all gaps
 * before any read by position.
 */
#include "campaigns/uDestinatarios.h"

#include "data/uGral.h"
#include "platform/uTexto.h"

#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Names the list for the duplicate-address message; a value outside the three cases gives an empty
// string.
QString NombreLista(TTipoDireccion t) {
    switch (t) {
    case TTipoDireccion::tdPara:
        return "Para";
    case TTipoDireccion::tdCC:
        return "CC";
    case TTipoDireccion::tdCCO:
        return "CCO";
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The blocks of texts

/// Texts one after the other, each its length (7 bits a byte, the high bit set on all bytes
/// but the last) and its UTF-8 bytes. Bytes once written never change: records that share the
/// block only ever add texts after the used part, and only a record that holds the block alone
/// adds to it.
class TBloqueTextos {
public:
    /// A block with room for ACapacidad bytes, held once.
    static TBloqueTextos* Crear(size_t ACapacidad) {
        // The cap keeps every place plus one below kVacio, the mark the records use for an empty
        // text.
        if (ACapacidad > kMaximo)
            throw std::length_error("texto de destinatario demasiado largo");
        // Header and text bytes come from one allocation: Datos() starts right after the header.
        void* p = ::operator new(sizeof(TBloqueTextos) + ACapacidad);
        return new (p) TBloqueTextos(uint32_t(ACapacidad));
    }
    void Retener() noexcept { FRefs.fetch_add(1, std::memory_order_relaxed); }
    void Soltar() noexcept {
        // fetch_sub returns the count before the decrement, so 1 means this was the last holder;
        // acq_rel makes the other holders' writes visible before the block is destroyed.
        if (FRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~TBloqueTextos();
            ::operator delete(this);
        }
    }
    /// Held by one record (or one filler) alone.
    bool Unico() const noexcept { return FRefs.load(std::memory_order_acquire) == 1; }
    // One length byte, plus one more per further 7 bits, plus the text: a 300-byte text grows 300
    // to 2 after one shift, so n is 2 and the total is 302.
    static size_t Necesario(size_t ALargo) {
        size_t n = 1;
        for (size_t l = ALargo; l >= 0x80; l >>= 7)
            ++n;
        return n + ALargo;
    }
    size_t Libre() const noexcept { return FCapacidad - FUsado; }
    /// Appends a text that fits; returns its place plus one.
    uint32_t Agregar(std::string_view v) noexcept {
        char* p = Datos() + FUsado;
        // The place is stored plus one so that 0 can stand for a null text. A 300-byte text writes
        // 0xAC (the low 7 bits 0x2C with the high bit) and then 0x02.
        const uint32_t lugar = FUsado + 1;
        size_t l = v.size();
        for (; l >= 0x80; l >>= 7)
            *p++ = char(uint8_t(l) | 0x80);
        *p++ = char(l);
        std::memcpy(p, v.data(), v.size());
        FUsado = uint32_t(p + v.size() - Datos());
        return lugar;
    }
    // ALugar must be a value Agregar returned. The length is read back low 7 bits first: 0xAC then
    // 0x02 gives 44 | (2 << 7) = 300.
    std::string_view Leer(uint32_t ALugar) const noexcept {
        const char* p = Datos() + ALugar - 1;
        size_t l = 0;
        int desplazamiento = 0;
        uint8_t b;
        do {
            b = uint8_t(*p++);
            l |= size_t(b & 0x7F) << desplazamiento;
            desplazamiento += 7;
        } while (b & 0x80);
        return std::string_view(p, l);
    }
    char* Datos() noexcept { return reinterpret_cast<char*>(this + 1); }
    const char* Datos() const noexcept { return reinterpret_cast<const char*>(this + 1); }

private:
    explicit TBloqueTextos(uint32_t ACapacidad) : FCapacidad(ACapacidad) {}
    /// Places plus one must stay below the mark of an empty text.
    static constexpr size_t kMaximo = 0xFFFFFF00u;
    // The count starts at 1 for the one who created the block.
    std::atomic<uint32_t> FRefs{1};
    uint32_t FUsado = 0;
    uint32_t FCapacidad;
};

namespace {

// The view is valid only while the QByteArray lives and is not changed.
std::string_view Vista(const QByteArray& b) {
    return std::string_view(b.constData(), size_t(b.size()));
}

bool EsAscii(std::string_view v) {
    return std::all_of(v.begin(), v.end(), [](char c) { return (uint8_t(c) & 0x80) == 0; });
}

/// Asks the system to back a large block with huge pages where it can: touching a block of
/// many megabytes page by page for the first time costs more than filling it.
void PaginasGrandes(const void* ADatos, size_t ABytes) {
#ifdef MADV_HUGEPAGE
    // Only blocks of at least 4 MB are advised, and the range is rounded inward to 2 MB
    // boundaries: 4 MB starting at 1 MB gives the 2 MB from 2 MB to 4 MB.
    constexpr uintptr_t k2M = uintptr_t(2) << 20;
    if (ABytes < 2 * k2M)
        return;
    const uintptr_t inicio = (uintptr_t(ADatos) + k2M - 1) & ~(k2M - 1);
    const uintptr_t fin = (uintptr_t(ADatos) + ABytes) & ~(k2M - 1);
    if (fin > inicio)
        ::madvise(reinterpret_cast<void*>(inicio), fin - inicio, MADV_HUGEPAGE);
#else
    Q_UNUSED(ADatos);
    Q_UNUSED(ABytes);
#endif
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDatosCorreo

TDatosCorreo::TDatosCorreo(const TDatosCorreo& o) noexcept
    : FBloque(o.FBloque), Frowid(o.Frowid), FStatus(o.FStatus), FTipoMail(o.FTipoMail),
      FCambiadoPorUsuario(o.FCambiadoPorUsuario) {
    // The copy refers to the same bytes, so the places are copied as they are and the block gains
    // a holder.
    std::memcpy(FCampos, o.FCampos, sizeof(FCampos));
    if (FBloque)
        FBloque->Retener();
}

TDatosCorreo::TDatosCorreo(TDatosCorreo&& o) noexcept
    : FBloque(std::exchange(o.FBloque, nullptr)), Frowid(o.Frowid), FStatus(o.FStatus),
      FTipoMail(o.FTipoMail), FCambiadoPorUsuario(o.FCambiadoPorUsuario) {
    std::memcpy(FCampos, o.FCampos, sizeof(FCampos));
    // The moved-from record holds no block, so its places are zeroed and all its texts read as
    // null.
    std::memset(o.FCampos, 0, sizeof(o.FCampos));
}

TDatosCorreo& TDatosCorreo::operator=(const TDatosCorreo& o) noexcept {
    if (this != &o) {
        // Retaining the source's block before releasing this one keeps it alive when both refer to
        // the same block.
        if (o.FBloque)
            o.FBloque->Retener();
        Soltar();
        FBloque = o.FBloque;
        std::memcpy(FCampos, o.FCampos, sizeof(FCampos));
        Frowid = o.Frowid;
        FStatus = o.FStatus;
        FTipoMail = o.FTipoMail;
        FCambiadoPorUsuario = o.FCambiadoPorUsuario;
    }
    return *this;
}

TDatosCorreo& TDatosCorreo::operator=(TDatosCorreo&& o) noexcept {
    if (this != &o) {
        Soltar();
        FBloque = std::exchange(o.FBloque, nullptr);
        std::memcpy(FCampos, o.FCampos, sizeof(FCampos));
        std::memset(o.FCampos, 0, sizeof(o.FCampos));
        Frowid = o.Frowid;
        FStatus = o.FStatus;
        FTipoMail = o.FTipoMail;
        FCambiadoPorUsuario = o.FCambiadoPorUsuario;
    }
    return *this;
}

TDatosCorreo::~TDatosCorreo() {
    Soltar();
}

void TDatosCorreo::Soltar() noexcept {
    if (FBloque)
        std::exchange(FBloque, nullptr)->Soltar();
}

// Both null (0) and empty (kVacio) give an empty view; only other places reach the block.
std::string_view TDatosCorreo::Utf8(TCampoCorreo c) const {
    const uint32_t lugar = FCampos[size_t(c)];
    if (lugar == 0 || lugar == kVacio)
        return std::string_view();
    return FBloque->Leer(lugar);
}

// Unlike Utf8, a null text and an empty one stay apart here.
QString TDatosCorreo::Texto(TCampoCorreo c) const {
    const uint32_t lugar = FCampos[size_t(c)];
    if (lugar == 0)
        return QString();
    if (lugar == kVacio)
        return QString(QLatin1StringView(""));
    const std::string_view v = FBloque->Leer(lugar);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

void TDatosCorreo::SetTexto(TCampoCorreo c, const QString& v) {
    // A null QString makes the text null, while an empty one reaches SetUtf8 and is stored as
    // kVacio, so Texto gives back an empty, not a null, string.
    if (v.isNull()) {
        FCampos[size_t(c)] = 0;
        return;
    }
    const QByteArray u = v.toUtf8();
    SetUtf8(c, Vista(u));
}

void TDatosCorreo::SetTextoUtf8(TCampoCorreo c, std::string_view v) {
    if (v.empty()) {
        FCampos[size_t(c)] = 0;
        return;
    }
    // Valid UTF-8 is stored as given; other bytes go through QString::fromUtf8, which replaces
    // ill-formed sequences, and back to UTF-8.
    if (EsAscii(v) || EsUtf8Valido(v)) {
        SetUtf8(c, v);
        return;
    }
    const QByteArray u = QString::fromUtf8(v.data(), qsizetype(v.size())).toUtf8();
    SetUtf8(c, Vista(u));
}

void TDatosCorreo::SetUtf8(TCampoCorreo c, std::string_view v) {
    if (v.empty()) {
        FCampos[size_t(c)] = kVacio;
        return;
    }
    const size_t necesario = TBloqueTextos::Necesario(v.size());
    // Writing in place is only allowed when no other record sees the block and the new text fits;
    // the bytes of the text it replaces stay in the block unused until the next Rehacer.
    if (!FBloque || !FBloque->Unico() || FBloque->Libre() < necesario) {
        // The bytes may lie in the block about to be let go: they are copied first.
        const std::string copia(v);
        // The field is cleared before Rehacer so its old text is not copied into the new block.
        FCampos[size_t(c)] = 0;
        Rehacer(necesario);
        FCampos[size_t(c)] = FBloque->Agregar(copia);
        return;
    }
    FCampos[size_t(c)] = FBloque->Agregar(v);
}

// Only texts still referred to are carried over. With 40 bytes in use and 12 needed, 2 × 52 = 104
// is below the floor, so the block gets 192 bytes.
void TDatosCorreo::Rehacer(size_t AExtra) {
    size_t usado = 0;
    for (const uint32_t lugar : FCampos)
        if (lugar != 0 && lugar != kVacio)
            usado += TBloqueTextos::Necesario(FBloque->Leer(lugar).size());
    // Room to spare, so that setting the texts of a new record one by one allocates only a
    // few times.
    TBloqueTextos* nuevo = TBloqueTextos::Crear(std::max<size_t>(192, 2 * (usado + AExtra)));
    for (uint32_t& lugar : FCampos)
        if (lugar != 0 && lugar != kVacio)
            lugar = nuevo->Agregar(FBloque->Leer(lugar));
    // The old block is released only after every text has been read out of it.
    Soltar();
    FBloque = nuevo;
}

void TDatosCorreo::SetCorreo(const QString& AValor) {
    // isLower avoids making a lowered copy when the address already is in lower case.
    SetTexto(TCampoCorreo::Correo, AValor.isLower() ? AValor : AValor.toLower());
}

void TDatosCorreo::Asignar(const TDatosCorreo& o) {
    // Holding a copy keeps the source's block alive even when it is this record or shares its
    // block, since SetUtf8 may release this record's block midway.
    TDatosCorreo copia(o);
    for (const TCampoCorreo c :
         {TCampoCorreo::Nombre, TCampoCorreo::Apellido, TCampoCorreo::Titulo, TCampoCorreo::Puesto,
          TCampoCorreo::RazonSocial, TCampoCorreo::RazonComercial, TCampoCorreo::Giro}) {
        // A null text of the source makes this one null too, not empty.
        if (copia.EsNulo(c))
            FCampos[size_t(c)] = 0;
        else
            SetUtf8(c, copia.Utf8(c));
    }
    SetCorreo(copia.Correo());
}

bool TDatosCorreo::Validar(const QString& ACorreo) {
    return DireccionCorreoValida(ACorreo);
}

bool TDatosCorreo::MismosDatos(const TDatosCorreo& o) const {
    // A copy that no text was set on since refers to the same bytes.
    if (FBloque == o.FBloque && std::memcmp(FCampos, o.FCampos, sizeof(FCampos)) == 0)
        return true;
    // Compares byte views, so a null text equals an empty one, as both give an empty view.
    for (int c = 0; c < kCamposCorreo; ++c)
        if (Utf8(TCampoCorreo(c)) != o.Utf8(TCampoCorreo(c)))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TAlmacenCorreos

TAlmacenCorreos::~TAlmacenCorreos() {
    // Only the filler's hold is dropped; the records filled from the block keep their own.
    if (FBloque)
        FBloque->Soltar();
}

void TAlmacenCorreos::Llenar(TDatosCorreo& d,
                             const std::array<std::string_view, kCamposCorreo>& textos) {
    // The texts as they are kept: valid UTF-8, the address in lower case. Plain ASCII, the
    // usual case, is taken as it is.
    std::array<std::string_view, kCamposCorreo> v = textos;
    // The converted bytes are held here because the views in v point into them until the texts are
    // appended.
    std::array<QByteArray, kCamposCorreo> convertidos;
    for (int c = 0; c < kCamposCorreo; ++c) {
        std::string_view& t = v[size_t(c)];
        const bool ascii = EsAscii(t);
        if (c == int(TCampoCorreo::Correo)) {
            // An ASCII address without capitals is already its key and is taken as it is.
            if (ascii &&
                std::none_of(t.begin(), t.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
                continue;
            convertidos[size_t(c)] = DecodificarTexto(t).toLower().toUtf8();
            t = Vista(convertidos[size_t(c)]);
        } else if (!ascii && !EsUtf8Valido(t)) {
            convertidos[size_t(c)] = DecodificarWindows1252(t).toUtf8();
            t = Vista(convertidos[size_t(c)]);
        }
    }
    // A text equal to the same text of the record before is kept once.
    std::array<bool, kCamposCorreo> repetido{};
    size_t necesario = 0, todos = 0;
    for (int c = 0; c < kCamposCorreo; ++c) {
        const uint32_t anterior = FAnteriores[size_t(c)];
        // An empty text is never counted as repeated, since its place in FAnteriores is 0.
        repetido[size_t(c)] = anterior != 0 && FBloque->Leer(anterior) == v[size_t(c)];
        const size_t n = v[size_t(c)].empty() ? 0 : TBloqueTextos::Necesario(v[size_t(c)].size());
        todos += n;
        if (!repetido[size_t(c)])
            necesario += n;
    }
    // The first block is 64 KB (0 doubled, raised to the floor), then 128 KB, 256 KB and so on up
    // to 8 MB; a record whose texts alone need more gets a block of that size.
    if (!FBloque || FBloque->Libre() < necesario) {
        // Each block twice the one before, up to 8 MB: a small campaign takes little room. In a
        // new block every text of the record is written.
        FTamano = std::clamp<size_t>(FTamano * 2, 64 * 1024, 8 * 1024 * 1024);
        const size_t tamano = std::max(FTamano, todos);
        TBloqueTextos* nuevo = TBloqueTextos::Crear(tamano);
        PaginasGrandes(nuevo, tamano);
        if (FBloque)
            FBloque->Soltar();
        FBloque = nuevo;
        // The previous record's places refer to the old block, so none can be reused in the new
        // one.
        repetido.fill(false);
    }
    // The record shares the filler's block, which it then does not hold alone, so a later setter
    // on it moves its texts through Rehacer.
    if (d.FBloque != FBloque) {
        d.Soltar();
        FBloque->Retener();
        d.FBloque = FBloque;
    }
    for (int c = 0; c < kCamposCorreo; ++c) {
        uint32_t& lugar = FAnteriores[size_t(c)];
        if (!repetido[size_t(c)])
            lugar = v[size_t(c)].empty() ? 0 : FBloque->Agregar(v[size_t(c)]);
        // A filled text is never null: no bytes become kVacio.
        d.FCampos[c] = lugar == 0 ? TDatosCorreo::kVacio : lugar;
    }
}

// ---------------------------------------------------------------------------------------------
// TMapaCorreos

namespace {

// A removed record's slot keeps its hash in the high half and has all ones in the low half.
constexpr uint32_t kSlotQuitado = 0xFFFFFFFFu;

uint32_t PosicionDe(uint64_t slot) {
    return uint32_t(slot & 0xFFFFFFFFu);
}

} // namespace

QByteArray TMapaCorreos::Llave(const QString& ACorreo) {
    return (ACorreo.isLower() ? ACorreo : ACorreo.toLower()).toUtf8();
}

// The global seed is read once, and the hash is folded to 32 bits by XOR of its halves.
uint32_t TMapaCorreos::Hash(std::string_view ALlave) {
    static const size_t semilla = QHashSeed::globalSeed();
    const size_t h = qHash(QByteArrayView(ALlave.data(), qsizetype(ALlave.size())), semilla);
    return uint32_t(h ^ (uint64_t(h) >> 32));
}

qsizetype TMapaCorreos::Slot(std::string_view ALlave, uint32_t AHash) const {
    if (FIndice.empty())
        return -1;
    const size_t mascara = FIndice.size() - 1;
    // Linear probing from hash & mask; removed slots are probed past, and the loop ends because
    // Indexar keeps at least half the slots free.
    for (size_t i = AHash & mascara;; i = (i + 1) & mascara) {
        const uint64_t slot = FIndice[i];
        if (slot == 0)
            return -1;
        const uint32_t posicion = PosicionDe(slot);
        // The stored hash is compared first, so most non-matching slots cost no address
        // comparison.
        if (uint32_t(slot >> 32) == AHash && posicion != kSlotQuitado &&
            FItems.at(posicion - 1).Utf8(TCampoCorreo::Correo) == ALlave)
            return qsizetype(i);
    }
}

void TMapaCorreos::Indexar(uint32_t AHash, int APosicion) {
    // With 16 slots and 8 in use, (8 + 1) × 2 = 18 > 16: a rebuild for 9 records gives 32 slots.
    // Slots of removed records count in use here but not in Count(), so a rebuild may keep the
    // size and only drop them.
    if (size_t(FSlotsUsados + 1) * 2 > FIndice.size())
        Reindexar(Count() + 1);
    std::vector<uint64_t>& indice = FIndice.Escribir();
    const size_t mascara = indice.size() - 1;
    size_t i = AHash & mascara;
    // A removed record's slot is reused; only taking a free slot raises FSlotsUsados.
    while (indice[i] != 0 && PosicionDe(indice[i]) != kSlotQuitado)
        i = (i + 1) & mascara;
    if (indice[i] == 0)
        ++FSlotsUsados;
    indice[i] = (uint64_t(AHash) << 32) | uint64_t(uint32_t(APosicion) + 1);
}

void TMapaCorreos::Reindexar(qsizetype ACount) {
    size_t tamano = 16;
    while (tamano < size_t(ACount) * 2)
        tamano *= 2;
    std::vector<uint64_t> indice;
    // The memory is reserved and advised before assign zeroes it, so the first touch comes after
    // the advice.
    indice.reserve(tamano);
    PaginasGrandes(indice.data(), tamano * sizeof(uint64_t));
    indice.assign(tamano, 0);
    FSlotsUsados = 0;
    const size_t mascara = tamano - 1;
    for (size_t s = 0; s < FIndice.size(); ++s) {
        const uint64_t slot = FIndice[s];
        if (slot == 0 || PosicionDe(slot) == kSlotQuitado)
            continue;
        // Each live slot is placed again by its stored hash; removed slots are dropped.
        size_t i = uint32_t(slot >> 32) & mascara;
        while (indice[i] != 0)
            i = (i + 1) & mascara;
        indice[i] = slot;
        ++FSlotsUsados;
    }
    FIndice.Poner(std::move(indice));
}

void TMapaCorreos::Clear() {
    FItems.clear();
    FIndice.clear();
    FSlotsUsados = 0;
    FQuitado.clear();
    FQuitados = 0;
}

void TMapaCorreos::Reserve(int ACount) {
    if (ACount <= 0)
        return;
    if (ACount > FItems.capacity()) {
        FItems.reserve(ACount);
        PaginasGrandes(FItems.constData(), size_t(FItems.capacity()) * sizeof(TDatosCorreo));
    }
    // The index is sized for the larger of the records asked for and those held.
    if (FIndice.size() < size_t(ACount) * 2)
        Reindexar(std::max<qsizetype>(ACount, Count()));
}

void TMapaCorreos::Add(const TDatosCorreo& ADatos) {
    Add(TDatosCorreo(ADatos));
}

void TMapaCorreos::Add(TDatosCorreo&& ADatos) {
    const uint32_t hash = Hash(ADatos.Utf8(TCampoCorreo::Correo));
    Add(std::move(ADatos), hash);
}

void TMapaCorreos::Add(TDatosCorreo&& ADatos, uint32_t hash) {
    const std::string_view llave = ADatos.Utf8(TCampoCorreo::Correo);
    // A duplicate address raises before the list or the index changes.
    if (Slot(llave, hash) >= 0)
        throw ECorreoDuplicado(QString::fromUtf8("La dirección %1 está repetida en la lista %2")
                                   .arg(ADatos.Correo(), NombreLista(FTipo)));
    // The record's place is the list size before the push, gaps included.
    Indexar(hash, int(FItems.size()));
    ADatos.SetTipoMail(FTipo);
    FItems.push_back(std::move(ADatos));
    // FQuitado is kept only once a removal happened, and then stays as long as FItems.
    if (!FQuitado.empty())
        FQuitado.push_back(false);
}

void TMapaCorreos::AddOrSetValue(const TDatosCorreo& ADatos) {
    // The whole record is replaced, rowid and status included; the kind is then set back to this
    // list's.
    if (TDatosCorreo* d = BuscarEditable(ADatos.Correo())) {
        *d = ADatos;
        d->SetTipoMail(FTipo);
    } else {
        Add(ADatos);
    }
}

bool TMapaCorreos::Remove(const QString& ACorreo) {
    const QByteArray u = Llave(ACorreo);
    const std::string_view llave(u.constData(), size_t(u.size()));
    const qsizetype slot = Slot(llave, Hash(llave));
    if (slot < 0)
        return false;
    const uint32_t i = PosicionDe(FIndice[size_t(slot)]) - 1;
    // OR-ing in all ones turns the slot into a removed one while its hash stays, so probes still
    // pass over it.
    FIndice.Escribir()[size_t(slot)] |= kSlotQuitado;
    // The record stays in its place until the gaps are closed.
    if (FQuitado.empty())
        FQuitado.assign(size_t(FItems.size()), false);
    FQuitado[i] = true;
    ++FQuitados;
    return true;
}

// New places are counted past the removed records: with places 0, 1, 2 and 1 removed, record 2
// moves to 1 and its slot's stored 3 becomes 2. Removed slots stay marked until the next
// Reindexar.
void TMapaCorreos::Compactar() const {
    if (FQuitados == 0)
        return;
    std::vector<uint32_t> nuevo(size_t(FItems.size()), 0);
    // FItems is mutable and non-const data() detaches, so a list sharing its records with a copy
    // gets its own before moving them.
    TDatosCorreo* p = FItems.data();
    qsizetype j = 0;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FQuitado[size_t(i)])
            continue;
        nuevo[size_t(i)] = uint32_t(j);
        if (i != j)
            p[j] = std::move(p[i]);
        ++j;
    }
    FItems.resize(j);
    for (uint64_t& slot : FIndice.Escribir()) {
        const uint32_t posicion = PosicionDe(slot);
        if (slot != 0 && posicion != kSlotQuitado)
            slot = (slot & 0xFFFFFFFF00000000u) | uint64_t(nuevo[posicion - 1] + 1);
    }
    FQuitado.clear();
    FQuitados = 0;
}

bool TMapaCorreos::ContainsKey(const QString& ACorreo) const {
    return Find(ACorreo) != nullptr;
}

const TDatosCorreo* TMapaCorreos::Find(const QString& ACorreo) const {
    const QByteArray llave = Llave(ACorreo);
    return BuscarLlave(std::string_view(llave.constData(), size_t(llave.size())));
}

const TDatosCorreo* TMapaCorreos::BuscarLlave(std::string_view ALlave) const {
    const qsizetype slot = Slot(ALlave, Hash(ALlave));
    return slot < 0 ? nullptr : &FItems.at(PosicionDe(FIndice[size_t(slot)]) - 1);
}

// For a list walked in about its own order: with ACursor 5 and a match there, it returns that
// record and ACursor becomes 6; otherwise a lookup sets ACursor just past the record found.
const TDatosCorreo* TMapaCorreos::BuscarEnOrden(std::string_view ALlave, qsizetype& ACursor) const {
    Compactar();
    if (ACursor >= 0 && ACursor < FItems.size()) {
        const TDatosCorreo& d = FItems.at(ACursor);
        if (d.Utf8(TCampoCorreo::Correo) == ALlave) {
            ++ACursor;
            return &d;
        }
    }
    const TDatosCorreo* d = BuscarLlave(ALlave);
    if (d)
        ACursor = (d - FItems.constData()) + 1;
    return d;
}

// Unlike Find, this gives a record that can be changed; indexing the non-const list detaches it
// when shared with a copy.
TDatosCorreo* TMapaCorreos::BuscarEditable(const QString& ACorreo) {
    const QByteArray u = Llave(ACorreo);
    const std::string_view llave(u.constData(), size_t(u.size()));
    const qsizetype slot = Slot(llave, Hash(llave));
    return slot < 0 ? nullptr : &FItems[PosicionDe(FIndice[size_t(slot)]) - 1];
}

#include "campaigns/uDestinatarios.h"

#include "data/uGral.h"

#include <QHashFunctions>

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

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
// TDatosCorreo

void TDatosCorreo::SetCorreo(const QString& AValor) {
    FCorreo = AValor.isLower() ? AValor : AValor.toLower();
}

void TDatosCorreo::Asignar(const TDatosCorreo& ADatosCorreo) {
    FNombre = ADatosCorreo.FNombre;
    FApellido = ADatosCorreo.FApellido;
    FTitulo = ADatosCorreo.FTitulo;
    FPuesto = ADatosCorreo.FPuesto;
    FRazonSocial = ADatosCorreo.FRazonSocial;
    FRazonComercial = ADatosCorreo.FRazonComercial;
    FGiro = ADatosCorreo.FGiro;
    SetCorreo(ADatosCorreo.FCorreo);
}

bool TDatosCorreo::Validar(const QString& ACorreo) {
    return DireccionCorreoValida(ACorreo);
}

bool TDatosCorreo::MismosDatos(const TDatosCorreo& o) const {
    return FCorreo == o.FCorreo && FNombre == o.FNombre && FApellido == o.FApellido &&
           FTitulo == o.FTitulo && FPuesto == o.FPuesto && FRazonSocial == o.FRazonSocial &&
           FRazonComercial == o.FRazonComercial && FGiro == o.FGiro;
}

// ---------------------------------------------------------------------------------------------
// TMapaCorreos

namespace {

constexpr uint32_t kSlotQuitado = 0xFFFFFFFFu;

uint32_t PosicionDe(uint64_t slot) {
    return uint32_t(slot & 0xFFFFFFFFu);
}

/// Asks the system to back a large block with huge pages where it can: a list of 1,000,000
/// recipients fills some 200 MB, and touching that page by page for the first time costs more
/// than reading the rows into it.
void PaginasGrandes(const void* ADatos, size_t ABytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t k2M = uintptr_t(2) << 20;
    if (ABytes < 8 * k2M)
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

QString TMapaCorreos::Llave(const QString& ACorreo) {
    return ACorreo.isLower() ? ACorreo : ACorreo.toLower();
}

uint32_t TMapaCorreos::Hash(QStringView ALlave) {
    static const size_t semilla = QHashSeed::globalSeed();
    const size_t h = qHash(ALlave, semilla);
    return uint32_t(h ^ (uint64_t(h) >> 32));
}

qsizetype TMapaCorreos::Slot(QStringView ALlave, uint32_t AHash) const {
    if (FIndice.empty())
        return -1;
    const size_t mascara = FIndice.size() - 1;
    for (size_t i = AHash & mascara;; i = (i + 1) & mascara) {
        const uint64_t slot = FIndice[i];
        if (slot == 0)
            return -1;
        const uint32_t posicion = PosicionDe(slot);
        if (uint32_t(slot >> 32) == AHash && posicion != kSlotQuitado &&
            FItems.at(posicion - 1).FCorreo == ALlave)
            return qsizetype(i);
    }
}

void TMapaCorreos::Indexar(uint32_t AHash, int APosicion) {
    if (size_t(FSlotsUsados + 1) * 2 > FIndice.size())
        Reindexar(Count() + 1);
    const size_t mascara = FIndice.size() - 1;
    size_t i = AHash & mascara;
    while (FIndice[i] != 0 && PosicionDe(FIndice[i]) != kSlotQuitado)
        i = (i + 1) & mascara;
    if (FIndice[i] == 0)
        ++FSlotsUsados;
    FIndice[i] = (uint64_t(AHash) << 32) | uint64_t(uint32_t(APosicion) + 1);
}

void TMapaCorreos::Reindexar(qsizetype ACount) {
    size_t tamano = 16;
    while (tamano < size_t(ACount) * 2)
        tamano *= 2;
    std::vector<uint64_t> anterior;
    anterior.swap(FIndice);
    FIndice.reserve(tamano);
    PaginasGrandes(FIndice.data(), tamano * sizeof(uint64_t));
    FIndice.assign(tamano, 0);
    FSlotsUsados = 0;
    const size_t mascara = tamano - 1;
    for (const uint64_t slot : anterior) {
        if (slot == 0 || PosicionDe(slot) == kSlotQuitado)
            continue;
        size_t i = uint32_t(slot >> 32) & mascara;
        while (FIndice[i] != 0)
            i = (i + 1) & mascara;
        FIndice[i] = slot;
        ++FSlotsUsados;
    }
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
    if (FIndice.size() < size_t(ACount) * 2)
        Reindexar(std::max<qsizetype>(ACount, Count()));
}

void TMapaCorreos::Add(const TDatosCorreo& ADatos) {
    Add(TDatosCorreo(ADatos));
}

void TMapaCorreos::Add(TDatosCorreo&& ADatos) {
    const uint32_t hash = Hash(ADatos.FCorreo);
    if (Slot(ADatos.FCorreo, hash) >= 0)
        throw ECorreoDuplicado(QString::fromUtf8("La dirección %1 está repetida en la lista %2")
                                   .arg(ADatos.Correo(), NombreLista(FTipo)));
    Indexar(hash, int(FItems.size()));
    ADatos.SetTipoMail(FTipo);
    FItems.push_back(std::move(ADatos));
    if (!FQuitado.empty())
        FQuitado.push_back(false);
}

void TMapaCorreos::AddOrSetValue(const TDatosCorreo& ADatos) {
    if (TDatosCorreo* d = BuscarEditable(ADatos.Correo())) {
        *d = ADatos;
        d->SetTipoMail(FTipo);
    } else {
        Add(ADatos);
    }
}

bool TMapaCorreos::Remove(const QString& ACorreo) {
    const QString llave = Llave(ACorreo);
    const qsizetype slot = Slot(llave, Hash(llave));
    if (slot < 0)
        return false;
    const uint32_t i = PosicionDe(FIndice[size_t(slot)]) - 1;
    FIndice[size_t(slot)] |= kSlotQuitado;
    // The record stays in its place until the gaps are closed.
    if (FQuitado.empty())
        FQuitado.assign(size_t(FItems.size()), false);
    FQuitado[i] = true;
    ++FQuitados;
    return true;
}

void TMapaCorreos::Compactar() const {
    if (FQuitados == 0)
        return;
    std::vector<uint32_t> nuevo(size_t(FItems.size()), 0);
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
    for (uint64_t& slot : FIndice) {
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
    const QString llave = Llave(ACorreo);
    const qsizetype slot = Slot(llave, Hash(llave));
    return slot < 0 ? nullptr : &FItems.at(PosicionDe(FIndice[size_t(slot)]) - 1);
}

TDatosCorreo* TMapaCorreos::BuscarEditable(const QString& ACorreo) {
    const QString llave = Llave(ACorreo);
    const qsizetype slot = Slot(llave, Hash(llave));
    return slot < 0 ? nullptr : &FItems[PosicionDe(FIndice[size_t(slot)]) - 1];
}

#include "campaigns/uDestinatarios.h"

#include "data/uGral.h"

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

QString TMapaCorreos::Llave(const QString& ACorreo) {
    return ACorreo.isLower() ? ACorreo : ACorreo.toLower();
}

void TMapaCorreos::Clear() {
    FItems.clear();
    FIndice.clear();
    FQuitado.clear();
    FQuitados = 0;
}

void TMapaCorreos::Reserve(int ACount) {
    if (ACount <= 0)
        return;
    FItems.reserve(size_t(ACount));
    FIndice.reserve(ACount);
}

void TMapaCorreos::Add(const TDatosCorreo& ADatos) {
    Add(TDatosCorreo(ADatos));
}

void TMapaCorreos::Add(TDatosCorreo&& ADatos) {
    const qsizetype antes = FIndice.size();
    int& posicion = FIndice[ADatos.Correo()];
    if (FIndice.size() == antes)
        throw ECorreoDuplicado(QString::fromUtf8("La dirección %1 está repetida en la lista %2")
                                   .arg(ADatos.Correo(), NombreLista(FTipo)));
    posicion = int(FItems.size());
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
    const auto it = FIndice.constFind(Llave(ACorreo));
    if (it == FIndice.constEnd())
        return false;
    const int i = it.value();
    FIndice.erase(it);
    // The record stays in its place until the gaps are closed.
    if (FQuitado.empty())
        FQuitado.assign(size_t(FItems.size()), false);
    FQuitado[size_t(i)] = true;
    ++FQuitados;
    return true;
}

void TMapaCorreos::Compactar() const {
    if (FQuitados == 0)
        return;
    std::vector<int> nuevo(size_t(FItems.size()), -1);
    TDatosCorreo* p = FItems.data();
    qsizetype j = 0;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FQuitado[size_t(i)])
            continue;
        nuevo[size_t(i)] = int(j);
        if (i != j)
            p[j] = std::move(p[i]);
        ++j;
    }
    FItems.resize(j);
    for (auto it = FIndice.begin(); it != FIndice.end(); ++it)
        it.value() = nuevo[size_t(it.value())];
    FQuitado.clear();
    FQuitados = 0;
}

bool TMapaCorreos::ContainsKey(const QString& ACorreo) const {
    return FIndice.contains(Llave(ACorreo));
}

const TDatosCorreo* TMapaCorreos::Find(const QString& ACorreo) const {
    const auto it = FIndice.constFind(Llave(ACorreo));
    return it == FIndice.constEnd() ? nullptr : &FItems.at(it.value());
}

TDatosCorreo* TMapaCorreos::BuscarEditable(const QString& ACorreo) {
    const auto it = FIndice.constFind(Llave(ACorreo));
    return it == FIndice.constEnd() ? nullptr : &FItems[it.value()];
}

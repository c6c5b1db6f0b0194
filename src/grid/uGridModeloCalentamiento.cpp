// The background building of the grid model's column caches.
#include "uGridModelo.h"

#include "uGridModeloPrivado.h"
#include "uGridParalelo.h"
#include "uGridTexto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <numeric>

using namespace gridmodelo;

// ---------------------------------------------------------------- background building

void TGridModelo::IniciarCalentamiento() {
    if (FFuenteEnCambio || !FFuente || FFuente->Filas() == 0)
        return;
    if (FCaches.size() != size_t(FColumnas.size()))
        FCaches.resize(size_t(FColumnas.size()));
    AdoptarListas();
    // The columns the shown rows need: sort and group columns first (the first screen needs
    // them), then those of the filter row and, while a find text is set, those it is searched
    // in. Other columns are built when a step first needs them.
    std::vector<int> columnas;
    auto agregar = [&](int c) {
        if (c >= 0 && c < FColumnas.size() && (!FCaches[size_t(c)] || !FCaches[size_t(c)]->lista) &&
            std::find(columnas.begin(), columnas.end(), c) == columnas.end())
            columnas.push_back(c);
    };
    for (const auto& nv : NivelesOrden())
        agregar(nv.columna);
    for (int c = 0; c < FColumnas.size(); ++c)
        if (FColumnas[c].tipo == TGridTipo::Booleano ? FCasillas[c] != TGridFiltroCasilla::Todos
                                                     : !FFiltros[c].isEmpty())
            agregar(c);
    if (!FBusqueda.trimmed().isEmpty())
        for (int c : ColumnasBusqueda())
            agregar(c);
    if (FCalentamiento) {
        if (std::all_of(columnas.begin(), columnas.end(),
                        [&](int c) { return FCalentamiento->Indice(c) >= 0; }))
            return;
        DetenerCalentamiento();
    }
    if (columnas.empty())
        return;
    auto cal = std::make_unique<TCalentamiento>();
    cal->columnas = columnas;
    cal->variosHilos = columnas.size() <= 2;
    for (int c : columnas) {
        cal->definiciones.push_back(FColumnas[c]);
        cal->caches.push_back(std::make_unique<TCache>());
    }
    cal->estado = std::make_unique<std::atomic<uint8_t>[]>(columnas.size());
    for (size_t i = 0; i < columnas.size(); ++i)
        cal->estado[i].store(TCalentamiento::kEspera);
    // One thread is left for the user interface. Each thread takes the columns no other has
    // taken, so a job given fewer threads still builds them all.
    TEjecutor& ej = Ejecutor();
    const int hilos = std::min(int(columnas.size()), std::max(1, HilosDisponibles(ej) - 1));
    TCalentamiento* p = cal.get();
    const TGridFuente* fuente = FFuente;
    try {
        cal->trabajo = ej.Lanzar(
            hilos, [p, fuente, &ej](int) { p->Trabajar(ej, fuente); }, hilos);
    } catch (const std::system_error&) {
        // Without threads the columns are built when first needed.
    }
    FCalentamiento = std::move(cal);
}

void TGridModelo::DetenerCalentamiento() {
    if (!FCalentamiento)
        return;
    FCalentamiento->cancelar.store(true);
    if (FCalentamiento->trabajo)
        FCalentamiento->trabajo->Esperar();
    AdoptarListas();
    FCalentamiento.reset();
}

bool TGridModelo::Calentando() const {
    return FCalentamiento && !FCalentamiento->Terminado();
}

void TGridModelo::AntesDeCambiarFuente() {
    DetenerCalentamiento();
    FFuenteEnCambio = true;
}

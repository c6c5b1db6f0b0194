// The grid model's filter: the find panel text, the filter row and check-box filters.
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

// ---------------------------------------------------------------- filter

void TGridModelo::SetTextoBusqueda(const QString& texto) {
    // Each setter returns early on an unchanged or out-of-range value, so nothing is marked dirty.
    // Otherwise it calls UsarTodas before storing the new value and MarcarFiltro after it.
    if (texto == FBusqueda)
        return;
    UsarTodas();
    FBusqueda = texto;
    MarcarFiltro();
}

void TGridModelo::SetFiltroColumna(int columna, const QString& texto) {
    if (columna < 0 || columna >= FFiltros.size() || FFiltros[columna] == texto)
        return;
    UsarTodas();
    FFiltros[columna] = texto;
    MarcarFiltro();
}

QString TGridModelo::FiltroColumna(int columna) const {
    return columna >= 0 && columna < FFiltros.size() ? FFiltros[columna] : QString();
}

void TGridModelo::SetFiltroCasilla(int columna, TGridFiltroCasilla estado) {
    if (columna < 0 || columna >= FCasillas.size() || FCasillas[columna] == estado)
        return;
    UsarTodas();
    FCasillas[columna] = estado;
    MarcarFiltro();
}

TGridFiltroCasilla TGridModelo::FiltroCasilla(int columna) const {
    return columna >= 0 && columna < FCasillas.size() ? FCasillas[columna]
                                                      : TGridFiltroCasilla::Todos;
}

// No MarcarFiltro call is made here: the one in LimpiarFiltroFila marks the filter for the cleared
// find text as well.
void TGridModelo::LimpiarFiltros() {
    FBusqueda.clear();
    LimpiarFiltroFila();
}

void TGridModelo::LimpiarFiltroFila() {
    for (auto& f : FFiltros)
        f.clear();
    for (auto& c : FCasillas)
        c = TGridFiltroCasilla::Todos;
    MarcarFiltro();
}

// A Boolean column counts only through its check-box state, and any other column only through its
// text. Filter text typed on a Boolean column is therefore ignored, and a find text of spaces
// alone counts as no filter.
bool TGridModelo::HayFiltro() const {
    if (!FBusqueda.trimmed().isEmpty())
        return true;
    for (int i = 0; i < FFiltros.size(); ++i)
        if ((FColumnas[i].tipo == TGridTipo::Booleano &&
             FCasillas[i] != TGridFiltroCasilla::Todos) ||
            (FColumnas[i].tipo != TGridTipo::Booleano && !FFiltros[i].isEmpty()))
            return true;
    return false;
}

int TGridModelo::FilasFiltradas() {
    Asegurar();
    if (!FFuente)
        return 0;
    // With no active filter every source row passes, so the count is the source's row count.
    return FFiltroActivo ? int(FPasan.size()) : FFuente->Filas();
}

// Rebuilds FPasa, one pass flag per source row, and FPasan, the passing row numbers in ascending
// order.
void TGridModelo::CalcularFiltro() {
    FFiltroSucio = false;
    FVistaSucia = true;
    const int n = FFuente ? FFuente->Filas() : 0;
    Reservar(FPasa, size_t(n));

    // The find text is trimmed and folded. It is searched only in visible columns that are neither
    // Booleano nor Calificacion.
    const std::string aguja = GridPlegar(FBusqueda.trimmed());
    QVector<int> enBusqueda;
    if (!aguja.empty())
        for (int c : ColumnasVisibles())
            if (FColumnas[c].tipo != TGridTipo::Booleano &&
                FColumnas[c].tipo != TGridTipo::Calificacion)
                enBusqueda.append(c);
    std::vector<std::string> filtros(size_t(FColumnas.size()));
    std::vector<int> conFiltro, conCasilla;
    for (int i = 0; i < FColumnas.size(); ++i) {
        if (FColumnas[i].tipo == TGridTipo::Booleano) {
            if (FCasillas[i] != TGridFiltroCasilla::Todos)
                conCasilla.push_back(i);
        } else if (!FFiltros[i].isEmpty()) {
            filtros[size_t(i)] = GridPlegar(FFiltros[i]);
            conFiltro.push_back(i);
        }
    }
    const bool activo = !aguja.empty() || !conFiltro.empty() || !conCasilla.empty();
    // With no criterion every row is flagged as passing. FFiltroValido is cleared so the next pass
    // cannot narrow from this one.
    if (!activo || n == 0) {
        FFiltroActivo = activo;
        FPasa.assign(size_t(n), activo ? 0 : 1);
        FPasan.clear();
        FFiltroValido = false;
        return;
    }

    // The new pass may start from the rows of the last one when every criterion only narrowed.
    bool estrechar = FFiltroValido && FFiltroActivo && FPasa.size() == size_t(n);
    if (estrechar && !FBusquedaAnterior.empty())
        estrechar = enBusqueda == FColumnasBusquedaAnterior &&
                    aguja.find(FBusquedaAnterior) != std::string::npos;
    if (estrechar)
        for (int i = 0; i < FColumnas.size() && estrechar; ++i) {
            const std::string& antes = FFiltrosAnteriores[size_t(i)];
            if (!EmpiezaCon(filtros[size_t(i)], antes))
                estrechar = false;
            if (FCasillasAnteriores[i] != TGridFiltroCasilla::Todos &&
                FCasillasAnteriores[i] != FCasillas[i])
                estrechar = false;
        }

    std::vector<int> necesarias(enBusqueda.begin(), enBusqueda.end());
    necesarias.insert(necesarias.end(), conFiltro.begin(), conFiltro.end());
    necesarias.insert(necesarias.end(), conCasilla.begin(), conCasilla.end());
    AsegurarCaches(necesarias);

    // Which distinct values of each column match; a longer text re-tests only the values that
    // matched the shorter one.
    const bool par = n >= kFilasParalelo;
    Paralelo(int(enBusqueda.size()), par, [&](int i) {
        TCache& c = *FCaches[size_t(enBusqueda[i])];
        const size_t e = c.Entradas();
        // When the new find text contains the last one, only entries that matched before are
        // retested. Entry 0, Null or empty, never matches the find text.
        const bool previo = c.coincideValido && c.coincide.size() == e &&
                            !c.agujaCoincide.empty() &&
                            aguja.find(c.agujaCoincide) != std::string::npos;
        if (!previo)
            c.coincide.assign(e, 1);
        c.coincide[0] = 0;
        for (size_t k = 1; k < e; ++k)
            if (c.coincide[k])
                c.coincide[k] = Contiene(c.Plegado(uint32_t(k)), aguja);
        c.agujaCoincide = aguja;
        c.coincideValido = true;
    });
    Paralelo(int(conFiltro.size()), par, [&](int i) {
        TCache& c = *FCaches[size_t(conFiltro[size_t(i)])];
        const std::string& f = filtros[size_t(conFiltro[size_t(i)])];
        const size_t e = c.Entradas();
        // Filter-row boxes match by prefix, so a longer text that starts with the last one reuses
        // its surviving matches.
        const bool previo = c.filtroValido && c.coincideFiltro.size() == e &&
                            !c.agujaFiltro.empty() && EmpiezaCon(f, c.agujaFiltro);
        if (!previo)
            c.coincideFiltro.assign(e, 1);
        for (size_t k = 0; k < e; ++k)
            if (c.coincideFiltro[k])
                c.coincideFiltro[k] = EmpiezaCon(c.Plegado(uint32_t(k)), f);
        c.agujaFiltro = f;
        c.filtroValido = true;
    });
    for (int col : conCasilla) {
        TCache& c = *FCaches[size_t(col)];
        const bool marcado = FCasillas[col] == TGridFiltroCasilla::Marcado;
        // An entry passes a check-box filter when its number being non-zero agrees with the
        // Marcado state.
        c.coincideFiltro.assign(c.Entradas(), 0);
        for (size_t k = 0; k < c.Entradas(); ++k)
            c.coincideFiltro[k] = (c.numero[k] != 0) == marcado;
        c.filtroValido = false; // not a text, never narrowed from
    }

    // Row by row: every filter-row box must match, and some column must hold the find text.
    struct TPrueba {
        const uint32_t* ids;
        const uint8_t* ok;
    };
    std::vector<TPrueba> todas, alguna;
    for (int col : conFiltro)
        todas.push_back(
            {FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincideFiltro.data()});
    for (int col : conCasilla)
        todas.push_back(
            {FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincideFiltro.data()});
    for (int col : enBusqueda)
        alguna.push_back({FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincide.data()});
    // A row must pass every filter-row and check-box column, and at least one find-text column. An
    // empty find list lets the row through.
    auto pasa = [&](int32_t r) {
        for (const auto& p : todas)
            if (!p.ok[p.ids[r]])
                return false;
        if (alguna.empty())
            return true;
        for (const auto& p : alguna)
            if (p.ok[p.ids[r]])
                return true;
        return false;
    };

    std::vector<int32_t> candidatas;
    // When narrowing, rows outside FPasan keep the 0 flag from the previous pass, so FPasa is not
    // reset.
    const int32_t total = estrechar ? int32_t(FPasan.size()) : n;
    if (estrechar)
        candidatas.swap(FPasan);
    else
        FPasa.assign(size_t(n), 0);
    const int trozos = par ? HilosDisponibles() * 4 : 1;
    std::vector<std::vector<int32_t>> salida(static_cast<size_t>(trozos));
    Paralelo(trozos, par, [&](int t) {
        // The chunk bounds are computed in 64 bits so total * t cannot overflow. For example,
        // total 10 in 4 chunks gives [0,2), [2,5), [5,7) and [7,10).
        const int32_t a = int32_t(int64_t(total) * t / trozos);
        const int32_t b = int32_t(int64_t(total) * (t + 1) / trozos);
        auto& out = salida[size_t(t)];
        for (int32_t i = a; i < b; ++i) {
            const int32_t r = estrechar ? candidatas[size_t(i)] : i;
            const bool si = pasa(r);
            FPasa[size_t(r)] = si;
            if (si)
                out.push_back(r);
        }
    });
    // Appending the chunk outputs in chunk order keeps FPasan ascending.
    FPasan.clear();
    size_t cuenta = 0;
    for (const auto& s : salida)
        cuenta += s.size();
    FPasan.reserve(cuenta);
    for (const auto& s : salida)
        FPasan.insert(FPasan.end(), s.begin(), s.end());

    FFiltroActivo = true;
    FFiltroValido = true;
    // These remembered criteria are what the narrowing test compares the next pass against.
    FBusquedaAnterior = aguja;
    FColumnasBusquedaAnterior = enBusqueda;
    FFiltrosAnteriores = filtros;
    FCasillasAnteriores = FCasillas;
}

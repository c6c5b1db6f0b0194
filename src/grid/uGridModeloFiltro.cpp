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
#include <charconv>
#include <climits>
#include <numeric>

using namespace gridmodelo;

// ---------------------------------------------------------------- filter

void TGridModelo::SetTextoBusqueda(const QString& texto) {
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
    return FFiltroActivo ? int(FPasan.size()) : FFuente->Filas();
}

// Whether the folded shown text of a text or integer cell holds the folded find text; `texto` is
// the cell's UTF-8 when already read.
bool TGridModelo::CeldaContiene(const TGridFuente* fuente, const TGridColumna& col, int fila,
                                const std::string_view* texto, std::string_view aguja,
                                std::string& tmp) {
    if (col.tipo != TGridTipo::Texto) {
        // An integer shows as its decimal digits, which fold to themselves.
        if (fuente->EsNulo(fila, col.campo))
            return false;
        char buf[24];
        const auto fin = std::to_chars(buf, buf + sizeof buf, fuente->Numero(fila, col.campo)).ptr;
        return Contiene(std::string_view(buf, size_t(fin - buf)), aguja);
    }
    QByteArray q;
    const std::string_view t = texto ? *texto : Exacto(fuente, fila, col.campo, q);
    if (t.empty())
        return false;
    tmp.clear();
    GridPlegarUtf8(t, tmp);
    return Contiene(tmp, aguja);
}

// The columns the find text is searched in: the visible ones shown as text.
QVector<int> TGridModelo::ColumnasBusqueda() const {
    QVector<int> r;
    for (int c : ColumnasVisibles())
        if (FColumnas[c].tipo != TGridTipo::Booleano &&
            FColumnas[c].tipo != TGridTipo::Calificacion)
            r.append(c);
    return r;
}

void TGridModelo::CalcularFiltro() {
    FFiltroSucio = false;
    FVistaSucia = true;
    const int n = FFuente ? FFuente->Filas() : 0;
    Reservar(FPasa, size_t(n));

    const std::string aguja = GridPlegar(FBusqueda.trimmed());
    QVector<int> enBusqueda;
    if (!aguja.empty())
        enBusqueda = ColumnasBusqueda();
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

    // The find text is tested on the distinct values of the columns that have a cache or need
    // one anyway (sorted, grouped or filtered, and dates); the other columns are read row by
    // row, which is quicker than building their caches and keeps no memory.
    if (FCaches.size() != size_t(FColumnas.size()))
        FCaches.resize(size_t(FColumnas.size()));
    AdoptarListas();
    const QVector<TGridNivel> niveles = NivelesOrden();
    QVector<int> conCache;
    std::vector<int> leidas;
    for (int c : enBusqueda)
        if ((FCaches[size_t(c)] && FCaches[size_t(c)]->lista) ||
            FColumnas[c].tipo == TGridTipo::Fecha || !filtros[size_t(c)].empty() ||
            std::any_of(niveles.begin(), niveles.end(),
                        [&](const TGridNivel& nv) { return nv.columna == c; }))
            conCache.append(c);
        else
            leidas.push_back(c);
    std::vector<int> necesarias(conCache.begin(), conCache.end());
    necesarias.insert(necesarias.end(), conFiltro.begin(), conFiltro.end());
    necesarias.insert(necesarias.end(), conCasilla.begin(), conCasilla.end());
    AsegurarCaches(necesarias);

    // Which distinct values of each column match; a longer text re-tests only the values that
    // matched the shorter one.
    const bool par = n >= kFilasParalelo;
    Paralelo(Ejecutor(), int(conCache.size()), par, [&](int i) {
        TCache& c = *FCaches[size_t(conCache[i])];
        const size_t e = c.Entradas();
        const bool previo = c.coincideValido && c.coincide.size() == e &&
                            !c.agujaCoincide.empty() &&
                            aguja.find(c.agujaCoincide) != std::string::npos;
        if (!previo)
            c.coincide.assign(e, 1);
        c.coincide[0] = 0;
        c.Recorrer(c.coincide.data(),
                   [&](uint32_t k, std::string_view p) { c.coincide[k] = Contiene(p, aguja); });
        c.agujaCoincide = aguja;
        c.coincideValido = true;
    });
    Paralelo(Ejecutor(), int(conFiltro.size()), par, [&](int i) {
        TCache& c = *FCaches[size_t(conFiltro[size_t(i)])];
        const std::string& f = filtros[size_t(conFiltro[size_t(i)])];
        const size_t e = c.Entradas();
        const bool previo = c.filtroValido && c.coincideFiltro.size() == e &&
                            !c.agujaFiltro.empty() && EmpiezaCon(f, c.agujaFiltro);
        if (!previo)
            c.coincideFiltro.assign(e, 1);
        c.Recorrer(c.coincideFiltro.data(),
                   [&](uint32_t k, std::string_view p) { c.coincideFiltro[k] = EmpiezaCon(p, f); });
        c.agujaFiltro = f;
        c.filtroValido = true;
    });
    for (int col : conCasilla) {
        TCache& c = *FCaches[size_t(col)];
        const bool marcado = FCasillas[col] == TGridFiltroCasilla::Marcado;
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
    for (int col : conCache)
        alguna.push_back({FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincide.data()});
    const bool buscar = !enBusqueda.isEmpty();
    // 0: fails a filter-row box; 1: passes; 2: passes the boxes and holds the find text in no
    // column with a cache (the read columns decide).
    auto pasa = [&](int32_t r) -> uint8_t {
        for (const auto& p : todas)
            if (!p.ok[p.ids[r]])
                return 0;
        if (!buscar)
            return 1;
        for (const auto& p : alguna)
            if (p.ok[p.ids[r]])
                return 1;
        return leidas.empty() ? 0 : 2;
    };

    std::vector<int32_t> candidatas;
    const int32_t total = estrechar ? int32_t(FPasan.size()) : n;
    if (estrechar)
        candidatas.swap(FPasan);
    else
        FPasa.assign(size_t(n), 0);
    const int trozos = par ? HilosDisponibles(Ejecutor()) * 4 : 1;
    std::vector<std::vector<int32_t>> salida(static_cast<size_t>(trozos));
    Paralelo(Ejecutor(), trozos, par, [&](int t) {
        const int32_t a = int32_t(int64_t(total) * t / trozos);
        const int32_t b = int32_t(int64_t(total) * (t + 1) / trozos);
        auto& out = salida[size_t(t)];
        // Rows are taken in blocks of nearby rows, so that each read column is read in runs.
        constexpr int32_t kBloque = 1024;
        std::vector<int32_t> bloque, pendientes;
        std::vector<uint8_t> estado;
        std::vector<std::string_view> textos(static_cast<size_t>(kBloque));
        std::string tmp;
        for (int32_t i = a; i < b;) {
            bloque.clear();
            const int32_t primera = estrechar ? candidatas[size_t(i)] : i;
            for (; i < b; ++i) {
                const int32_t r = estrechar ? candidatas[size_t(i)] : i;
                if (r - primera >= kBloque)
                    break;
                bloque.push_back(r);
            }
            estado.resize(bloque.size());
            pendientes.clear();
            for (size_t k = 0; k < bloque.size(); ++k) {
                estado[k] = pasa(bloque[k]);
                if (estado[k] == 2)
                    pendientes.push_back(int32_t(k));
            }
            for (size_t l = 0; l < leidas.size() && !pendientes.empty(); ++l) {
                const TGridColumna& col = FColumnas[leidas[l]];
                const int32_t desde = bloque[size_t(pendientes.front())];
                const int32_t cuenta = bloque[size_t(pendientes.back())] - desde + 1;
                const bool tramo = col.tipo == TGridTipo::Texto && pendientes.size() >= 16 &&
                                   FFuente->TextosUtf8(col.campo, desde, cuenta, textos.data());
                size_t quedan = 0;
                for (int32_t k : pendientes) {
                    const int32_t r = bloque[size_t(k)];
                    if (CeldaContiene(FFuente, col, r, tramo ? &textos[size_t(r - desde)] : nullptr,
                                      aguja, tmp))
                        estado[size_t(k)] = 1;
                    else
                        pendientes[quedan++] = k;
                }
                pendientes.resize(quedan);
            }
            for (size_t k = 0; k < bloque.size(); ++k) {
                const bool si = estado[k] == 1;
                FPasa[size_t(bloque[k])] = si;
                if (si)
                    out.push_back(bloque[k]);
            }
        }
    });
    FPasan.clear();
    size_t cuenta = 0;
    for (const auto& s : salida)
        cuenta += s.size();
    FPasan.reserve(cuenta);
    for (const auto& s : salida)
        FPasan.insert(FPasan.end(), s.begin(), s.end());

    // Large sources get the caches of the columns just read built in the background, so that
    // the next keystrokes test distinct values only (once a building under way has finished).
    if (!leidas.empty() && n >= kFilasCalentamiento && !Calentando())
        IniciarCalentamiento();

    FFiltroActivo = true;
    FFiltroValido = true;
    FBusquedaAnterior = aguja;
    FColumnasBusquedaAnterior = enBusqueda;
    FFiltrosAnteriores = filtros;
    FCasillasAnteriores = FCasillas;
}

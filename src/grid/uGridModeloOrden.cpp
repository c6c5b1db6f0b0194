// The grid model's sort and group levels, and the sorted order of the rows.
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

// ---------------------------------------------------------------- sort and groups

void TGridModelo::SetOrden(const QVector<TGridNivel>& orden) {
    // Keeps only the levels whose column exists, and each column only once: the first level that
    // names a column wins, so {2 ascending, 2 descending} becomes {2 ascending}.
    QVector<TGridNivel> o;
    for (const auto& n : orden)
        if (n.columna >= 0 && n.columna < FColumnas.size() &&
            std::none_of(o.begin(), o.end(),
                         [&](const TGridNivel& x) { return x.columna == n.columna; }))
            o.append(n);
    // A list equal to the present one leaves the sort, and everything built from it, untouched.
    if (o == FOrden)
        return;
    UsarTodas();
    FOrden = o;
    MarcarOrden();
}

void TGridModelo::OrdenarPor(int columna, bool agregar) {
    UsarTodas();
    if (columna < 0 || columna >= FColumnas.size())
        return;
    QVector<TGridNivel> o = FOrden;
    auto it =
        std::find_if(o.begin(), o.end(), [&](const TGridNivel& n) { return n.columna == columna; });
    if (agregar) {
        if (it != o.end())
            it->descendente = !it->descendente;
        else
            o.append({columna, false});
    } else {
        // Without agregar the column becomes the only level. It is descending only when it was
        // already sorted ascending, so a column sorted ascending turns descending, and a column
        // sorted descending or not sorted turns ascending.
        const bool desc = it != o.end() && !it->descendente;
        o = {{columna, desc}};
    }
    // A grouped column sorts its groups.
    for (auto& g : FGrupos)
        if (g.columna == columna) {
            g.descendente = !g.descendente;
            MarcarOrden();
            return;
        }
    SetOrden(o);
}

// Removing a column that is not sorted leaves the list equal, so SetOrden returns at once.
void TGridModelo::QuitarOrden(int columna) {
    QVector<TGridNivel> o = FOrden;
    o.erase(std::remove_if(o.begin(), o.end(),
                           [&](const TGridNivel& n) { return n.columna == columna; }),
            o.end());
    SetOrden(o);
}

void TGridModelo::SetGrupos(const QVector<TGridNivel>& grupos) {
    // Filtered like SetOrden: the column must exist, and only the first level naming a column is
    // kept.
    QVector<TGridNivel> g;
    for (const auto& n : grupos)
        if (n.columna >= 0 && n.columna < FColumnas.size() &&
            std::none_of(g.begin(), g.end(),
                         [&](const TGridNivel& x) { return x.columna == n.columna; }))
            g.append(n);
    if (g == FGrupos)
        return;
    UsarTodas();
    FGrupos = g;
    MarcarOrden();
}

void TGridModelo::Agrupar(int columna, int posicion) {
    if (columna < 0 || columna >= FColumnas.size())
        return;
    QVector<TGridNivel> g = FGrupos;
    bool desc = false;
    // The column's old level is removed first, so a target position after it moves down by one.
    // With groups [A,B,C], moving A to 2 inserts at 1 and gives [B,A,C], that is, before C.
    for (int i = 0; i < g.size(); ++i)
        if (g[i].columna == columna) {
            desc = g[i].descendente;
            if (posicion > i)
                --posicion;
            g.removeAt(i);
            break;
        }
    // A sort level on the same column decides the direction over the column's old group direction.
    for (const auto& o : FOrden)
        if (o.columna == columna)
            desc = o.descendente;
    // A negative position, or one past the end, appends the group last.
    if (posicion < 0 || posicion > g.size())
        posicion = int(g.size());
    g.insert(posicion, {columna, desc});
    SetGrupos(g);
}

void TGridModelo::Desagrupar(int columna) {
    QVector<TGridNivel> g = FGrupos;
    g.erase(std::remove_if(g.begin(), g.end(),
                           [&](const TGridNivel& n) { return n.columna == columna; }),
            g.end());
    SetGrupos(g);
}

void TGridModelo::InvertirGrupo(int columna) {
    // SetGrupos keeps each column at most once, so at most one level flips.
    for (auto& g : FGrupos)
        if (g.columna == columna) {
            g.descendente = !g.descendente;
            MarcarOrden();
        }
}

void TGridModelo::LimpiarGrupos() {
    SetGrupos({});
}

// The sort levels: the groups, then the sort columns not grouped.
QVector<TGridNivel> TGridModelo::NivelesOrden() const {
    // Groups come first so rows of a group stay together. With groups {1} and sort {1, 4}, the
    // levels are {1, 4}, and column 1 uses its group direction.
    QVector<TGridNivel> niveles = FGrupos;
    for (const auto& o : FOrden)
        if (std::none_of(FGrupos.begin(), FGrupos.end(),
                         [&](const TGridNivel& g) { return g.columna == o.columna; }))
            niveles.append(o);
    return niveles;
}

void TGridModelo::CalcularOrden() {
    FOrdenSucio = false;
    FVistaSucia = true;
    // The reuse flag serves one call only and is cleared before anything can return.
    const bool reutilizable = FOrdenReutilizable;
    FOrdenReutilizable = false;
    // Without a source there are no rows, and the order is left empty.
    const int n = FFuente ? FFuente->Filas() : 0;
    const QVector<TGridNivel> niveles = NivelesOrden();
    std::vector<int> cols;
    for (const auto& nv : niveles)
        cols.push_back(nv.columna);
    if (!niveles.isEmpty() && n > 0) {
        AsegurarCaches(cols);
        // After a refresh that changed no sorted or grouped column the order still holds.
        if (reutilizable && FOrdenFilas.size() == size_t(n) &&
            std::all_of(cols.begin(), cols.end(), [&](int c) { return FCaches[size_t(c)]->igual; }))
            return;
    }
    // The starting order is the rows in source order, and it is kept as is when there are no
    // levels.
    Reservar(FOrdenFilas, size_t(n));
    FOrdenFilas.resize(size_t(n));
    std::iota(FOrdenFilas.begin(), FOrdenFilas.end(), 0);
    if (niveles.isEmpty() || n == 0)
        return;
    // Each level column's ranks are built, in parallel threads once the rows reach kFilasParalelo.
    Paralelo(Ejecutor(), int(cols.size()), n >= kFilasParalelo,
             [&](int i) { AsegurarRangos(*FCaches[size_t(cols[size_t(i)])], cols[size_t(i)]); });

    // One stable pass per level, the innermost first: rank in the high half, the position so far
    // in the low half, so equal ranks keep the order of the previous pass.
    std::vector<uint64_t> claves(static_cast<size_t>(n));
    std::vector<int32_t> siguiente(static_cast<size_t>(n));
    // Sorting by the last level first and the first level last leaves the first level deciding,
    // and the later levels breaking its ties.
    for (int k = int(niveles.size()) - 1; k >= 0; --k) {
        const TCache& c = *FCaches[size_t(niveles[k].columna)];
        const uint32_t maximo = uint32_t(c.Entradas());
        const bool desc = niveles[k].descendente;
        for (int i = 0; i < n; ++i) {
            uint32_t rg = c.rango[c.ids[size_t(FOrdenFilas[size_t(i)])]];
            // A descending level reverses the ranks: rank rg becomes maximo - rg.
            if (desc)
                rg = maximo - rg;
            // For example, position 5 with rank 2 gives key (2 << 32) | 5. Every key is distinct,
            // so a plain sort keeps equal ranks in their previous positions.
            claves[size_t(i)] = (uint64_t(rg) << 32) | uint32_t(i);
        }
        OrdenarParalelo(Ejecutor(), claves, std::less<uint64_t>(), n >= kFilasParalelo);
        for (int i = 0; i < n; ++i)
            siguiente[size_t(i)] = FOrdenFilas[size_t(claves[size_t(i)] & 0xffffffffu)];
        FOrdenFilas.swap(siguiente);
    }
}

uint64_t TGridModelo::ClaveGrupo(uint64_t padre, int nivel, const TCache& c, uint32_t id) const {
    // The level number is mixed in, so the same value at different group levels yields different
    // keys.
    uint64_t h = Mezclar(padre, uint64_t(nivel) * 31 + 7);
    std::string tmp;
    h = Mezclar(h, std::hash<std::string_view>()(c.Plegado(id, tmp)));
    // Entries that fold to no text (Null, or a boolean) are told apart by their value.
    return Mezclar(h, uint64_t(c.numerico ? c.numero[id] : 0) ^ (id == 0 ? 0x5555 : 0));
}

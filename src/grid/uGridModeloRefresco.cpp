// Re-reading the grid model's source: the whole source, or one changed row.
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

namespace {

/// The order of the sort levels `niveles` over rows, by the ranks of their caches `cs` (one per
/// level, built), the row number last.
template <class TCacheNivel>
auto MenorPorRango(const QVector<TGridNivel>& niveles, const std::vector<const TCacheNivel*>& cs) {
    return [&niveles, &cs](int32_t a, int32_t b) {
        for (int l = 0; l < niveles.size(); ++l) {
            const TCacheNivel& c = *cs[size_t(l)];
            const uint32_t ra = c.rango[c.ids[size_t(a)]], rb = c.rango[c.ids[size_t(b)]];
            if (ra != rb)
                return niveles[l].descendente ? ra > rb : ra < rb;
        }
        return a < b;
    };
}

} // namespace

// ---------------------------------------------------------------- refresh

void TGridModelo::Refrescar(std::initializer_list<int*> filas) {
    FCalentamiento.reset();
    FFuenteEnCambio = false;
    // The rowids of the selected rows and of the given rows, from the data before the change.
    std::vector<int64_t> antes = std::move(FRowidFila);
    TomarRowids();
    const bool mismas = antes == FRowidFila;
    const bool ordenValido = !FOrdenSucio;
    if (mismas) {
        // Every row kept its rowid and place: the selection and the given rows stay, and the
        // caches are kept aside to be compared with their rebuilt ones.
        // A cache whose field says it did not change stays as it is, without being read again.
        // Without a version, the others are kept aside to be compared with their rebuilt ones,
        // where the shown rows need the column again right away (sorted, grouped or filtered); a
        // column only searched is read row by row meanwhile.
        std::vector<std::unique_ptr<TCache>> viejas = std::move(FCaches);
        InvalidarCaches();
        std::vector<uint8_t> necesaria(FCaches.size(), 0);
        for (const auto& nv : NivelesOrden())
            necesaria[size_t(nv.columna)] = 1;
        for (int i = 0; i < FColumnas.size(); ++i)
            if (FColumnas[i].tipo == TGridTipo::Booleano ? FCasillas[i] != TGridFiltroCasilla::Todos
                                                         : !FFiltros[i].isEmpty())
                necesaria[size_t(i)] = 1;
        for (size_t i = 0; i < viejas.size() && i < FCaches.size(); ++i) {
            auto& c = viejas[i];
            if (!c || !c->lista) {
                c.reset();
                continue;
            }
            const uint64_t v = FFuente ? FFuente->VersionCampo(c->campo) : 0;
            if (v != 0 && v == c->version && c->fuente == FFuente) {
                c->igual = true;
                FCaches[i] = std::move(c);
            } else if (v != 0 || !necesaria[i])
                c.reset(); // changed, or not needed: its memory serves the new one
        }
        FAnteriores = std::move(viejas);
        FOrdenReutilizable = ordenValido;
        FFiltroValido = false;
        return;
    }
    std::vector<int64_t> sel;
    for (size_t i = 0; i < FSel.size(); ++i)
        if (FSel[i])
            sel.push_back(antes[i]);
    std::vector<int64_t> ids;
    for (int* f : filas)
        ids.push_back(f && *f >= 0 && size_t(*f) < antes.size() ? antes[size_t(*f)] : INT64_MIN);
    FSel.assign(FRowidFila.size(), 0);
    InvalidarCaches();
    SeleccionarRowids(sel);
    size_t k = 0;
    for (int* f : filas) {
        if (f)
            *f = ids[k] == INT64_MIN ? -1 : FilaDeRowid(ids[k]);
        ++k;
    }
}

// The entry of a row in a built cache, looked up among the entries (a new one is added with its
// folded text, its rank and its matches). Only the row itself may have changed, and no entry's
// sample row is the row.
uint32_t TGridModelo::EntradaDeFila(int columna, TCache& c, int fila) {
    const TGridColumna& col = FColumnas[columna];
    const size_t antes = c.Entradas();
    uint32_t id = 0;
    if (col.tipo == TGridTipo::Texto) {
        QByteArray tmp;
        std::string_view v;
        const bool prestado = FFuente->TextoUtf8(fila, col.campo, v);
        if (!prestado) {
            tmp = FFuente->EsNulo(fila, col.campo) ? QByteArray()
                                                   : FFuente->Texto(fila, col.campo).toUtf8();
            v = std::string_view(tmp.constData(), size_t(tmp.size()));
        }
        if (v.empty())
            return 0;
        // The entries with the same hash, then the exact bytes of a row holding each.
        const uint32_t h = Huella(v);
        for (uint32_t e = 1; e < antes; ++e)
            if (c.huella[e] == h && c.muestra[e] >= 0) {
                QByteArray t;
                if (Exacto(FFuente, c.muestra[e], col.campo, t) == v)
                    return e;
            }
        id = uint32_t(antes);
        const size_t desde = c.plegado.size();
        GridPlegarUtf8(v, c.plegado);
        const bool mismo = prestado && c.plegado.size() - desde == v.size() &&
                           std::memcmp(c.plegado.data() + desde, v.data(), v.size()) == 0;
        if (mismo)
            c.plegado.resize(desde);
        c.enFuente.push_back(mismo);
        c.huella.push_back(h);
    } else {
        const bool booleano = col.tipo == TGridTipo::Booleano;
        const bool nulo = FFuente->EsNulo(fila, col.campo);
        int64_t v = nulo ? 0 : FFuente->Numero(fila, col.campo);
        if (booleano)
            v = v ? 1 : 0;
        if (nulo || (booleano && v == 0))
            return 0;
        if (col.tipo == TGridTipo::Fecha && FormatoSoloDia(col.formato))
            v = Dia(v);
        for (uint32_t e = 1; e < antes; ++e)
            if (c.numero[e] == v)
                return e;
        id = uint32_t(antes);
        c.numero.push_back(v);
        if (!booleano)
            c.plegado.append(GridPlegar(TextoEntradaDe(FFuente, col, c, id)));
    }
    c.muestra.push_back(fila);
    c.inicio.push_back(uint32_t(c.plegado.size()));
    if (c.rango.size() == antes)
        InsertarRango(columna, c, id);
    std::string tmp;
    const std::string_view p = c.Plegado(id, tmp);
    if (c.coincideValido && c.coincide.size() == antes)
        c.coincide.push_back(Contiene(p, c.agujaCoincide));
    if (c.filtroValido && c.coincideFiltro.size() == antes)
        c.coincideFiltro.push_back(EmpiezaCon(p, c.agujaFiltro));
    return id;
}

// Gives a new entry its rank among the entries that rows still hold, moving the later ranks on.
void TGridModelo::InsertarRango(int columna, TCache& c, uint32_t nueva) const {
    const size_t antes = c.rango.size();
    std::vector<uint32_t> porRango(antes);
    for (size_t e = 0; e < antes; ++e)
        porRango[c.rango[e]] = uint32_t(e);
    std::vector<uint32_t> vivas;
    vivas.reserve(antes);
    for (uint32_t e : porRango)
        if (e != 0 && (c.numerico || c.muestra[e] >= 0))
            vivas.push_back(e);
    (void)columna;
    auto it = std::upper_bound(vivas.begin(), vivas.end(), nueva,
                               [&](uint32_t a, uint32_t b) { return c.Menor(a, b); });
    const uint32_t rango = it == vivas.end() ? uint32_t(antes) : c.rango[*it];
    for (auto& r : c.rango)
        if (r >= rango)
            ++r;
    c.rango.push_back(rango);
}

// Whether a row passes the criteria of the last filter pass.
bool TGridModelo::PasaFiltroAnterior(int fila) const {
    std::string tmp;
    for (int i = 0; i < FColumnas.size(); ++i) {
        const TCache* c = FCaches[size_t(i)].get();
        const uint32_t id = c && c->lista ? c->ids[size_t(fila)] : 0;
        if (FColumnas[i].tipo == TGridTipo::Booleano) {
            if (i < FCasillasAnteriores.size() &&
                FCasillasAnteriores[i] != TGridFiltroCasilla::Todos &&
                (c->numero[id] != 0) != (FCasillasAnteriores[i] == TGridFiltroCasilla::Marcado))
                return false;
        } else if (size_t(i) < FFiltrosAnteriores.size() &&
                   !FFiltrosAnteriores[size_t(i)].empty() &&
                   !EmpiezaCon(c->Plegado(id, tmp), FFiltrosAnteriores[size_t(i)]))
            return false;
    }
    if (FBusquedaAnterior.empty())
        return true;
    for (int col : FColumnasBusquedaAnterior) {
        const TCache* c = FCaches[size_t(col)].get();
        if (!c || !c->lista) {
            // A column searched without a cache.
            if (CeldaContiene(FFuente, FColumnas[col], fila, nullptr, FBusquedaAnterior, tmp))
                return true;
            continue;
        }
        const uint32_t id = c->ids[size_t(fila)];
        if (id != 0 && Contiene(c->Plegado(id, tmp), FBusquedaAnterior))
            return true;
    }
    return false;
}

bool TGridModelo::RefrescarFila(int64_t rowid, std::initializer_list<int*> filas) {
    DetenerCalentamiento();
    FFuenteEnCambio = false;
    FAnteriores.clear();
    FOrdenReutilizable = false;
    const int nuevas = FFuente ? FFuente->Filas() : 0;
    const int viejas = int(FRowidFila.size());
    std::vector<int64_t>& ids = FRowidsNuevos; // kept between calls: no fresh memory each time
    Reservar(ids, size_t(nuevas));
    ids.resize(size_t(nuevas));
    for (int r = 0; r < nuevas; ++r)
        ids[size_t(r)] = FFuente->Rowid(r);
    auto buscar = [&](const std::vector<int64_t>& v) {
        auto it = std::find(v.begin(), v.end(), rowid);
        return it == v.end() ? -1 : int(it - v.begin());
    };
    const int antes = buscar(FRowidFila);
    const int ahora = buscar(ids);
    // The kind of change, checked against every other row's rowid.
    enum { kNinguno, kCambio, kAlta, kBaja, kOtro } tipo = kOtro;
    // The old and new rowids agree but for one left out of the old (`qa`) or the new (`qb`)
    // list at position k.
    auto igualesSalvo = [&](size_t k, bool qa, bool qb) {
        const auto& a = FRowidFila;
        return a.size() - qa == ids.size() - qb && k <= a.size() && k <= ids.size() &&
               std::equal(a.begin(), a.begin() + ptrdiff_t(k), ids.begin()) &&
               std::equal(a.begin() + ptrdiff_t(k + qa), a.end(), ids.begin() + ptrdiff_t(k + qb));
    };
    if (nuevas == viejas && antes == ahora && igualesSalvo(0, false, false))
        tipo = antes < 0 ? kNinguno : kCambio;
    else if (nuevas == viejas + 1 && antes < 0 && ahora >= 0 &&
             igualesSalvo(size_t(ahora), false, true))
        tipo = kAlta;
    else if (nuevas + 1 == viejas && antes >= 0 && ahora < 0 &&
             igualesSalvo(size_t(antes), true, false))
        tipo = kBaja;
    if (tipo == kOtro) {
        Refrescar(filas);
        return false;
    }
    if (tipo == kNinguno)
        return true;
    const int k = tipo == kBaja ? antes : ahora;

    // The given rows, the rowids and the selection.
    for (int* f : filas)
        if (f && *f >= 0) {
            if (tipo == kAlta && *f >= k)
                ++*f;
            else if (tipo == kBaja)
                *f = *f == k ? -1 : *f > k ? *f - 1 : *f;
        }
    FRowidFila.swap(ids);
    if (tipo != kCambio) {
        FRowids.clear();
        FRowidsCrecientes =
            std::is_sorted(FRowidFila.begin(), FRowidFila.end()) &&
            std::adjacent_find(FRowidFila.begin(), FRowidFila.end()) == FRowidFila.end();
        if (tipo == kAlta)
            FSel.insert(FSel.begin() + k, 0);
        else
            FSel.erase(FSel.begin() + k);
    }
    // Renumbers the rows after k in a list of rows.
    auto renumerar = [&](auto& v) {
        if (tipo == kCambio)
            return;
        for (auto& r : v)
            if (tipo == kAlta ? r >= k : r > k)
                r += tipo == kAlta ? 1 : -1;
    };
    // The first row holding an entry, other than row `salvo`, or -1.
    auto primeraCon = [](const TCache& c, uint32_t id, int salvo) {
        for (size_t r = 0; r < c.ids.size(); ++r)
            if (c.ids[r] == id && int(r) != salvo)
                return int32_t(r);
        return int32_t(-1);
    };

    // The built caches.
    for (int col = 0; col < int(FCaches.size()); ++col) {
        TCache* c = FCaches[size_t(col)].get();
        if (!c || !c->lista)
            continue;
        c->igual = false;
        // The cache now holds the field's present values.
        c->version = FFuente->VersionCampo(c->campo);
        if (tipo == kBaja) {
            const uint32_t viejo = c->ids[size_t(k)];
            c->ids.erase(c->ids.begin() + k);
            const bool eraMuestra = c->muestra[viejo] == k;
            renumerar(c->muestra);
            if (eraMuestra)
                c->muestra[viejo] = primeraCon(*c, viejo, -1);
            continue;
        }
        if (tipo == kAlta) {
            c->ids.insert(c->ids.begin() + k, 0);
            renumerar(c->muestra);
        } else {
            const uint32_t viejo = c->ids[size_t(k)];
            if (c->muestra[viejo] == k)
                c->muestra[viejo] = primeraCon(*c, viejo, k);
        }
        const uint32_t id = EntradaDeFila(col, *c, k);
        c->ids[size_t(k)] = id;
        if (c->muestra[id] < 0 || c->muestra[id] > k)
            c->muestra[id] = k;
    }

    // The filter: the row is tested against the criteria of the last pass, so that a later
    // pass may still start from its result.
    if (FFiltroValido && FFiltroActivo && FPasa.size() == size_t(viejas)) {
        auto enPasan = [&] { return std::lower_bound(FPasan.begin(), FPasan.end(), k); };
        if (tipo == kBaja) {
            auto it = enPasan();
            if (it != FPasan.end() && *it == k)
                FPasan.erase(it);
            FPasa.erase(FPasa.begin() + k);
            renumerar(FPasan);
        } else {
            if (tipo == kAlta) {
                renumerar(FPasan);
                FPasa.insert(FPasa.begin() + k, 0);
            }
            const bool si = PasaFiltroAnterior(k);
            auto it = enPasan();
            const bool estaba = it != FPasan.end() && *it == k;
            if (si && !estaba)
                FPasan.insert(it, k);
            else if (!si && estaba)
                FPasan.erase(it);
            FPasa[size_t(k)] = si;
        }
    } else if (!FFiltroActivo && !FFiltroSucio && FPasa.size() == size_t(viejas)) {
        if (tipo == kAlta)
            FPasa.insert(FPasa.begin() + k, 1);
        else if (tipo == kBaja)
            FPasa.erase(FPasa.begin() + k);
    } else {
        FFiltroValido = false;
        MarcarFiltro();
    }

    // The sorted order: the row leaves its place and is put back by binary search.
    if (!FOrdenSucio && FOrdenFilas.size() == size_t(viejas)) {
        if (tipo != kAlta)
            FOrdenFilas.erase(std::find(FOrdenFilas.begin(), FOrdenFilas.end(), k));
        renumerar(FOrdenFilas);
        if (tipo != kBaja) {
            const QVector<TGridNivel> niveles = NivelesOrden();
            std::vector<const TCache*> cs;
            for (const auto& nv : niveles)
                cs.push_back(FCaches[size_t(nv.columna)].get());
            const auto menor = MenorPorRango(niveles, cs);
            FOrdenFilas.insert(
                std::lower_bound(FOrdenFilas.begin(), FOrdenFilas.end(), int32_t(k), menor),
                int32_t(k));
        }
    } else
        MarcarOrden();
    FVistaSucia = true;
    return true;
}

bool TGridModelo::RefrescarFilas(std::span<const int64_t> rowids,
                                 std::initializer_list<int*> filas) {
    if (rowids.size() == 1)
        return RefrescarFila(rowids[0], filas);
    DetenerCalentamiento();
    FFuenteEnCambio = false;
    FAnteriores.clear();
    FOrdenReutilizable = false;
    const int nuevas = FFuente ? FFuente->Filas() : 0;
    const int viejas = int(FRowidFila.size());
    std::vector<int64_t> dados(rowids.begin(), rowids.end());
    std::sort(dados.begin(), dados.end());
    dados.erase(std::unique(dados.begin(), dados.end()), dados.end());
    auto esDado = [&](int64_t r) { return std::binary_search(dados.begin(), dados.end(), r); };
    std::vector<int64_t>& ids = FRowidsNuevos; // kept between calls: no fresh memory each time
    Reservar(ids, size_t(nuevas));
    ids.resize(size_t(nuevas));
    for (int r = 0; r < nuevas; ++r)
        ids[size_t(r)] = FFuente->Rowid(r);

    // The new rows must be the old ones less some of the given rows, in the same order: each
    // old row gets its new row (-1 when it left).
    std::vector<int32_t> mapa;
    bool bajas = false;
    {
        int j = 0;
        bool otro = nuevas > viejas;
        for (int i = 0; i < viejas && !otro; ++i) {
            if (j < nuevas && FRowidFila[size_t(i)] == ids[size_t(j)]) {
                if (bajas)
                    mapa[size_t(i)] = j;
                ++j;
            } else if (esDado(FRowidFila[size_t(i)])) {
                if (!bajas) {
                    bajas = true;
                    mapa.resize(size_t(viejas));
                    std::iota(mapa.begin(), mapa.begin() + i, 0);
                }
                mapa[size_t(i)] = -1;
            } else {
                otro = true;
            }
        }
        if (otro || j != nuevas) {
            Refrescar(filas);
            return false;
        }
    }
    // The given rows still there, ascending (rows that ascended before still do).
    std::vector<int32_t> cambiadas;
    if (!FRowidsCrecientes) {
        for (int r = 0; r < nuevas; ++r)
            if (esDado(ids[size_t(r)]))
                cambiadas.push_back(r);
    } else {
        for (const int64_t rowid : dados) {
            const auto it = std::lower_bound(ids.begin(), ids.end(), rowid);
            if (it != ids.end() && *it == rowid)
                cambiadas.push_back(int32_t(it - ids.begin()));
        }
    }
    if (!bajas && cambiadas.empty())
        return true;
    auto nuevaDe = [&](int32_t r) { return bajas ? mapa[size_t(r)] : r; };
    // Keeps the entries of a per-row vector whose rows stay.
    auto compactar = [&](auto& v) {
        if (!bajas)
            return;
        size_t w = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (mapa[i] >= 0)
                v[w++] = v[i];
        v.resize(w);
    };
    // Maps a list of rows, leaving out those that left.
    auto remapear = [&](std::vector<int32_t>& v) {
        if (!bajas)
            return;
        size_t w = 0;
        for (const int32_t r : v)
            if (mapa[size_t(r)] >= 0)
                v[w++] = mapa[size_t(r)];
        v.resize(w);
    };

    // The given rows, the rowids and the selection.
    for (int* f : filas)
        if (f && *f >= 0)
            *f = *f < viejas ? nuevaDe(*f) : -1;
    FRowidFila.swap(ids);
    if (bajas) {
        FRowids.clear();
        FRowidsCrecientes =
            std::is_sorted(FRowidFila.begin(), FRowidFila.end()) &&
            std::adjacent_find(FRowidFila.begin(), FRowidFila.end()) == FRowidFila.end();
        if (FSel.size() == size_t(viejas))
            compactar(FSel);
        else
            FSel.assign(size_t(nuevas), 0);
    }
    std::vector<uint8_t> esCambiada;
    if (!cambiadas.empty()) {
        esCambiada.assign(size_t(nuevas), 0);
        for (const int32_t r : cambiadas)
            esCambiada[size_t(r)] = 1;
    }

    // The built caches. A cache whose field did not change keeps its entries; one that changed
    // gets the entries of the changed rows, looked up among its entries (each lookup walks
    // them), or is built again when that costs less.
    constexpr size_t kPasosCache = size_t(1) << 23;
    bool quitada = false;
    std::vector<uint8_t> sinCambio(FCaches.size(), 1);
    for (int col = 0; col < int(FCaches.size()); ++col) {
        std::unique_ptr<TCache>& p = FCaches[size_t(col)];
        TCache* c = p.get();
        if (!c || !c->lista)
            continue;
        c->igual = false;
        const uint64_t version = FFuente->VersionCampo(c->campo);
        const bool cambio = !cambiadas.empty() && (version == 0 || version != c->version);
        c->version = version;
        if (cambio && cambiadas.size() * (c->Entradas() + 1) > kPasosCache) {
            p.reset();
            quitada = true;
            sinCambio[size_t(col)] = 0;
            continue;
        }
        if (!cambio && bajas) {
            // Only rows left: samples that stay move with their rows, and an entry whose sample
            // (its first row) left takes the next row holding it, found after that place.
            std::vector<uint8_t> busca(c->Entradas(), 0);
            size_t faltan = 0;
            int32_t desde = -1;
            for (int32_t i = 0; i < viejas; ++i)
                if (mapa[size_t(i)] < 0) {
                    if (desde < 0)
                        desde = i;
                    const uint32_t e = c->ids[size_t(i)];
                    if (c->muestra[e] == i && !busca[e]) {
                        busca[e] = 1;
                        ++faltan;
                    }
                }
            for (size_t e = 0; e < c->Entradas(); ++e)
                if (busca[e])
                    c->muestra[e] = -1;
                else if (c->muestra[e] >= 0)
                    c->muestra[e] = mapa[size_t(c->muestra[e])];
            compactar(c->ids);
            // The rows before the first that left are the same rows.
            for (size_t r = size_t(std::max(desde, 0)); faltan > 0 && r < c->ids.size(); ++r) {
                const uint32_t e = c->ids[r];
                if (busca[e]) {
                    busca[e] = 0;
                    c->muestra[e] = int32_t(r);
                    --faltan;
                }
            }
            continue;
        }
        compactar(c->ids);
        if (!cambio && !bajas)
            continue;
        sinCambio[size_t(col)] = !cambio;
        // Every entry's sample becomes its first row, the changed rows left out.
        std::fill(c->muestra.begin(), c->muestra.end(), -1);
        for (size_t r = 0; r < c->ids.size(); ++r) {
            int32_t& m = c->muestra[c->ids[r]];
            if (m < 0 && !(cambio && esCambiada[r]))
                m = int32_t(r);
        }
        if (!cambio)
            continue;
        for (const int32_t k : cambiadas) {
            const uint32_t id = EntradaDeFila(col, *c, k);
            c->ids[size_t(k)] = id;
            if (c->muestra[id] < 0 || c->muestra[id] > k)
                c->muestra[id] = k;
        }
    }
    if (quitada) {
        FFiltroValido = false;
        MarcarFiltro();
        MarcarOrden();
        FVistaSucia = true;
        return true;
    }

    // The filter: the changed rows are tested against the criteria of the last pass, so that a
    // later pass may still start from its result.
    if (FFiltroValido && FFiltroActivo && FPasa.size() == size_t(viejas)) {
        compactar(FPasa);
        for (const int32_t k : cambiadas)
            FPasa[size_t(k)] = PasaFiltroAnterior(k);
        FPasan.clear();
        for (int r = 0; r < nuevas; ++r)
            if (FPasa[size_t(r)])
                FPasan.push_back(r);
    } else if (!FFiltroActivo && !FFiltroSucio && FPasa.size() == size_t(viejas)) {
        compactar(FPasa);
    } else {
        FFiltroValido = false;
        MarcarFiltro();
    }

    // The sorted order: rows that left go; when a sorted or grouped column changed, the changed
    // rows leave their places and are merged back in.
    if (!FOrdenSucio && FOrdenFilas.size() == size_t(viejas)) {
        remapear(FOrdenFilas);
        const QVector<TGridNivel> niveles = NivelesOrden();
        std::vector<const TCache*> cs;
        bool mover = false, completo = true;
        for (const auto& nv : niveles) {
            const TCache* c = FCaches[size_t(nv.columna)].get();
            completo = completo && c && c->lista && c->rango.size() == c->Entradas();
            mover = mover || !sinCambio[size_t(nv.columna)];
            cs.push_back(c);
        }
        if (mover && !completo) {
            MarcarOrden();
        } else if (mover) {
            const auto menor = MenorPorRango(niveles, cs);
            std::vector<int32_t> movidas = cambiadas;
            std::sort(movidas.begin(), movidas.end(), menor);
            FOrdenFilas.erase(std::remove_if(FOrdenFilas.begin(), FOrdenFilas.end(),
                                             [&](int32_t r) { return esCambiada[size_t(r)] != 0; }),
                              FOrdenFilas.end());
            const size_t quedan = FOrdenFilas.size();
            FOrdenFilas.insert(FOrdenFilas.end(), movidas.begin(), movidas.end());
            std::inplace_merge(FOrdenFilas.begin(), FOrdenFilas.begin() + ptrdiff_t(quedan),
                               FOrdenFilas.end(), menor);
        }
    } else
        MarcarOrden();
    FVistaSucia = true;
    return true;
}

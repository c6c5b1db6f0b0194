// The grid model's shown rows: groups with their expanded state, incremental search.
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

// ---------------------------------------------------------------- the shown rows

void TGridModelo::CalcularVista() {
    // Non-negative entries of FVista are source rows. A negative entry v stands for
    // FListaGrupos[-v-1], so group 0 is -1 and group 2 is -3.
    FVistaSucia = false;
    FVista.clear();
    FListaGrupos.clear();
    const bool filtrado = FFiltroActivo;
    // Without grouping, the view is the sorted order minus the rows the filter rejects.
    if (FGrupos.isEmpty()) {
        if (!filtrado) {
            FVista = FOrdenFilas;
            return;
        }
        FVista.reserve(FPasan.size());
        for (int32_t r : FOrdenFilas)
            if (FPasa[size_t(r)])
                FVista.push_back(r);
        return;
    }
    const int g = int(FGrupos.size());
    std::vector<const TCache*> cg;
    for (const auto& nv : FGrupos)
        cg.push_back(FCaches[size_t(nv.columna)].get());
    std::vector<uint32_t> actual(size_t(g), UINT32_MAX);
    std::vector<size_t> abierto(size_t(g), 0);
    std::vector<uint8_t> hijosVisibles(size_t(g), 0);
    bool primero = true;
    // Groups are runs of consecutive rows with equal cache ids, so a value that reappears after
    // another one opens a new group.
    for (int32_t r : FOrdenFilas) {
        if (filtrado && !FPasa[size_t(r)])
            continue;
        // desde is the shallowest level whose id changed, and it and every deeper level open new
        // groups. After (A,x), the row (A,y) opens only level 1, and then (B,y) opens both levels.
        int desde = g;
        for (int l = 0; l < g; ++l)
            if (primero || cg[size_t(l)]->ids[size_t(r)] != actual[size_t(l)]) {
                desde = l;
                break;
            }
        primero = false;
        for (int l = desde; l < g; ++l) {
            const uint32_t id = cg[size_t(l)]->ids[size_t(r)];
            actual[size_t(l)] = id;
            TGridGrupo gr;
            gr.nivel = l;
            gr.columna = FGrupos[l].columna;
            gr.muestra = r;
            // The key chains the parent's key, so it names the whole path and stays the same
            // across rebuilds for FExpandidos and FContraidos.
            gr.clave = ClaveGrupo(l == 0 ? 0 : FListaGrupos[abierto[size_t(l - 1)]].clave, l,
                                  *cg[size_t(l)], id);
            // In expand-by-default mode the set holds collapsed keys, otherwise expanded ones.
            gr.expandido = FExpandirPorDefecto ? !FContraidos.count(gr.clave)
                                               : FExpandidos.count(gr.clave) > 0;
            // A group shows only if its parent is shown and expanded. abierto is set before the
            // push, so it holds this group's index.
            const bool visible = l == 0 || hijosVisibles[size_t(l - 1)];
            abierto[size_t(l)] = FListaGrupos.size();
            if (visible)
                FVista.push_back(-int32_t(FListaGrupos.size()) - 1);
            hijosVisibles[size_t(l)] = visible && gr.expandido;
            FListaGrupos.push_back(gr);
        }
        // Every open level counts the row, so counts include rows hidden under collapsed groups.
        for (int l = 0; l < g; ++l)
            ++FListaGrupos[abierto[size_t(l)]].cuenta;
        // The row itself appears only when every ancestor is shown and expanded.
        if (hijosVisibles[size_t(g - 1)])
            FVista.push_back(r);
    }
}

void TGridModelo::Asegurar() {
    // The view reads FPasa and FOrdenFilas, so filter and order come first, and the group columns'
    // caches must exist before CalcularVista reads their ids.
    if (FFiltroSucio)
        CalcularFiltro();
    if (FOrdenSucio)
        CalcularOrden();
    if (FVistaSucia) {
        if (!FGrupos.isEmpty()) {
            std::vector<int> cols;
            for (const auto& nv : FGrupos)
                cols.push_back(nv.columna);
            AsegurarCaches(cols);
        }
        CalcularVista();
    }
}

int TGridModelo::FilasVista() {
    Asegurar();
    return int(FVista.size());
}

bool TGridModelo::EsGrupo(int vista) {
    Asegurar();
    return vista >= 0 && size_t(vista) < FVista.size() && FVista[size_t(vista)] < 0;
}

int TGridModelo::FilaFuente(int vista) {
    Asegurar();
    if (vista < 0 || size_t(vista) >= FVista.size() || FVista[size_t(vista)] < 0)
        return -1;
    return FVista[size_t(vista)];
}

// Non-group positions get a shared empty group, which TextoGrupo and Expandir recognise by columna
// < 0. The reference lasts until the next rebuild clears FListaGrupos.
const TGridGrupo& TGridModelo::Grupo(int vista) {
    static const TGridGrupo vacio;
    Asegurar();
    if (vista < 0 || size_t(vista) >= FVista.size() || FVista[size_t(vista)] >= 0)
        return vacio;
    return FListaGrupos[size_t(-FVista[size_t(vista)] - 1)];
}

QString TGridModelo::TextoGrupo(int vista) {
    const TGridGrupo& g = Grupo(vista);
    if (g.columna < 0)
        return {};
    const TCache& c = Cache(g.columna);
    // The value comes from the group's first row, giving text like "País: España (3)" with the
    // count in the default locale's format.
    QString valor = TextoEntrada(g.columna, c, c.ids[size_t(g.muestra)]);
    if (valor.isEmpty())
        valor = QStringLiteral("(vacío)");
    return QStringLiteral("%1: %2 (%3)")
        .arg(FColumnas[g.columna].titulo, valor, QLocale().toString(g.cuenta));
}

void TGridModelo::Expandir(int vista, bool expandir) {
    const TGridGrupo& g = Grupo(vista);
    // When the state changes, the view is only marked dirty, so view positions shift at the next
    // Asegurar.
    if (g.columna < 0 || g.expandido == expandir)
        return;
    const uint64_t k = g.clave;
    if (FExpandirPorDefecto) {
        if (expandir)
            FContraidos.erase(k);
        else
            FContraidos.insert(k);
    } else {
        if (expandir)
            FExpandidos.insert(k);
        else
            FExpandidos.erase(k);
    }
    FVistaSucia = true;
}

void TGridModelo::ExpandirTodo(bool expandir) {
    // Changing the default and emptying both sets puts every group in the new state.
    FExpandirPorDefecto = expandir;
    FExpandidos.clear();
    FContraidos.clear();
    FVistaSucia = true;
}

int TGridModelo::VistaDeFila(int fila) {
    Asegurar();
    if (fila < 0)
        return -1;
    // Linear search. It also gives -1 for rows filtered out or under a collapsed group.
    auto it = std::find(FVista.begin(), FVista.end(), fila);
    return it == FVista.end() ? -1 : int(it - FVista.begin());
}

void TGridModelo::MostrarFila(int fila) {
    Asegurar();
    if (fila < 0 || size_t(fila) >= FPasa.size() || !FPasa[size_t(fila)] || FGrupos.isEmpty())
        return;
    uint64_t padre = 0;
    // Rebuilds the same key chain as CalcularVista and opens each ancestor group, so the row shows
    // after the next rebuild.
    for (int l = 0; l < FGrupos.size(); ++l) {
        const TCache& c = *FCaches[size_t(FGrupos[l].columna)];
        padre = ClaveGrupo(padre, l, c, c.ids[size_t(fila)]);
        if (FExpandirPorDefecto)
            FContraidos.erase(padre);
        else
            FExpandidos.insert(padre);
    }
    FVistaSucia = true;
}

int TGridModelo::BuscarIncremental(int columna, const QString& texto, int desdeVista) {
    UsarTodas();
    Asegurar();
    if (columna < 0 || columna >= FColumnas.size() || texto.isEmpty() || FVista.empty())
        return -1;
    const std::string aguja = GridPlegar(texto);
    const TCache& c = Cache(columna);
    // The prefix test runs once per cache entry. Rows then look up their entry's result.
    std::vector<uint8_t> ok(c.Entradas(), 0);
    c.Recorrer(nullptr, [&](uint32_t k, std::string_view p) { ok[k] = EmpiezaCon(p, aguja); });
    const int n = int(FVista.size());
    // The search wraps from desdeVista itself: with 10 entries and 7, it checks 7, 8, 9, then 0 to
    // 6.
    const int inicio = std::clamp(desdeVista, 0, n - 1);
    for (int i = 0; i < n; ++i) {
        const int v = (inicio + i) % n;
        const int32_t r = FVista[size_t(v)];
        if (r >= 0 && ok[c.ids[size_t(r)]])
            return v;
    }
    return -1;
}

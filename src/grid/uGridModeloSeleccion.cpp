// The grid model's selection, kept per source row and by rowid.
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

// ---------------------------------------------------------------- selection

void TGridModelo::SetSeleccionada(int fila, bool si) {
    // Positions outside FSel are ignored. FSel is indexed by source row, not by view position.
    if (fila >= 0 && size_t(fila) < FSel.size())
        FSel[size_t(fila)] = si;
}

void TGridModelo::LimpiarSeleccion() {
    std::fill(FSel.begin(), FSel.end(), 0);
}

void TGridModelo::SeleccionarTodo() {
    UsarTodas();
    Asegurar();
    // Marks only source rows present in the view. Negative entries are group headers and are
    // skipped.
    for (int32_t r : FVista)
        if (r >= 0)
            FSel[size_t(r)] = 1;
}

void TGridModelo::SeleccionarRango(int vistaDesde, int vistaHasta) {
    Asegurar();
    if (FVista.empty())
        return;
    // The bounds may come in either order and are clamped, so (12, 3) on a 10-entry view marks
    // positions 3 to 9.
    int a = std::clamp(std::min(vistaDesde, vistaHasta), 0, int(FVista.size()) - 1);
    int b = std::clamp(std::max(vistaDesde, vistaHasta), 0, int(FVista.size()) - 1);
    for (int v = a; v <= b; ++v)
        if (FVista[size_t(v)] >= 0)
            FSel[size_t(FVista[size_t(v)])] = 1;
}

std::vector<int> TGridModelo::FilasSeleccionadas() {
    Asegurar();
    std::vector<int> r;
    // Follows FOrdenFilas, so rows come out in sort order. Selected rows that the filter rejects
    // keep their flag but are left out.
    for (int32_t f : FOrdenFilas)
        if (FSel[size_t(f)] && (!FFiltroActivo || FPasa[size_t(f)]))
            r.push_back(f);
    return r;
}

int TGridModelo::CuentaSeleccionadas() {
    Asegurar();
    int n = 0;
    const size_t total = FSel.size();
    if (!FFiltroActivo) {
        for (size_t i = 0; i < total; ++i)
            n += FSel[i];
    } else {
        // Flags are 0 or 1, so the bitwise and counts a row only when it is both selected and
        // passing.
        for (size_t i = 0; i < total; ++i)
            n += FSel[i] & FPasa[i];
    }
    return n;
}

std::vector<int64_t> TGridModelo::RowidsSeleccionados() {
    std::vector<int64_t> r;
    for (int f : FilasSeleccionadas())
        r.push_back(FFuente->Rowid(f));
    return r;
}

int TGridModelo::FilaDeRowid(int64_t rowid) {
    if (!FFuente)
        return -1;
    // Increasing rowids allow a binary search. In {3, 7, 9}, rowid 7 gives row 1, while rowid 8
    // lands on 9 and gives -1.
    if (FRowidsCrecientes) {
        auto it = std::lower_bound(FRowidFila.begin(), FRowidFila.end(), rowid);
        return it != FRowidFila.end() && *it == rowid ? int(it - FRowidFila.begin()) : -1;
    }
    // Otherwise a rowid-to-row map is built on first use. emplace keeps the first row of a
    // repeated rowid.
    if (FRowids.empty() && !FRowidFila.empty()) {
        FRowids.reserve(FRowidFila.size());
        for (size_t r = 0; r < FRowidFila.size(); ++r)
            FRowids.emplace(FRowidFila[r], int(r));
    }
    auto it = FRowids.find(rowid);
    return it == FRowids.end() ? -1 : it->second;
}

int TGridModelo::SeleccionarRowids(const std::vector<int64_t>& rowids) {
    int n = 0;
    for (int64_t id : rowids) {
        const int f = FilaDeRowid(id);
        if (f >= 0) {
            FSel[size_t(f)] = 1;
            // A repeated or already selected rowid still counts.
            ++n;
        }
    }
    return n;
}

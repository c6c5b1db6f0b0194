// The grid model: its source, its bands and columns, the text of a cell.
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

TGridModelo::TGridModelo() = default;
TGridModelo::~TGridModelo() {
    // The background building is dropped first, before the caches and columns it reads from are
    // destroyed.
    FCalentamiento.reset();
}

// ---------------------------------------------------------------- source and columns

void TGridModelo::SetFuente(const TGridFuente* fuente) {
    // Any background building was started for the old source, so it is dropped before the source
    // pointer changes.
    FCalentamiento.reset();
    // A new source ends the pause begun by AntesDeCambiarFuente, so background building may start
    // again.
    FFuenteEnCambio = false;
    FFuente = fuente;
    // One selection flag per source row, all cleared; with no source the selection is empty.
    FSel.assign(size_t(fuente ? fuente->Filas() : 0), 0);
    TomarRowids();
    InvalidarCaches();
}

// Reads every row's rowid once and records whether they strictly ascend, so FilaDeRowid can use a
// binary search; rowids 3, 5, 5 do not ascend, because an equal pair clears the flag. The rowid
// map is cleared and rebuilt on first use.
void TGridModelo::TomarRowids() {
    const int n = FFuente ? FFuente->Filas() : 0;
    Reservar(FRowidFila, size_t(n));
    Reservar(FSel, size_t(n));
    FRowidFila.resize(size_t(n));
    FRowidsCrecientes = true;
    for (int r = 0; r < n; ++r) {
        FRowidFila[size_t(r)] = FFuente->Rowid(r);
        if (r > 0 && FRowidFila[size_t(r)] <= FRowidFila[size_t(r) - 1])
            FRowidsCrecientes = false;
    }
    FRowids.clear();
}

void TGridModelo::SetColumnas(const QVector<TGridBanda>& bandas,
                              const QVector<TGridColumna>& columnas) {
    FBandas = bandas;
    FColumnas = columnas;
    for (auto& c : FColumnas) {
        // A band index is clamped into the defined bands (band 5 with three bands becomes 2; with
        // no bands, 0), and a width into 20..2000.
        c.banda = std::clamp(c.banda, 0, std::max(0, int(FBandas.size()) - 1));
        c.ancho = std::clamp(c.ancho, 20, 2000);
    }
    // The display order restarts as the definition order, and the stable sort then groups it by
    // band.
    FOrdenColumnas.clear();
    for (int i = 0; i < FColumnas.size(); ++i)
        FOrdenColumnas.append(i);
    ReordenarColumnas();
    // The filter-row texts and check-box filters are reset to one per column, and sort and groups
    // are cleared.
    FFiltros = QVector<QString>(FColumnas.size());
    FCasillas = QVector<TGridFiltroCasilla>(FColumnas.size(), TGridFiltroCasilla::Todos);
    FOrden.clear();
    FGrupos.clear();
    InvalidarCaches();
}

// Keeps the display order band by band (a stable sort by band keeps the order inside a band).
void TGridModelo::ReordenarColumnas() {
    // With columns 0, 1, 2 in bands 1, 0, 1, the order becomes 1, 0, 2.
    std::stable_sort(FOrdenColumnas.begin(), FOrdenColumnas.end(),
                     [&](int a, int b) { return FColumnas[a].banda < FColumnas[b].banda; });
}

int TGridModelo::IndiceColumna(const QString& nombre) const {
    for (int i = 0; i < FColumnas.size(); ++i)
        if (FColumnas[i].nombre == nombre)
            return i;
    return -1;
}

bool TGridModelo::ColumnaVisible(int columna) const {
    if (columna < 0 || columna >= FColumnas.size())
        return false;
    const auto& c = FColumnas[columna];
    // A band index outside the defined bands counts as a visible band.
    return !c.oculta && (c.banda >= FBandas.size() || !FBandas[c.banda].oculta);
}

QVector<int> TGridModelo::ColumnasVisibles() const {
    QVector<int> r;
    for (int c : FOrdenColumnas)
        if (ColumnaVisible(c))
            r.append(c);
    return r;
}

void TGridModelo::SetColumnaOculta(int columna, bool oculta) {
    if (columna < 0 || columna >= FColumnas.size() || FColumnas[columna].oculta == oculta)
        return;
    FColumnas[columna].oculta = oculta;
    // Only the find text reads from the visible columns, so the filter is marked dirty only while
    // a find text is set.
    if (!FBusqueda.trimmed().isEmpty())
        MarcarFiltro();
}

void TGridModelo::SetBandaOculta(int banda, bool oculta) {
    if (banda < 0 || banda >= FBandas.size() || FBandas[banda].oculta == oculta)
        return;
    FBandas[banda].oculta = oculta;
    // As for a column, hiding a band changes the find text's columns only.
    if (!FBusqueda.trimmed().isEmpty())
        MarcarFiltro();
}

void TGridModelo::SetAnchoColumna(int columna, int ancho) {
    if (columna >= 0 && columna < FColumnas.size())
        FColumnas[columna].ancho = std::clamp(ancho, 20, 2000);
}

void TGridModelo::MoverColumna(int columna, int antesDe) {
    if (columna < 0 || columna >= FColumnas.size() || columna == antesDe)
        return;
    // A column can only be placed before a column of its own band.
    if (antesDe >= 0 &&
        (antesDe >= FColumnas.size() || FColumnas[antesDe].banda != FColumnas[columna].banda))
        return;
    FOrdenColumnas.removeOne(columna);
    int pos = -1;
    if (antesDe >= 0)
        pos = int(FOrdenColumnas.indexOf(antesDe));
    else {
        // After the last column of its band.
        for (int i = 0; i < FOrdenColumnas.size(); ++i)
            if (FColumnas[FOrdenColumnas[i]].banda <= FColumnas[columna].banda)
                pos = i + 1;
        if (pos < 0)
            pos = 0;
    }
    FOrdenColumnas.insert(pos, columna);
    // Restores the band order in case the insertion point broke it.
    ReordenarColumnas();
}

// Reads the source directly, not through the column caches.
QString TGridModelo::TextoCelda(int fila, int columna) const {
    if (!FFuente || fila < 0 || fila >= FFuente->Filas() || columna < 0 ||
        columna >= FColumnas.size())
        return {};
    const auto& c = FColumnas[columna];
    // A Null cell shows as empty in every type.
    if (FFuente->EsNulo(fila, c.campo))
        return {};
    switch (c.tipo) {
    case TGridTipo::Texto:
        return FFuente->Texto(fila, c.campo);
    case TGridTipo::Entero:
    case TGridTipo::Calificacion:
        return QString::number(FFuente->Numero(fila, c.campo));
    case TGridTipo::Fecha:
        // Dates are milliseconds since the epoch in UTC, formatted with the column's format or
        // dd/MM/yyyy.
        return QLocale().toString(
            QDateTime::fromMSecsSinceEpoch(FFuente->Numero(fila, c.campo), Qt::UTC),
            c.formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : c.formato);
    case TGridTipo::Booleano:
        // Booleans show no text.
        return {};
    }
    return {};
}

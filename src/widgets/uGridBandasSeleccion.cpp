// The banded grid's current row and selection.
#include "uGridBandas.h"

#include "grid/uGridTexto.h"
#include "uGridCajaGrupos.h"
#include "uGridEncabezado.h"
#include "uGridPanelBusqueda.h"
#include "uGridPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace gridpintura;

// ---------------------------------------------------------------- current row and selection

bool TGridBandas::RowidActual(int64_t& rowid) const {
    // Fails on a group heading (FActualFila is then -1), before any row is current, or without a
    // source; rowid is then left as it was.
    if (FActualFila < 0 || !FModelo.Fuente())
        return false;
    rowid = FModelo.Fuente()->Rowid(FActualFila);
    return true;
}

bool TGridBandas::ActualEsGrupo() {
    return FActual >= 0 && FModelo.EsGrupo(FActual);
}

// Scrolls as little as possible: a position above the first shown row becomes the first, one below
// the page becomes the last. With 20 rows per page and the scroll bar at 100, position 130 sets it
// to 111, so rows 111 to 130 show.
void TGridBandas::MostrarPosicion(int posicion) {
    if (posicion < 0)
        return;
    QScrollBar* sb = verticalScrollBar();
    const int pagina = FilasPorPagina();
    if (posicion < sb->value())
        sb->setValue(posicion);
    else if (posicion >= sb->value() + pagina)
        sb->setValue(posicion - pagina + 1);
}

// MostrarFila first opens the groups around the row so that VistaDeFila can find it; a row the
// filter hides, or an unknown one, still gives -1, and the call then only recalculates.
bool TGridBandas::IrAFila(int fila, bool seleccionar) {
    FModelo.MostrarFila(fila);
    const int v = FModelo.VistaDeFila(fila);
    if (v < 0) {
        Recalcular();
        return false;
    }
    FActual = v;
    FActualFila = fila;
    Recalcular();
    // Without `seleccionar` the row only becomes current: the selection stays as it is.
    FijarActual(FModelo.VistaDeFila(fila), seleccionar ? Qt::NoModifier : Qt::ControlModifier,
                true);
    return true;
}

bool TGridBandas::IrARowid(int64_t rowid, bool seleccionar) {
    const int f = FModelo.FilaDeRowid(rowid);
    return f >= 0 && IrAFila(f, seleccionar);
}

void TGridBandas::SetColumnaActual(int columna) {
    // Hidden or unknown columns are ignored; the check also guarantees that k below is found, so
    // xs[k] and xs[k + 1] exist.
    if (!FModelo.ColumnasVisibles().contains(columna))
        return;
    FColumnaActual = columna;
    FIncremental.clear();
    // Scroll horizontally so the column is in view.
    QVector<int> vis, xs;
    FEncabezado->Rangos(vis, xs);
    const int k = int(vis.indexOf(columna));
    // Content starts right of the row indicator and the group indent.
    const int izq = FAnchoIndicador + SangriaGrupos();
    // A column cut off on the left scrolls back by the hidden amount. One cut off on the right
    // scrolls on by its overflow, but never so far that its left edge passes izq: with xs[k] 300,
    // xs[k + 1] 700, izq 40 and a 500-pixel viewport, the shift is min(200, 260) = 200.
    if (xs[k] < izq)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (izq - xs[k]));
    else if (xs[k + 1] > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        std::min(xs[k + 1] - viewport()->width(), xs[k] - izq));
    viewport()->update();
}

// Makes a shown position current. Without modifiers the data row becomes the only selected row;
// Shift selects the range from the anchor; Ctrl only moves (a click with Ctrl toggles).
void TGridBandas::FijarActual(int posicion, Qt::KeyboardModifiers mods, bool porTeclado) {
    // An empty view or a negative position does nothing; a position past the end is clamped to the
    // last one. FActualGrupo keeps the key of a current group heading and is 0 on a data row.
    const int n = FModelo.FilasVista();
    if (n == 0 || posicion < 0)
        return;
    posicion = std::clamp(posicion, 0, n - 1);
    const int antes = FActual;
    const int filaAntes = FActualFila;
    FActual = posicion;
    FActualFila = FModelo.FilaFuente(posicion);
    FActualGrupo = FActualFila < 0 ? FModelo.Grupo(posicion).clave : 0;
    bool selCambio = false;
    if (mods & Qt::ShiftModifier) {
        // Shift with no anchor anchors at the previous current position, or at this one on the
        // first move; Shift+Ctrl adds the range instead of replacing the selection.
        if (FAncla < 0)
            FAncla = antes >= 0 ? antes : posicion;
        if (!(mods & Qt::ControlModifier))
            FModelo.LimpiarSeleccion();
        FModelo.SeleccionarRango(FAncla, posicion);
        selCambio = true;
    } else if (mods & Qt::ControlModifier) {
        // Only a click toggles, and only on a data row.
        if (!porTeclado && FActualFila >= 0) {
            FModelo.SetSeleccionada(FActualFila, !FModelo.Seleccionada(FActualFila));
            selCambio = true;
        }
        FAncla = posicion;
    } else {
        FModelo.LimpiarSeleccion();
        if (FActualFila >= 0)
            FModelo.SetSeleccionada(FActualFila, true);
        FAncla = posicion;
        selCambio = true;
    }
    MostrarPosicion(posicion);
    viewport()->update();
    // The current-row signal fires only when the position or the data row actually changed.
    if (FActual != antes || FActualFila != filaAntes)
        emit filaActualCambiada();
    if (selCambio)
        emit seleccionCambiada();
}

void TGridBandas::Mover(int posicion, Qt::KeyboardModifiers mods) {
    FIncremental.clear();
    FijarActual(posicion, mods, true);
}

void TGridBandas::SeleccionarTodo() {
    FModelo.SeleccionarTodo();
    viewport()->update();
    emit seleccionCambiada();
}

void TGridBandas::LimpiarSeleccion() {
    FModelo.LimpiarSeleccion();
    viewport()->update();
    emit seleccionCambiada();
}

void TGridBandas::SeleccionarFila(int fila, bool seleccionar) {
    FModelo.SetSeleccionada(fila, seleccionar);
    viewport()->update();
    emit seleccionCambiada();
}

int TGridBandas::SeleccionarRowids(const std::vector<int64_t>& rowids) {
    const int n = FModelo.SeleccionarRowids(rowids);
    viewport()->update();
    emit seleccionCambiada();
    return n;
}

// Walks the whole view and skips group headings, so selected rows that are filtered out or inside
// a collapsed group are not returned.
std::vector<int> TGridBandas::PosicionesSeleccionadas() {
    std::vector<int> r;
    const int n = FModelo.FilasVista();
    for (int v = 0; v < n; ++v) {
        const int f = FModelo.FilaFuente(v);
        if (f >= 0 && FModelo.Seleccionada(f))
            r.push_back(v);
    }
    return r;
}

// Positions of group headings map to row -1, which SetSeleccionada ignores.
void TGridBandas::SeleccionarPosiciones(const std::vector<int>& posiciones) {
    for (int v : posiciones)
        FModelo.SetSeleccionada(FModelo.FilaFuente(v), true);
    viewport()->update();
    emit seleccionCambiada();
}

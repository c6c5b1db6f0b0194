// The banded grid: geometry, data and columns, refresh.
#include "uGridBandas.h"

#include "grid/uGridTexto.h"
#include "uAccesible.h"
#include "uGridCajaGrupos.h"
#include "uGridEncabezado.h"
#include "uGridPanelBusqueda.h"
#include "uGridPintura.h"

#include <QAccessible>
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

TGridBandas::TGridBandas(QWidget* parent) : QAbstractScrollArea(parent) {
    FColorBanda[0] = QColor(237, 237, 237);
    FColorBanda[1] = QColor(218, 218, 218);
    FFuenteBandas = font();
    FFuenteBandas.setBold(true);
    setFocusPolicy(Qt::StrongFocus);
    // Focus set on the viewport goes to the grid itself, so the grid's own focus and key handlers
    // receive it.
    viewport()->setFocusProxy(this);
    // Move events reach the viewport even with no button pressed.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    // The parts are created before `CalcularMetricas` and `ActualizarGeometria`, which read
    // `FCaja`, `FPanel` and `FEncabezado`; creating them later would leave those calls on null
    // pointers.
    FCaja = new TGridCajaGrupos(this);
    FPanel = new TGridPanelBusqueda(this);
    FEncabezado = new TGridEncabezado(this);
    horizontalScrollBar()->setSingleStep(20);
    CalcularMetricas();
    ActualizarGeometria();

    // Assistive technology sees the grid as a table; it hears of the current cell and of the
    // selection as they change.
    InstalarAccesibilidad();
    // Raised only while assistive technology is active, the grid has the focus and there is a
    // current row; the focused cell is whatever the accessible table reports as its focus child.
    connect(this, &TGridBandas::filaActualCambiada, this, [this] {
        if (!QAccessible::isActive() || !hasFocus() || FActual < 0)
            return;
        QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(this);
        if (QAccessibleInterface* celda = tabla ? tabla->focusChild() : nullptr) {
            QAccessibleEvent ev(celda, QAccessible::Focus);
            QAccessible::updateAccessibility(&ev);
        }
    });
    // The selection event is raised on the grid as a whole, not on single cells.
    connect(this, &TGridBandas::seleccionCambiada, this, [this] {
        if (!QAccessible::isActive())
            return;
        QAccessibleEvent ev(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&ev);
    });
}

TGridBandas::~TGridBandas() {
    // Stops the background cache threads started by `CalentarCaches` before the model is
    // destroyed.
    FModelo.DetenerCalentamiento();
}

QWidget* TGridBandas::Encabezado() const {
    return FEncabezado;
}
QWidget* TGridBandas::CajaGrupos() const {
    return FCaja;
}
QLineEdit* TGridBandas::EditorBusqueda() const {
    return FPanel->FTexto;
}
QWidget* TGridBandas::EditorFiltro(int columna) const {
    return FEncabezado->FEditores.value(columna);
}

// Example: a font 16 px high gives rows of 22, column headers of 24, filter row of 26, an
// indicator of 18 and a group indent of 22; bands take the taller of the row and the band font's
// height plus 6, plus 2.
void TGridBandas::CalcularMetricas() {
    const QFontMetrics fm(font());
    FAltoFila = fm.height() + 6;
    FAltoColumna = FAltoFila + 2;
    FAltoBanda = std::max(FAltoFila, QFontMetrics(FFuenteBandas).height() + 6) + 2;
    FAltoFiltro = FAltoFila + 4;
    FAnchoIndicador = std::max(16, fm.height() + 2);
    FSangria = FAltoFila;
}

void TGridBandas::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        CalcularMetricas();
        ActualizarGeometria();
    }
    QAbstractScrollArea::changeEvent(e);
}

// Each group level indents by one `FSangria`: two groups with `FSangria` 22 take 44 px.
int TGridBandas::SangriaGrupos() const {
    return int(FModelo.Grupos().size()) * FSangria;
}

// Example: indicator 18, group indent 44, horizontal scroll 30 gives a first column at x 32.
int TGridBandas::XContenido() const {
    return FAnchoIndicador + SangriaGrupos() - horizontalScrollBar()->value();
}

// Walks the visible columns left to right. When `borde` is asked for, the edge test runs before
// the inside test, so with a column at x 32 and 100 wide, both x 130 and x 134 report column 0's
// edge, even though 134 lies inside column 1.
int TGridBandas::ColumnaEnX(int x, bool* borde) const {
    if (borde)
        *borde = false;
    // Points over the row indicator hit no column; points over the group indent fall before the
    // first column and also give -1.
    if (x < FAnchoIndicador)
        return -1;
    const QVector<int> vis = FModelo.ColumnasVisibles();
    int xi = XContenido();
    for (int i = 0; i < vis.size(); ++i) {
        const int w = FModelo.Columnas()[vis[i]].ancho;
        if (borde && std::abs(x - (xi + w)) <= 3) {
            *borde = true;
            return i;
        }
        if (x >= xi && x < xi + w)
            return i;
        xi += w;
    }
    return -1;
}

int TGridBandas::FilasPorPagina() const {
    // Never below 1, even when the viewport is shorter than a row: a height of 250 with rows of 22
    // gives 11.
    return std::max(1, viewport()->height() / std::max(1, FAltoFila));
}

QColor TGridBandas::FondoBanda(int banda) const {
    const auto& b = FModelo.Bandas();
    if (banda >= 0 && banda < b.size() && b[banda].fondo.isValid())
        return b[banda].fondo;
    // Bands without a valid colour of their own alternate by index parity: band 3 takes
    // `FColorBanda[1]`.
    return FColorBanda[banda % 2];
}

// Stacks the group box, the find panel and the header from the frame edge down; the viewport's top
// margin is their total height, so rows start below them. The header takes the viewport's x and
// width so its columns line up with the cells, falling back to the full inner width while the
// viewport has no width.
void TGridBandas::ActualizarGeometria() {
    int y = 0;
    const QRect vp = viewport()->geometry();
    const int x = vp.x(), w = vp.width();
    const int fw = frameWidth();
    int arriba = 0;
    if (FCaja->isVisibleTo(this))
        arriba += FCaja->Alto();
    if (FPanel->isVisibleTo(this))
        arriba += FPanel->sizeHint().height();
    const int alto = FEncabezado->AltoTotal();
    setViewportMargins(0, arriba + alto, 0, 0);
    y = fw;
    const int anchoTotal = width() - 2 * fw;
    if (FCaja->isVisibleTo(this)) {
        FCaja->setGeometry(fw, y, anchoTotal, FCaja->Alto());
        y += FCaja->Alto();
    }
    if (FPanel->isVisibleTo(this)) {
        FPanel->setGeometry(fw, y, anchoTotal, FPanel->sizeHint().height());
        y += FPanel->sizeHint().height();
    }
    FEncabezado->setGeometry(x, y, w > 0 ? w : anchoTotal, alto);
    FEncabezado->ColocarEditores();
    // Run last because the page size depends on the viewport height just set by the margins.
    ActualizarBarras();
}

// Vertical scrolling counts rows: 100 rows with 11 per page gives a range of 0 to 89. Horizontal
// scrolling counts pixels: 600 px of indent and columns in a viewport of 418 with an indicator of
// 18 leaves 400 shown, so the range is 0 to 200.
void TGridBandas::ActualizarBarras() {
    const int n = FModelo.FilasVista();
    const int pagina = FilasPorPagina();
    verticalScrollBar()->setRange(0, std::max(0, n - pagina));
    verticalScrollBar()->setPageStep(pagina);
    verticalScrollBar()->setSingleStep(1);
    int total = SangriaGrupos();
    for (int c : FModelo.ColumnasVisibles())
        total += FModelo.Columnas()[c].ancho;
    const int disponible = viewport()->width() - FAnchoIndicador;
    horizontalScrollBar()->setRange(0, std::max(0, total - disponible));
    horizontalScrollBar()->setPageStep(std::max(1, disponible));
}

void TGridBandas::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    ActualizarGeometria();
}

// The offsets are ignored: cells are always painted from the scroll bar values, so the whole
// viewport is repainted and the filter editors are moved to follow the columns.
void TGridBandas::scrollContentsBy(int, int) {
    FEncabezado->ColocarEditores();
    FEncabezado->update();
    viewport()->update();
}

// ---------------------------------------------------------------- data and columns

void TGridBandas::SetFuente(const TGridFuente* fuente) {
    FModelo.SetFuente(fuente);
    CalentarCaches();
    // The current row, anchor and incremental text are cleared before `Recalcular`, so it does not
    // look for a row of the old source; then the first row, if any, becomes current.
    FActual = -1;
    FActualFila = -1;
    FAncla = -1;
    FIncremental.clear();
    Recalcular();
    if (FModelo.FilasVista() > 0)
        FijarActual(0, Qt::NoModifier, false);
    emit seleccionCambiada();
    AvisarFiltro();
}

void TGridBandas::SetColumnas(const QVector<TGridBanda>& bandas,
                              const QVector<TGridColumna>& columnas) {
    FModelo.SetColumnas(bandas, columnas);
    CalentarCaches();
    const QVector<int> vis = FModelo.ColumnasVisibles();
    // The current column goes back to the first visible one; `Recalcular(true)` then rebuilds the
    // filter editors for the new columns.
    FColumnaActual = vis.isEmpty() ? -1 : vis.first();
    Recalcular(true);
}

void TGridBandas::SetPintarCelda(TPintarCelda pintar) {
    FPintar = std::move(pintar);
    viewport()->update();
}

void TGridBandas::SetColoresBandas(const QColor& primero, const QColor& segundo) {
    FColorBanda[0] = primero;
    FColorBanda[1] = segundo;
    FEncabezado->update();
}

void TGridBandas::SetFuenteBandas(const QFont& fuente) {
    FFuenteBandas = fuente;
    CalcularMetricas();
    ActualizarGeometria();
    FEncabezado->update();
}

void TGridBandas::SetColumnaOculta(int columna, bool oculta) {
    FModelo.SetColumnaOculta(columna, oculta);
    Recalcular(true);
    AvisarFiltro();
}

void TGridBandas::SetBandaOculta(int banda, bool oculta) {
    FModelo.SetBandaOculta(banda, oculta);
    Recalcular(true);
    AvisarFiltro();
}

void TGridBandas::SetAnchoColumna(int columna, int ancho) {
    // A width change leaves the shown rows as they are, so only the scroll bars, the editors and
    // the painting are updated, without `Recalcular`.
    FModelo.SetAnchoColumna(columna, ancho);
    ActualizarBarras();
    FEncabezado->ColocarEditores();
    FEncabezado->update();
    viewport()->update();
}

void TGridBandas::MoverColumna(int columna, int antesDe) {
    FModelo.MoverColumna(columna, antesDe);
    Recalcular(true);
}

// Large sources have the caches of their sorted, grouped and filtered columns built in background
// threads while the first screen is shown, so that the first step on them finds them ready.
void TGridBandas::CalentarCaches() {
    const TGridFuente* f = FModelo.Fuente();
    // No source, or one below `kFilasCalentamiento` rows, starts no background threads.
    if (f && f->Filas() >= TGridModelo::kFilasCalentamiento)
        FModelo.IniciarCalentamiento();
}

void TGridBandas::AntesDeCambiarFuente() {
    FModelo.AntesDeCambiarFuente();
}

void TGridBandas::Refrescar() {
    int fila = FActualFila;
    // The model gets the current source row by pointer so it can carry it across the re-read; the
    // result is written back into `FActualFila`.
    FModelo.Refrescar({&fila});
    FActualFila = fila;
    CalentarCaches();
    TrasRefrescar();
}

void TGridBandas::RefrescarFila(int64_t rowid) {
    int fila = FActualFila;
    FModelo.RefrescarFila(rowid, {&fila});
    FActualFila = fila;
    CalentarCaches();
    TrasRefrescar();
}

void TGridBandas::RefrescarFilas(std::span<const int64_t> rowids) {
    int fila = FActualFila;
    FModelo.RefrescarFilas(rowids, {&fila});
    FActualFila = fila;
    CalentarCaches();
    TrasRefrescar();
}

void TGridBandas::TrasRefrescar() {
    Recalcular();
    // When the current data row disappeared and the current row is not a group, the old position
    // is clamped into range: position 40 with 30 rows left becomes 29.
    if (FActualFila < 0 && FModelo.FilasVista() > 0 && !ActualEsGrupo())
        FijarActual(std::clamp(FActual, 0, FModelo.FilasVista() - 1), Qt::ControlModifier, true);
    emit seleccionCambiada();
    AvisarFiltro();
}

// Called after every change of the model: finds the current row again, then updates the
// scroll bars, the header, the filter editors and the rows.
void TGridBandas::Recalcular(bool columnasCambiadas) {
    // The shown rows or columns may have changed: cells handed out before no longer hold.
    ++FGeneracionAccesible;
    // Every call announces a full model reset to assistive technology, since any shown row or
    // column may have changed.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent ev(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&ev);
    }
    const int n = FModelo.FilasVista();
    const int antes = FActual;
    const int filaAntes = FActualFila;
    int nueva = -1;
    // The new position is looked for in order: by the current source row, then by the current
    // group's key, then the old position clamped into range, then the first row. Example: a
    // current row at position 12 that is no longer found, with 8 rows shown, becomes position 7.
    if (FActualFila >= 0)
        nueva = FModelo.VistaDeFila(FActualFila);
    else if (FActual >= 0 && FActualGrupo) {
        for (int v = 0; v < n && nueva < 0; ++v)
            if (FModelo.EsGrupo(v) && FModelo.Grupo(v).clave == FActualGrupo)
                nueva = v;
    }
    if (nueva < 0 && n > 0 && FActual >= 0)
        nueva = std::clamp(FActual, 0, n - 1);
    // Reached only when there was a current source row but no old position.
    if (nueva < 0 && n > 0 && FActualFila >= 0)
        nueva = 0;
    FActual = nueva;
    // The source row and group key are taken again from the new position, so all three fields
    // describe the same row.
    FActualFila = nueva >= 0 ? FModelo.FilaFuente(nueva) : -1;
    FActualGrupo = nueva >= 0 && FModelo.EsGrupo(nueva) ? FModelo.Grupo(nueva).clave : 0;
    // An anchor past the last row moves to the current row, so a Shift range does not start
    // outside the rows.
    if (FAncla >= n)
        FAncla = FActual;
    if (columnasCambiadas)
        ReconstruirFiltros();
    const QVector<int> vis = FModelo.ColumnasVisibles();
    // The current column stays only while it is still visible.
    if (!vis.contains(FColumnaActual))
        FColumnaActual = vis.isEmpty() ? -1 : vis.first();
    ActualizarGeometria();
    FCaja->update();
    FEncabezado->update();
    viewport()->update();
    // Only a change of position or source row raises the signal; a group key that changed alone
    // does not.
    if (FActual != antes || FActualFila != filaAntes)
        emit filaActualCambiada();
}

void TGridBandas::AvisarFiltro() {
    // Sends the count of rows that pass the filter.
    emit filtroCambiado(FModelo.FilasFiltradas());
}

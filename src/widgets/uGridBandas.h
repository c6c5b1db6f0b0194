#pragma once
// The banded data grid: band headers above the column headers, a row indicator, multi-row
// selection, incremental search, a find panel, a filter row, a group-by box, sorting, per-cell
// painting hooks and a layout file. Only the shown rows are painted; the rows come from
// `TGridModelo`, which computes filter, sort and groups in one pass over the source.
#include "grid/uGridFuente.h"
#include "grid/uGridModelo.h"
#include "uGridAnfitrion.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPointer>

#include <functional>
#include <span>
#include <vector>

class QLineEdit;
class QPushButton;
class QToolButton;
class QMenu;
class TGridEncabezado;
class TGridCajaGrupos;
class TGridPanelBusqueda;

class TGridBandas final : public QAbstractScrollArea, public IGridAnfitrion {
    Q_OBJECT
public:
    /// Called before a data cell is painted: may change its text and background colours.
    /// `fila` is the source row, `columna` the column index, `seleccionada` whether the row is
    /// selected (the colours then hold the selection colours).
    using TPintarCelda =
        std::function<void(int fila, int columna, bool seleccionada, QColor& texto, QColor& fondo)>;

    explicit TGridBandas(QWidget* parent = nullptr);
    ~TGridBandas() override;

    TGridModelo& Modelo() override { return FModelo; }

    // ---- data and columns ----
    /// Sets the source (nullptr: an empty grid). The selection is cleared.
    void SetFuente(const TGridFuente* fuente);
    void SetColumnas(const QVector<TGridBanda>& bandas, const QVector<TGridColumna>& columnas);
    void SetPintarCelda(TPintarCelda pintar);
    /// The two band header backgrounds used alternately by bands without their own colour.
    void SetColoresBandas(const QColor& primero, const QColor& segundo);
    void SetFuenteBandas(const QFont& fuente);
    void SetColumnaOculta(int columna, bool oculta);
    void SetBandaOculta(int banda, bool oculta);
    void SetAnchoColumna(int columna, int ancho) override;
    void MoverColumna(int columna, int antesDe) override;
    /// Re-reads the source after rows were inserted, updated or removed (or all reloaded); the
    /// current row and the selection are kept by rowid where the rows still exist.
    void Refrescar();
    /// Re-reads one row after it changed, was inserted or was removed (the other rows keeping
    /// their rowids and order): the filter, sort and groups are updated for that row alone, with
    /// the same result as `Refrescar`. A source that changed otherwise is re-read whole.
    void RefrescarFila(int64_t rowid);
    /// Re-reads the rows of these rowids after they changed or were removed (the other rows
    /// keeping their rowids and order), in one pass, with the same result as `Refrescar`.
    void RefrescarFilas(std::span<const int64_t> rowids);
    /// The owner MUST call this before it changes the source's data (rows inserted, updated,
    /// removed or reloaded), and `Refrescar`, `RefrescarFila` or `RefrescarFilas` after it: the
    /// grid reads the columns in background threads after `SetFuente` and after each refresh, and
    /// this stops them and waits for them (cheap when they are done). Until the refresh nothing
    /// of the grid reads the source again.
    void AntesDeCambiarFuente();

    // ---- current row and selection ----
    /// The source row of the current row (-1: none, or the current row is a group row).
    int FilaActual() const { return FActualFila; }
    /// The rowid of the current data row; false when there is none.
    bool RowidActual(int64_t& rowid) const;
    bool ActualEsGrupo();
    /// The shown position of the current row (-1: none).
    int PosicionActual() const override { return FActual; }
    /// Makes a source row current (expanding its groups and scrolling to it); false when the
    /// row does not pass the filter. With `seleccionar` it also becomes the only selected row.
    bool IrAFila(int fila, bool seleccionar = false);
    bool IrARowid(int64_t rowid, bool seleccionar = false);
    /// Scrolls so that a shown position is visible.
    void MostrarPosicion(int posicion);
    int ColumnaActual() const override { return FColumnaActual; }
    void SetColumnaActual(int columna);

    /// Selected data rows (source rows) that pass the filter, in shown order.
    std::vector<int> FilasSeleccionadas() { return FModelo.FilasSeleccionadas(); }
    std::vector<int64_t> RowidsSeleccionados() { return FModelo.RowidsSeleccionados(); }
    int CuentaSeleccionadas() { return FModelo.CuentaSeleccionadas(); }
    void SeleccionarTodo();
    void LimpiarSeleccion();
    /// Adds a source row to the selection.
    void SeleccionarFila(int fila, bool seleccionar = true) override;
    /// Adds the rows with these rowids to the selection; returns how many were found.
    int SeleccionarRowids(const std::vector<int64_t>& rowids);
    /// Shown positions of the selected data rows.
    std::vector<int> PosicionesSeleccionadas() override;
    /// Selects the data rows at these shown positions (positions out of range are skipped).
    void SeleccionarPosiciones(const std::vector<int>& posiciones);

    // ---- find panel, filter row, group-by box ----
    /// Shows or hides the find panel; hiding it while its text has the focus gives the focus
    /// to the rows.
    void SetPanelBusquedaVisible(bool visible) override;
    bool PanelBusquedaVisible() const;
    /// Which buttons the find panel shows beside its text ("Limpiar" and the close button).
    void SetBotonesPanelBusqueda(bool limpiar, bool cerrar);
    void SetTextoBusqueda(const QString& texto);
    QString TextoBusqueda() const;
    /// Opens the find panel and puts the focus in its text (also Ctrl+F in the grid).
    void AbrirPanelBusqueda();
    void SetFilaFiltroVisible(bool visible);
    bool FilaFiltroVisible() const override { return FFilaFiltro; }
    void SetFiltroColumna(int columna, const QString& texto);
    void SetFiltroCasilla(int columna, TGridFiltroCasilla estado);
    void SetCajaGruposVisible(bool visible);
    bool CajaGruposVisible() const override;
    /// Clears the filter row and the find text.
    void LimpiarFiltros();
    /// Clears the filter row (its texts and check-box filters); the find text stays.
    void LimpiarFiltroFila();
    bool HayFiltro() const { return FModelo.HayFiltro(); }
    int FilasFiltradas() { return FModelo.FilasFiltradas(); }
    void Agrupar(int columna, int posicion = -1) override;
    void Desagrupar(int columna) override;
    void LimpiarGrupos() override;
    void OrdenarPor(int columna, bool agregar = false) override;
    void SetOrden(const QVector<TGridNivel>& orden);
    /// Expands or collapses the group row at a shown position.
    void ExpandirGrupo(int posicion, bool expandir);
    void ExpandirTodo(bool expandir) override;

    // ---- clipboard, incremental search ----
    /// The selected rows' visible cells, tab-separated, one line per row, without captions.
    QString TextoCopia();
    void CopiarSeleccion();
    QString TextoIncremental() const { return FIncremental; }

    // ---- layout ----
    /// Writes the layout (columns, bands, widths, order, visibility, sort, groups; never a
    /// filter) to a file, atomically.
    bool GuardarDiseno(const QString& ruta);
    /// Reads a layout written by `GuardarDiseno`; false (and nothing changed) when the file is
    /// missing or damaged, with the reason in `UltimoError` (empty for a missing file).
    bool RestaurarDiseno(const QString& ruta);
    QString UltimoError() const { return FUltimoError; }

    // ---- geometry (for tests) ----
    int AltoFila() const override { return FAltoFila; }
    /// The rectangle of a cell in viewport coordinates (empty when the column is hidden).
    QRect RectCelda(int posicion, int columna) const override;
    /// The shown position at a viewport point (-1: none).
    int PosicionEn(const QPoint& p) const override;
    QWidget* Encabezado() const;
    QWidget* CajaGrupos() const;
    QLineEdit* EditorBusqueda() const;
    /// The filter-row editor of a column (a QLineEdit or, for a check-box column, a QComboBox).
    QWidget* EditorFiltro(int columna) const;

signals:
    void seleccionCambiada();
    void filaActualCambiada();
    /// A double-click on a data row (its source row).
    void dobleClicFila(int fila);
    void menuContextualSolicitado(const QPoint& global);
    /// The filter changed; `filas` rows pass it (all rows without a filter).
    void filtroCambiado(int filas);
    void panelBusquedaVisibleCambiado(bool visible);
    void filaFiltroVisibleCambiada(bool visible);
    void cajaGruposVisibleCambiada(bool visible);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // What the parts see of the grid (IGridAnfitrion).
    QAbstractScrollArea* Control() override { return this; }
    TGridEncabezado* ParteEncabezado() const override { return FEncabezado; }
    TGridCajaGrupos* ParteCajaGrupos() const override { return FCaja; }
    TGridPanelBusqueda* PartePanelBusqueda() const override { return FPanel; }
    int AltoBanda() const override { return FAltoBanda; }
    int AltoColumna() const override { return FAltoColumna; }
    int AltoFiltro() const override { return FAltoFiltro; }
    int AnchoIndicador() const override { return FAnchoIndicador; }
    const QFont& FuenteBandas() const override { return FFuenteBandas; }
    uint64_t GeneracionAccesible() const override { return FGeneracionAccesible; }
    void TextoBusquedaCambiado(const QString& texto) override;

    // Geometry
    void CalcularMetricas();
    void ActualizarGeometria();
    void ActualizarBarras();
    int SangriaGrupos() const override;
    int XContenido() const override; // x of the first column in viewport coordinates
    int ColumnaEnX(int x, bool* borde = nullptr) const override;
    int FilasPorPagina() const override;
    QColor FondoBanda(int banda) const override;

    // State after the model changed: keep the current row, update scroll bars and editors.
    void Recalcular(bool columnasCambiadas = false) override;
    void FijarActual(int posicion, Qt::KeyboardModifiers mods, bool porTeclado);
    void Mover(int posicion, Qt::KeyboardModifiers mods);
    void AlternarGrupo(int posicion);
    void MenuColumnas(QMenu& menu, int soloBanda) override;
    void MenuEncabezado(int columna, const QPoint& global) override;
    void BuscarIncremental(const QString& texto);
    void ReconstruirFiltros();
    void ColocarFiltros();
    void PintarFila(QPainter& p, int posicion, int y, const QVector<int>& visibles,
                    const QVector<int>& xs);
    void PintarCelda(QPainter& p, const QRect& r, int fila, int columna, bool seleccionada,
                     bool actual);
    void AvisarFiltro();
    void CalentarCaches();
    void TrasRefrescar();

    TGridModelo FModelo;
    TPintarCelda FPintar;
    QColor FColorBanda[2];
    QFont FFuenteBandas;
    TGridEncabezado* FEncabezado = nullptr;
    TGridCajaGrupos* FCaja = nullptr;
    TGridPanelBusqueda* FPanel = nullptr;

    int FAltoFila = 20;
    int FAltoBanda = 20;
    int FAltoColumna = 20;
    int FAltoFiltro = 22;
    int FAnchoIndicador = 18;
    int FSangria = 18;

    int FActual = -1;          // shown position
    int FActualFila = -1;      // source row of the current row, -1 on a group row
    uint64_t FActualGrupo = 0; // key of the current group row
    int FAncla = -1;           // shown position where a Shift range starts
    int FColumnaActual = -1;
    bool FFilaFiltro = false;
    bool FArrastrandoSel = false;
    QString FIncremental;
    QString FUltimoError;
    std::string FBusquedaPlegada;
    uint64_t FGeneracionAccesible = 0; // counts the changes of the shown rows and columns
};

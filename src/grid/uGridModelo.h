#pragma once
// The view model of the banded grid: from a source of cells it computes, in one pass, the rows
// the grid shows (find panel and filter row, then sort, then groups with their expanded state),
// and keeps the selection as a set of source rows. It has no widgets, so it is driven directly
// by tests and benchmarks.
#include "uGridFuente.h"

#include "platform/uEjecutor.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// A group row of the shown list.
struct TGridGrupo {
    int nivel = 0;    ///< 0 for the outermost grouping
    int columna = -1; ///< the grouped column
    int muestra = -1; ///< a source row holding the group's value
    int cuenta = 0;   ///< data rows in the group that pass the filter
    bool expandido = false;
    uint64_t clave = 0; ///< identifies the group across recalculations
};

class TGridModelo {
public:
    TGridModelo();
    ~TGridModelo();
    TGridModelo(const TGridModelo&) = delete;
    TGridModelo& operator=(const TGridModelo&) = delete;

    // ---- source and columns ----
    /// Sets the source (nullptr: no rows). Clears the selection.
    void SetFuente(const TGridFuente* fuente);
    const TGridFuente* Fuente() const { return FFuente; }
    /// Defines bands and columns; the display order is the given order, band by band.
    void SetColumnas(const QVector<TGridBanda>& bandas, const QVector<TGridColumna>& columnas);
    const QVector<TGridBanda>& Bandas() const { return FBandas; }
    const QVector<TGridColumna>& Columnas() const { return FColumnas; }
    int IndiceColumna(const QString& nombre) const;
    /// Column indices in display order, band by band (hidden ones included).
    const QVector<int>& OrdenColumnas() const { return FOrdenColumnas; }
    /// Visible column indices in display order (column and band visible).
    QVector<int> ColumnasVisibles() const;
    bool ColumnaVisible(int columna) const;
    void SetColumnaOculta(int columna, bool oculta);
    void SetBandaOculta(int banda, bool oculta);
    void SetAnchoColumna(int columna, int ancho);
    /// Moves a column before `antesDe` (a column of the same band; -1: to the end of its band).
    void MoverColumna(int columna, int antesDe);

    /// The text a cell shows (dates formatted, numbers in decimal, empty for booleans).
    QString TextoCelda(int fila, int columna) const;

    // ---- filter ----
    /// Text of the find panel: rows where some visible column contains it pass.
    void SetTextoBusqueda(const QString& texto);
    QString TextoBusqueda() const { return FBusqueda; }
    /// Filter-row text of a column: rows whose display text begins with it pass.
    void SetFiltroColumna(int columna, const QString& texto);
    QString FiltroColumna(int columna) const;
    void SetFiltroCasilla(int columna, TGridFiltroCasilla estado);
    TGridFiltroCasilla FiltroCasilla(int columna) const;
    /// Clears the filter row and the find text.
    void LimpiarFiltros();
    /// Clears the filter row (texts and check-box filters); the find text stays.
    void LimpiarFiltroFila();
    /// True while the find text or some filter-row box is set.
    bool HayFiltro() const;
    /// Rows that pass the filter (all rows without one).
    int FilasFiltradas();

    // ---- sort and groups ----
    const QVector<TGridNivel>& Orden() const { return FOrden; }
    void SetOrden(const QVector<TGridNivel>& orden);
    /// A header click: sort by the column alone (toggling its direction), or with `agregar`
    /// add it as a further level (or toggle it when already there).
    void OrdenarPor(int columna, bool agregar);
    void QuitarOrden(int columna);
    const QVector<TGridNivel>& Grupos() const { return FGrupos; }
    void SetGrupos(const QVector<TGridNivel>& grupos);
    /// Groups by a column at level `posicion` (-1: as the innermost level).
    void Agrupar(int columna, int posicion = -1);
    void Desagrupar(int columna);
    void InvertirGrupo(int columna);
    void LimpiarGrupos();

    // ---- the shown rows ----
    /// Number of shown rows (group rows and data rows).
    int FilasVista();
    bool EsGrupo(int vista);
    /// The source row of a shown data row (-1 for a group row).
    int FilaFuente(int vista);
    const TGridGrupo& Grupo(int vista);
    /// The caption of a group row: "Columna: valor (n)".
    QString TextoGrupo(int vista);
    void Expandir(int vista, bool expandir);
    void ExpandirTodo(bool expandir);
    /// The shown row of a source row, or -1 when it is filtered out or inside a collapsed group.
    int VistaDeFila(int fila);
    /// Expands the groups around a source row that passes the filter.
    void MostrarFila(int fila);

    // ---- selection (source rows; group rows are never selected) ----
    bool Seleccionada(int fila) const {
        return fila >= 0 && size_t(fila) < FSel.size() && FSel[size_t(fila)];
    }
    void SetSeleccionada(int fila, bool si);
    void LimpiarSeleccion();
    /// Selects every shown data row.
    void SeleccionarTodo();
    /// Selects the data rows between two shown rows (both included).
    void SeleccionarRango(int vistaDesde, int vistaHasta);
    /// Selected rows that pass the filter, in shown order (rows in collapsed groups included).
    std::vector<int> FilasSeleccionadas();
    int CuentaSeleccionadas();
    std::vector<int64_t> RowidsSeleccionados();
    /// Selects the rows with these rowids (others are left as they are); returns how many.
    int SeleccionarRowids(const std::vector<int64_t>& rowids);
    /// The source row of a rowid, or -1.
    int FilaDeRowid(int64_t rowid);

    // ---- incremental search ----
    /// The first shown data row from `desdeVista` on (wrapping around) whose text in the column
    /// begins with `texto` (case and accents ignored); -1 when none.
    int BuscarIncremental(int columna, const QString& texto, int desdeVista);

    /// Forgets every cached value after the source changed (rows inserted, updated, removed or
    /// all reloaded). The selection is kept by rowid, and each given source row (the current
    /// row, say) becomes the row that now holds its rowid, or -1. When every row kept its rowid
    /// and place, the caches of columns whose values did not change are kept, with their sort
    /// ranks and matches, and so is the sorted order when no sorted or grouped column changed: a
    /// field whose `VersionCampo` did not move is not read again; with version 0 the column is
    /// read again and compared.
    void Refrescar(std::initializer_list<int*> filas = {});

    /// After one row changed, was inserted or was removed (found by its rowid; the other rows
    /// keep their rowids and their order), updates the built caches, the filter, the sorted
    /// order and the groups for that row alone, with the same result as `Refrescar`. When the
    /// source shows a different change, everything is re-read as by `Refrescar` and the answer
    /// is false. The given source rows are mapped as by `Refrescar`.
    bool RefrescarFila(int64_t rowid, std::initializer_list<int*> filas = {});

    /// After some rows changed or were removed (found by their rowids; the other rows keep
    /// their rowids and their order), updates the built caches, the filter, the sorted order and
    /// the groups for those rows in one pass, with the same result as `Refrescar`. A cache is
    /// touched only where its field's version moved (or the source gives none), and a changed
    /// cache whose update would cost more than building it again is dropped and built again.
    /// When the source shows a different change (a row inserted, another row gone, rows
    /// reordered), everything is re-read as by `Refrescar` and the answer is false. The given
    /// source rows are mapped as by `Refrescar`.
    bool RefrescarFilas(std::span<const int64_t> rowids, std::initializer_list<int*> filas = {});

    // ---- background building of the column caches ----
    /// Sources below this many rows are cached on demand only (building is quick).
    static constexpr int kFilasCalentamiento = 20000;
    /// Starts building, in background threads, the caches the shown rows need and that are not
    /// built yet: those of the sort and group columns, of the columns with a filter-row filter
    /// and, while a find text is set, of the columns it is searched in; a step that needs a column
    /// still being built waits for that column only, and builds itself the columns no thread has
    /// started. Does nothing between `AntesDeCambiarFuente` and the next `SetFuente`, `Refrescar`,
    /// `RefrescarFila` or `RefrescarFilas`.
    void IniciarCalentamiento();
    /// Stops the background building and waits for its threads; finished caches are kept.
    void DetenerCalentamiento();
    /// True while background building is under way (some column not finished).
    bool Calentando() const;
    /// Must be called before the source's data changes (then `Refrescar`, `RefrescarFila` or
    /// `RefrescarFilas` after the change): stops the background building and waits for its
    /// threads, and no background building starts again until `SetFuente` or one of those.
    void AntesDeCambiarFuente();

    /// Folded text of a cell (for tests and highlighting).
    std::string TextoPlegado(int fila, int columna);

    /// Called at the start of every step that needs every row of the source (find text, filter
    /// row, sort, groups, select all, incremental search): an owner whose source is still
    /// arriving completes it there and refreshes the grid before the step goes on. Not called
    /// while a layout is applied.
    void SetAntesDeUsarTodas(std::function<void()> AAviso) {
        FAntesDeUsarTodas = std::move(AAviso);
    }
    /// Runs that call: for a step of the owner's own that reads every row of the source.
    void UsarTodas() {
        if (FAntesDeUsarTodas)
            FAntesDeUsarTodas();
    }

    // ---- worker threads ----
    /// The runner whose threads the model's work uses (not owned; it outlives the model, and is
    /// set before any work starts); null: TEjecutor::Predeterminado().
    void SetEjecutor(TEjecutor* AEjecutor) { FEjecutor = AEjecutor; }
    TEjecutor& Ejecutor() const { return FEjecutor ? *FEjecutor : TEjecutor::Predeterminado(); }

    // ---- layout ----
    /// The layout (bands, columns with order, width and visibility, sort, groups; never a
    /// filter) as JSON.
    QByteArray Diseno() const;
    /// Applies a layout made by `Diseno`; on a damaged text nothing changes and `error` says why.
    /// Names the grid does not know are skipped.
    bool AplicarDiseno(const QByteArray& json, QString& error);

private:
    struct TCache;
    struct TCalentamiento;
    TCache& Cache(int columna);
    void AsegurarCaches(const std::vector<int>& columnas);
    void AdoptarListas();
    static void ConstruirCache(TEjecutor& ej, const TGridFuente* fuente, const TGridColumna& col,
                               TCache& c, const std::atomic<bool>* cancelar, bool variosHilos);
    static bool ConstruirTextoParalelo(TEjecutor& ej, const TGridFuente* fuente, int campo,
                                       TCache& c, const std::atomic<bool>* cancelar);
    static QString TextoEntradaDe(const TGridFuente* fuente, const TGridColumna& col,
                                  const TCache& c, uint32_t id);
    void Instalar(int columna, std::unique_ptr<TCache> c);
    void AsegurarRangos(TCache& c, int columna) const;
    QString TextoEntrada(int columna, const TCache& c, uint32_t id) const;
    void InvalidarCaches();
    void TomarRowids();
    void MarcarFiltro() { FFiltroSucio = true; }
    void MarcarOrden() {
        FOrdenSucio = true;
        FOrdenReutilizable = false;
    }
    QVector<TGridNivel> NivelesOrden() const;
    QVector<int> ColumnasBusqueda() const;
    static bool CeldaContiene(const TGridFuente* fuente, const TGridColumna& col, int fila,
                              const std::string_view* texto, std::string_view aguja,
                              std::string& tmp);
    // Single-row refresh: the entry of row `fila` in a column's cache (added when new).
    uint32_t EntradaDeFila(int columna, TCache& c, int fila);
    void InsertarRango(int columna, TCache& c, uint32_t nueva) const;
    bool PasaFiltroAnterior(int fila) const;
    void Asegurar();
    void CalcularFiltro();
    void CalcularOrden();
    void CalcularVista();
    void ReordenarColumnas();
    uint64_t ClaveGrupo(uint64_t padre, int nivel, const TCache& c, uint32_t id) const;

    const TGridFuente* FFuente = nullptr;
    TEjecutor* FEjecutor = nullptr;
    std::function<void()> FAntesDeUsarTodas;
    QVector<TGridBanda> FBandas;
    QVector<TGridColumna> FColumnas;
    QVector<int> FOrdenColumnas;

    QString FBusqueda;
    QVector<QString> FFiltros;             // per column
    QVector<TGridFiltroCasilla> FCasillas; // per column
    QVector<TGridNivel> FOrden;
    QVector<TGridNivel> FGrupos;

    std::vector<std::unique_ptr<TCache>> FCaches; // per column, built on first use
    // The caches before the last `Refrescar` that kept every rowid in place: a rebuilt cache
    // equal to its old one is replaced by the old one (ranks and matches included).
    std::vector<std::unique_ptr<TCache>> FAnteriores;
    std::unique_ptr<TCalentamiento> FCalentamiento;
    bool FFuenteEnCambio = false;    // between AntesDeCambiarFuente and the next refresh
    bool FOrdenReutilizable = false; // FOrdenFilas holds if no sort column changed

    // Filter state, kept to narrow the next pass when a search text only grows.
    bool FFiltroSucio = true;
    bool FOrdenSucio = true;
    bool FVistaSucia = true;
    bool FFiltroActivo = false;
    std::vector<uint8_t> FPasa;    // per source row
    std::vector<int32_t> FPasan;   // rows that pass, in source order
    std::string FBusquedaAnterior; // folded find text of the last pass
    QVector<int> FColumnasBusquedaAnterior;
    std::vector<std::string> FFiltrosAnteriores; // folded filter-row texts of the last pass
    QVector<TGridFiltroCasilla> FCasillasAnteriores;
    bool FFiltroValido = false; // the last pass may be narrowed

    std::vector<int32_t> FOrdenFilas; // every source row, sorted
    std::vector<int32_t> FVista;      // >= 0 source row, < 0 group -(i + 1)
    std::vector<TGridGrupo> FListaGrupos;
    std::unordered_set<uint64_t> FExpandidos;
    std::unordered_set<uint64_t> FContraidos;
    bool FExpandirPorDefecto = false;

    std::vector<uint8_t> FSel;                // per source row
    std::vector<int64_t> FRowidFila;          // rowid of each row when the source was last read
    std::unordered_map<int64_t, int> FRowids; // built on first use
    bool FRowidsCrecientes = false;           // rowids ascend: found by binary search
    std::vector<int64_t> FRowidsNuevos;       // scratch of RefrescarFila
};

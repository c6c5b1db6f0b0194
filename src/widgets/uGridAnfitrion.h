#pragma once
// What the banded grid's parts (the header, the group-by box, the find panel and the accessible
// table) see of the grid that holds them: its widget and model, its geometry, and the steps they
// ask of it. The grid implements it; the parts include this header and never the grid's, so the
// grid can include theirs.
#include "grid/uGridModelo.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QAbstractScrollArea;
class QMenu;
class TGridCajaGrupos;
class TGridEncabezado;
class TGridPanelBusqueda;

class IGridAnfitrion {
public:
    // ---- the grid, its model and its parts ----
    /// The grid widget: the parts' parent and the owner of their connections and menu actions.
    virtual QAbstractScrollArea* Control() = 0;
    virtual TGridModelo& Modelo() = 0;
    virtual TGridEncabezado* ParteEncabezado() const = 0;
    virtual TGridCajaGrupos* ParteCajaGrupos() const = 0;
    virtual TGridPanelBusqueda* PartePanelBusqueda() const = 0;

    // ---- geometry ----
    virtual int AltoFila() const = 0;
    virtual int AltoBanda() const = 0;
    virtual int AltoColumna() const = 0;
    virtual int AltoFiltro() const = 0;
    virtual int AnchoIndicador() const = 0;
    /// The room the group levels take at the left of the columns.
    virtual int SangriaGrupos() const = 0;
    /// The x of the first column in viewport coordinates.
    virtual int XContenido() const = 0;
    /// The visible position of the column at x (-1: none); `borde` tells whether x is on its
    /// right edge.
    virtual int ColumnaEnX(int x, bool* borde = nullptr) const = 0;
    virtual int FilasPorPagina() const = 0;
    virtual QRect RectCelda(int posicion, int columna) const = 0;
    virtual int PosicionEn(const QPoint& p) const = 0;
    virtual const QFont& FuenteBandas() const = 0;
    virtual QColor FondoBanda(int banda) const = 0;
    virtual bool FilaFiltroVisible() const = 0;
    virtual bool CajaGruposVisible() const = 0;

    // ---- current row and selection ----
    virtual int PosicionActual() const = 0;
    virtual int ColumnaActual() const = 0;
    virtual std::vector<int> PosicionesSeleccionadas() = 0;
    virtual void SeleccionarFila(int fila, bool seleccionar = true) = 0;
    /// Changes whenever the shown rows or columns change.
    virtual uint64_t GeneracionAccesible() const = 0;

    // ---- steps ----
    /// Brings the grid up to date after its parts changed the model.
    virtual void Recalcular(bool columnasCambiadas = false) = 0;
    virtual void SetAnchoColumna(int columna, int ancho) = 0;
    virtual void MoverColumna(int columna, int antesDe) = 0;
    virtual void OrdenarPor(int columna, bool agregar = false) = 0;
    virtual void Agrupar(int columna, int posicion = -1) = 0;
    virtual void Desagrupar(int columna) = 0;
    virtual void LimpiarGrupos() = 0;
    virtual void ExpandirTodo(bool expandir) = 0;
    /// Fills a menu with the columns to show or hide (of one band, or of all with -1).
    virtual void MenuColumnas(QMenu& menu, int soloBanda) = 0;
    virtual void MenuEncabezado(int columna, const QPoint& global) = 0;
    virtual void SetPanelBusquedaVisible(bool visible) = 0;
    /// The find panel's text changed to `texto`.
    virtual void TextoBusquedaCambiado(const QString& texto) = 0;

protected:
    ~IGridAnfitrion() = default;
};

#pragma once
// The selection bookkeeping of the main window's company grid: how many companies are selected
// and the text that says so, the list of their rowids, the current company, and the current
// company kept across a new reading of the companies.
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TdmBase;
class TGridBandas;

class TSeleccionEmpresas {
public:
    /// The selection of `AGrid`, which shows the companies of `ADatos`.
    TSeleccionEmpresas(TdmBase& ADatos, TGridBandas& AGrid);

    /// The selected companies of the grid (group rows are never companies).
    int Seleccionados() const;
    /// "No hay empresas seleccionadas", "Una empresa seleccionada" or "%s empresas
    /// seleccionadas" (the count with the user's thousands separator).
    static QString SeleccionadosTexto(int ACuenta);
    QString SeleccionadosTexto() const { return SeleccionadosTexto(Seleccionados()); }
    /// The rowids of the selected companies in selection order, one per line followed by ", "
    /// (the last without it), then a line ")"; every line ends with CR LF.
    QString ListaSeleccionados() const;

    /// The rowids of the selected companies, in selection order.
    std::vector<int64_t> RowidsSeleccionados() const;
    /// The data-set rows of the selected companies, in the grid's order.
    std::vector<int> FilasSeleccionadas() const;
    /// The rowid of the current company; false when the current row is no company.
    bool RowidActual(int64_t& ARowid) const;
    /// The data-set row of the current company, -1 when none.
    int FilaActual() const;
    /// Makes the company current and adds it to the selection.
    void SeleccionarEmpresa(int64_t ARowid);
    /// Adds the current row to the selection.
    void SeleccionarActual();

    /// Reads the companies again (only the company `ARowid` when given, after an edit outside
    /// the data set) keeping the current company; the grid keeps the selection by rowid.
    void RefrescarEmpresas(std::optional<int64_t> ARowid);
    /// Reads again only the companies `ARowids` after a change made to them alone (updated or
    /// deleted), keeping the current company; the grid keeps the selection by rowid.
    void ReleerEmpresas(std::span<const int64_t> ARowids);

private:
    /// Makes a company current without changing the selection.
    bool IrAFilaSinSeleccionar(int AFila);
    void GuardarSeleccion();
    void RestaurarSeleccion();

    TdmBase& FDatos;
    TGridBandas& FGrid;
    // The current company, kept across a refresh of the companies.
    int64_t FID = 0;
};

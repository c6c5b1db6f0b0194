#pragma once
// What the command units of the main window (databases, companies, mail) ask of the window. The
// commands hold the data module (whose environment does their outside effects) and this
// interface; the window implements it over its ribbon, backstage view, grid and status bar.
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QWidget;
class TDatosBase;
class TMapaCorreos;
class TPersonaSeleccionados;
struct TEntorno;

class IVentanaComandos {
public:
    virtual ~IVentanaComandos() = default;

    /// The window the companion library's dialogs and the file dialog belong to.
    virtual QWidget* Ventana() = 0;
    /// The window's caption (the title of its warnings).
    virtual QString Titulo() const = 0;

    // ---- database state
    /// Closes the backstage view.
    virtual void CerrarBackstage() = 0;
    /// The commands and pages that need an open database (and a selected company) follow it;
    /// without one the status bar says so.
    virtual void EstadoBase(bool AAbierta) = 0;
    /// Refreshes the captions, the panels, the table layout and the command states.
    virtual void ActualizarGUI() = 0;
    /// Shows the open database, or that none is open, in the caption, the ribbon and the status
    /// bar (its title, its company count, the selection and the filtered count).
    virtual void MostrarBase() = 0;
    /// The new-database dialog; true with the chosen identity in `ABase` when accepted. The
    /// backstage view is closed either way.
    virtual bool PedirBaseNueva(TDatosBase& ABase) = 0;

    // ---- the companies of the grid
    /// The rowids of the selected companies, in selection order.
    virtual std::vector<int64_t> RowidsSeleccionados() const = 0;
    /// The data-set rows of the selected companies, in the grid's order.
    virtual std::vector<int> FilasSeleccionadas() const = 0;
    virtual int Seleccionados() const = 0;
    /// The rowid of the current company; false when the current row is no company.
    virtual bool RowidActual(int64_t& ARowid) const = 0;
    /// The data-set row of the current company, -1 when none.
    virtual int FilaActual() const = 0;
    /// Reads the companies again (only `ARowid` when given), keeping the current company and the
    /// selected positions.
    virtual void RefrescarEmpresas(std::optional<int64_t> ARowid = std::nullopt) = 0;
    /// Reads again only the companies `ARowids` after a change made to them alone (updated or
    /// deleted), keeping the current company and the selection by rowid.
    virtual void ReleerEmpresas(std::span<const int64_t> ARowids) = 0;
    /// Makes the company current and adds it to the selection.
    virtual void SeleccionarEmpresa(int64_t ARowid) = 0;
    /// Adds the current row to the selection.
    virtual void SeleccionarActual() = 0;
    /// The moving progress bar of a command on many companies.
    virtual void ProgresoContinuo(bool AVisible) = 0;

    // ---- message editors
    /// Opens a message editor for a new campaign, not modal, with the executives and the
    /// recipients when given; returns its window, which the caller lists.
    virtual QWidget* AbrirEditorCorreo(const TPersonaSeleccionados* APersonas,
                                       const TMapaCorreos* ADestinatarios) = 0;
    /// Lists an open message editor (the window frees it when it ends).
    virtual void AgregarEditor(QWidget* AEditor) = 0;
};

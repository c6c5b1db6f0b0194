#pragma once
// The main window's commands on workbooks and addresses: "Exportar" and "Importar" of the
// backstage view and "Eliminar correos" of the ribbon. The work itself is in src/transfer; this
// unit hands it the window's parts (grid and ribbon switched off meanwhile, the progress bar,
// the refresh).
#include "transfer/uComandosTransfer.h"

#include <functional>
#include <memory>

class IVentanaComandos;
class TdmBase;
class TMyProgress;
class TSesion;

class TComandosTransferencia {
public:
    /// `AHabilitar(false)` switches the company grid and the ribbon off, `AHabilitar(true)` on.
    TComandosTransferencia(TdmBase& ADatos, TSesion& ASesion, IVentanaComandos& AVentana,
                           TMyProgress* AProgress, std::function<void(bool)> AHabilitar);
    ~TComandosTransferencia();

    /// What the commands do outside themselves; tests replace the members.
    TServiciosTransfer& Servicios() { return FServicios; }

    /// "Exportar": the selected companies of the grid to a workbook.
    void Exportar();
    /// "Importar": the import window; the grid is refreshed when companies were written.
    void Importar();
    /// "Eliminar correos": the companion library disables addresses of the open database.
    void EliminarCorreos();

private:
    TdmBase& FDatos;
    TSesion& FSesion;
    IVentanaComandos& FVentana;
    std::unique_ptr<TProgresoBarra> FBarra;
    TServiciosTransfer FServicios;
};

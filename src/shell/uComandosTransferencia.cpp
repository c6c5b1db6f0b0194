/*
 * Connects the transfer commands to the main window: the constructor fills a services record whose
 * callbacks refresh the window, reread companies by rowid and report progress through the owned
 * bar. Each command passes the window, the data module and that record to a function of the
 * transfer unit.
 */
#include "shell/uComandosTransferencia.h"

#include "data/dBase.h"
#include "session/uSesion.h"
#include "shell/uVentanaComandos.h"

TComandosTransferencia::TComandosTransferencia(TdmBase& ADatos, TSesion& ASesion,
                                               IVentanaComandos& AVentana, TMyProgress* AProgress,
                                               std::function<void(bool)> AHabilitar)
    : FDatos(ADatos), FSesion(ASesion), FVentana(AVentana),
      FBarra(std::make_unique<TProgresoBarra>(AProgress)), FServicios(ServiciosTransfer()) {
    FServicios.habilitar = std::move(AHabilitar);
    FServicios.actualizarGUI = [this] { FVentana.ActualizarGUI(); };
    FServicios.releerEmpresas = [this](std::span<const int64_t> rowids) {
        FVentana.ReleerEmpresas(rowids);
    };
    // A pointer into FBarra, which is declared before FServicios and owned here, so it lives as
    // long as this object.
    FServicios.progreso = FBarra.get();
}

TComandosTransferencia::~TComandosTransferencia() = default;

void TComandosTransferencia::Exportar() {
    // Only the selected data rows, in the grid's order (group rows are never companies).
    const std::vector<int64_t> rowids = FVentana.RowidsSeleccionados();
    ExportarEmpresas(FVentana.Ventana(), FDatos, rowids, FServicios);
}

void TComandosTransferencia::Importar() {
    ImportarEmpresas(FVentana.Ventana(), FDatos, FSesion.Importador(), FServicios);
}

void TComandosTransferencia::EliminarCorreos() {
    ::EliminarCorreos(FVentana.Ventana(), FDatos, FServicios);
}

/*
 * Importar closes any workbook left open, prepares the mapping and installs Marcar as the hook run
 * before each record is saved; the TFin guard then undoes both, clearing the hook and closing the
 * workbook, however the dialog ends.
 */
#include "transfer/uImportador.h"

#include "data/uCamposEmpresa.h"

TImportador::TImportador(TdmBase& dm) : FImportar(std::make_unique<TdmImportar>(dm)) {}

TImportador::~TImportador() = default;

void TImportador::Marcar(TRegistroImportado& ARegistro) {
    for (int k = 1; k <= 6; ++k)
        ARegistro.Set(ce::EjecutivoEmailStatus(k), int64_t(1));
    ARegistro.Set(ce::Origen, QStringLiteral("Importado"));
}

bool TImportador::Importar(const std::function<bool(TdmImportar&)>& ADialogo) {
    struct TFin {
        TdmImportar& d;
        ~TFin() {
            d.SetAntesDeGuardar({});
            d.CerrarExcel();
        }
    };
    FImportar->CerrarExcel();
    FImportar->PrepararMapeo();
    FImportar->SetAntesDeGuardar(&TImportador::Marcar);
    TFin fin{*FImportar};
    return ADialogo(*FImportar);
}

#pragma once
// The main window's commands on workbooks and addresses, callable without the window: the export
// of the selected companies, the import, and "Eliminar correos" (the companion library disables
// e-mail addresses of the open database).
#include "common/uEntorno.h"
#include "common/uProgreso.h"
#include "data/uGral.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

class QWidget;
class TdmBase;
class TdmImportar;
class TImportador;
class TMyProgress;

/// What the commands need of the window that runs them; the import window is the real one
/// unless a test gives another. The desktop (the export's save dialog, opening the written
/// workbook) and the companion library's calls (the chooser of executives, the command that
/// disables addresses) are the data module's environment's.
struct TServiciosTransfer {
    /// The import window over the import; true when it wrote companies.
    std::function<bool(QWidget* ventana, TdmImportar& importar)> dialogoImportar;
    /// Disables (false) and enables again (true) the company grid and the ribbon.
    std::function<void(bool habilitado)> habilitar;
    /// Refreshes the main window after the companies were read again.
    std::function<void()> actualizarGUI;
    /// Reads again only the companies given, after a change made to them alone, with the rows
    /// the window shows of them; when empty, only the data set reads them.
    std::function<void(std::span<const int64_t> rowids)> releerEmpresas;
    /// The main window's progress indicator (not owned; may be null).
    IProgreso* progreso = nullptr;
};

/// The real import window; habilitar, actualizarGUI, releerEmpresas and progreso are left for
/// the caller.
TServiciosTransfer ServiciosTransfer();

/// The export's save dialog, as the environment's desktop is asked for it.
TDialogoArchivo DialogoExportar();

/// "Exportar": `ARowids` are the selected data rows of the grid in grid order. With none, the
/// error box "Seleccione las empresas a exportar". True when a workbook was written (and opened).
bool ExportarEmpresas(QWidget* AVentana, TdmBase& ADm, std::span<const int64_t> ARowids,
                      const TServiciosTransfer& AServicios);

/// "Importar": runs the import window; when companies were written, the data set is read again
/// and the window refreshed. True then.
bool ImportarEmpresas(QWidget* AVentana, TdmBase& ADm, TImportador& AImportador,
                      const TServiciosTransfer& AServicios);

/// "Eliminar correos": the companion library on the open database; when it changed addresses,
/// the companies whose e-mail statuses changed are read again (every company, and the window
/// refreshed, when companies came or left meanwhile, the data set was still being read, or the
/// statuses could not be compared) and "Los correos han sido deshabilitados" shown. True then.
bool EliminarCorreos(QWidget* AVentana, TdmBase& ADm, const TServiciosTransfer& AServicios);

/// The main window's progress indicator seen as the progress of a long step.
class TProgresoBarra : public IProgreso {
public:
    explicit TProgresoBarra(TMyProgress* AProgress) : FProgress(AProgress) {}
    void Mostrar(const QString& titulo, int64_t total) override;
    void Avance(int64_t hecho) override;
    void Ocultar() override;

private:
    TMyProgress* FProgress;
};

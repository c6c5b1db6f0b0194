/*
 * Follows a background reading of the company table through the data module's signals and a 100 ms
 * timer. EmpresasAbiertas calls Vigilar, which starts or stops watching only when CargandoEmpresas
 * changes against FVigilando. While it watches, each tick of Actualizar moves the bar to the rows
 * read and refreshes the status-bar total only when the counted total changes. The first tick
 * after the reading ends hands back to Vigilar, which hides the bar and gives it back its
 * accessible name.
 */
#include "shell/uCargaEmpresas.h"

#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "widgets/uMyProgress.h"

#include <QProgressBar>

TVigiaCargaEmpresas::TVigiaCargaEmpresas(TdmMain& ADatos, TMyProgress* AProgreso,
                                         std::function<void()> AMostrarTotal,
                                         std::function<void(const QString&)> AError,
                                         QObject* AOwner)
    : QObject(AOwner), FDatos(ADatos), FPantalla(ADatos.Entorno()), FProgreso(AProgreso),
      FMostrarTotal(std::move(AMostrarTotal)) {
    FPantalla.SetProcesarMensajes(false);
    FReloj.setInterval(100);
    connect(&FReloj, &QTimer::timeout, this, [this] { Actualizar(); });
    // Each reading of the companies: the first rows (a reading may go on in the background),
    // and again when the rest has arrived.
    connect(&FDatos, &TdmBase::EmpresasAbiertas, this, [this] { Vigilar(); });
    connect(&FDatos, &TdmBase::CargaEmpresasFallida, this,
            [AError = std::move(AError)](const QString& AMensaje) { AError(AMensaje); });
}

void TVigiaCargaEmpresas::Vigilar() {
    const bool cargando = FDatos.CargandoEmpresas();
    if (cargando && !FVigilando) {
        FVigilando = true;
        // -1 is never a counted total, so the first total seen, even 0, is shown and replaces the
        // marquee.
        FTotalMostrado = -1;
        if (FProgreso) {
            // The bar says what it measures to assistive technology while the reading lasts.
            if (QProgressBar* barra = FProgreso->Progress()) {
                FNombreBarra = barra->accessibleName();
                barra->setAccessibleName(QStringLiteral("Cargando empresas"));
            }
            FProgreso->Marquee(true);
            FProgreso->Show();
        }
        FReloj.start();
    } else if (!cargando && FVigilando) {
        FVigilando = false;
        FReloj.stop();
        if (FProgreso) {
            FProgreso->Hide();
            FProgreso->Marquee(false);
            FProgreso->SetPosicion(0);
            if (QProgressBar* barra = FProgreso->Progress())
                barra->setAccessibleName(FNombreBarra);
        }
    }
    // Called on every signal, so the status bar follows each reading even when watching neither
    // starts nor stops.
    FMostrarTotal();
}

void TVigiaCargaEmpresas::Actualizar() {
    if (!FDatos.CargandoEmpresas()) {
        Vigilar();
        return;
    }
    const TTablaEmpresas& t = FDatos.fdqEmpresas();
    const int total = t.Total();
    // While the total is negative, the bar stays a marquee and neither the total nor the position
    // changes.
    if (total < 0)
        return;
    if (total != FTotalMostrado) {
        FTotalMostrado = total;
        FMostrarTotal();
        if (FProgreso) {
            FProgreso->Marquee(false);
            FProgreso->SetTotal(total);
        }
    }
    if (FProgreso)
        FProgreso->SetPosicion(t.FilasLeidas());
}

void TVigiaCargaEmpresas::Esperar() {
    if (!FDatos.CargandoEmpresas())
        return;
    TCursorOcupado cursor(FPantalla);
    FDatos.TerminarCargaEmpresas();
}

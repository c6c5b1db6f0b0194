#include "transfer/uComandosTransfer.h"

#include "common/uDLL.h"
#include "common/uFormato.h"
#include "common/uMyMessage.h"
#include "data/dBase.h"
#include "data/uSeleccionPersonas.h"
#include "transfer/fImportar.h"
#include "transfer/uExportar.h"
#include "transfer/uImportador.h"
#include "widgets/uEscritorio.h"
#include "widgets/uMyProgress.h"

#include <QFileInfo>

TDialogoArchivo DialogoExportar() {
    TDialogoArchivo d;
    d.objeto = QStringLiteral("fsdExportar");
    d.guardar = true;
    d.titulo = QString::fromUtf8("Exportar a Microsoft Excel");
    d.filtro = QString::fromUtf8("Libro de Microsoft Excel (*.xlsx)");
    d.extension = QStringLiteral("xlsx");
    return d;
}

TServiciosTransfer ServiciosTransfer() {
    TServiciosTransfer s;
    s.dialogoImportar = [](QWidget* v, TdmImportar& d) { return TfrmImportar::Ejecutar(v, d); };
    return s;
}

bool ExportarEmpresas(QWidget* AVentana, TdmBase& ADm, std::span<const int64_t> ARowids,
                      const TServiciosTransfer& AServicios) {
    if (ARowids.empty()) {
        ADm.msg.ShowMsgError(QString::fromUtf8("Seleccione las empresas a exportar"));
        return false;
    }
    struct TRestaurar {
        const TServiciosTransfer& s;
        ~TRestaurar() {
            if (s.progreso)
                s.progreso->Ocultar();
            if (s.habilitar)
                s.habilitar(true);
        }
    };
    TPersonaSeleccionados personas;
    if (AServicios.habilitar)
        AServicios.habilitar(false);
    TRestaurar restaurar{AServicios};
    if (AServicios.progreso)
        AServicios.progreso->Mostrar(QString::fromUtf8("Exportar registros"), 0);

    if (!SeleccionarPersonas(ADm.Entorno(), AVentana, 2, personas))
        return false;
    const QString archivo = escritorio::ElegirArchivo(ADm.Entorno(), AVentana, DialogoExportar());
    if (archivo.isEmpty())
        return false;
    // The save dialog asked about the name the user gave; when the workbook goes under another
    // name (".xlsx" in place of ".xls"), the file it will really replace is asked about here.
    const QString destino = TExportador::ArchivoFinal(archivo);
    if (destino != archivo && QFileInfo::exists(destino) &&
        ADm.msg.ShowMsg(QString::fromUtf8("El libro se guarda como \"%1\", y ese archivo ya "
                                          "existe en \"%2\". ¿Desea reemplazarlo?")
                            .arg(QFileInfo(destino).fileName(), QFileInfo(destino).absolutePath()),
                        QString::fromUtf8("Exportar a Microsoft Excel"), mb::Confirm) != mb::IdYes)
        return false;
    TExportador frmExportar(ADm.Entorno(), AServicios.progreso);
    frmExportar.SetFileName(archivo);
    frmExportar.SetTotal(int(ARowids.size()));
    frmExportar.SetPersonas(personas);
    if (frmExportar.Exportar(ADm.fdqEmpresas(), ARowids)) {
        // Its result does not matter.
        escritorio::AbrirArchivo(ADm.Entorno(), frmExportar.FileName());
        return true;
    }
    ADm.msg.ShowMsgError(QString::fromUtf8("Ocurrió un problema al exportar: %s%s"),
                         TValores{QStringLiteral("\r\n"), frmExportar.UltimoError()});
    return false;
}

bool ImportarEmpresas(QWidget* AVentana, TdmBase& ADm, TImportador& AImportador,
                      const TServiciosTransfer& AServicios) {
    const bool r = AImportador.Importar(
        [&](TdmImportar& d) { return AServicios.dialogoImportar(AVentana, d); });
    if (r) {
        ADm.AbrirEmpresas(true);
        if (AServicios.actualizarGUI)
            AServicios.actualizarGUI();
    }
    return r;
}

bool EliminarCorreos(QWidget* AVentana, TdmBase& ADm, const TServiciosTransfer& AServicios) {
    // A change another program made before the library's is not the library's: every company
    // is read again then.
    const bool fuera = ADm.EmpresasCambiadasFuera();
    // The library gets the database that is actually open.
    if (!CambiarEmailStatus(ADm.Entorno(), AVentana, ADm.RutaBaseActiva(), QString()))
        return false;
    // The library answers only whether some address was disabled, not in which companies: the
    // statuses held are compared with the database's, and only the companies that differ are
    // read again. When that cannot tell, every company is.
    bool releidas = false;
    if (const auto cambiadas = fuera ? std::nullopt : ADm.EmpresasConEstadoCorreoCambiado()) {
        try {
            if (!cambiadas->empty()) {
                if (AServicios.releerEmpresas)
                    AServicios.releerEmpresas(*cambiadas);
                else
                    ADm.ReleerEmpresas(*cambiadas);
            }
            releidas = true;
        } catch (const std::exception&) {
            // The full reading below says what is wrong, if something still is.
        }
    }
    if (!releidas) {
        ADm.AbrirEmpresas(true);
        if (AServicios.actualizarGUI)
            AServicios.actualizarGUI();
    }
    ADm.msg.ShowMsg(QString::fromUtf8("Los correos han sido deshabilitados"),
                    QString::fromUtf8("Eliminar correos"), mb::Information);
    return true;
}

void TProgresoBarra::Mostrar(const QString&, int64_t total) {
    if (!FProgress)
        return;
    FProgress->SetTotal(int(total));
    FProgress->SetPosicion(0);
    FProgress->Show();
}

void TProgresoBarra::Avance(int64_t hecho) {
    if (FProgress)
        FProgress->SetPosicion(int(hecho));
}

void TProgresoBarra::Ocultar() {
    if (FProgress)
        FProgress->Hide();
}

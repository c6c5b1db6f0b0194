#include "shell/uComandosBase.h"

#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "shell/uVentanaComandos.h"
#include "widgets/uEscritorio.h"

TComandosBase::TComandosBase(TdmMain& ADatos, IVentanaComandos& AVentana)
    : FDatos(ADatos), FVentana(AVentana) {}

bool TComandosBase::Abrir() {
    TDialogoArchivo dialogo;
    dialogo.titulo = QStringLiteral("Abrir base de datos");
    dialogo.carpeta = FDatos.RutaDocumentosBase();
    dialogo.filtro = QStringLiteral("Base de datos de Tarvex (*.sdb);;Todos los archivos (*.*)");
    dialogo.extension = QStringLiteral("sdb");
    const QString archivo =
        escritorio::ElegirArchivo(FDatos.Entorno(), FVentana.Ventana(), dialogo);
    if (archivo.isEmpty())
        return false;
    return Abrir(archivo);
}

bool TComandosBase::Abrir(const QString& ABase) {
    FVentana.CerrarBackstage();
    return Preparar([&] { return FDatos.AbrirBase(ABase); }, ABase);
}

bool TComandosBase::Nueva() {
    TDatosBase base(&FDatos);
    if (!FVentana.PedirBaseNueva(base))
        return false;
    return Preparar([&] { return FDatos.CrearBase(base); }, base.RutaCompleta());
}

bool TComandosBase::Preparar(const std::function<bool()>& AAbrir, const QString& ARuta) {
    Cerrar();
    bool ok = false;
    try {
        TCursorOcupado cursor(FDatos.MyScreen);
        ok = AAbrir();
        if (ok) {
            // The company table is read (empty for a new database), so the window works on it.
            FDatos.AbrirTablas();
            FVentana.EstadoBase(true);
            FVentana.ActualizarGUI();
            FDatos.RecordarBaseReciente(ARuta);
        } else {
            Cerrar();
        }
    } catch (...) {
        // A database that cannot be read leaves the window without a database, not with its
        // commands enabled over a half-open one.
        Cerrar();
        throw;
    }
    return ok;
}

void TComandosBase::Cerrar() {
    FVentana.EstadoBase(false);
    FDatos.CerrarBase();
    // The window no longer names the closed database nor counts its companies: it looks as it
    // does at start.
    FVentana.MostrarBase();
}

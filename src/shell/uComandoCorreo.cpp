#include "shell/uComandoCorreo.h"

#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "shell/uCorreoEmpresas.h"
#include "shell/uVentanaComandos.h"

#include <QLocale>

#include <vector>

TComandoCorreo::TComandoCorreo(TdmMain& ADatos, IVentanaComandos& AVentana)
    : FDatos(ADatos), FVentana(AVentana) {}

void TComandoCorreo::Ejecutar() {
    TCursorOcupado cursor(FDatos.MyScreen);
    TServiciosVentana& servicios = FVentana.Servicios();
    QWidget* editor = nullptr;
    if (FVentana.Seleccionados() <= 0) {
        editor = servicios.abrirEditorCorreo(nullptr, nullptr);
    } else {
        TPersonaSeleccionados personas;
        if (!servicios.seleccionarPersonas(FVentana.Ventana(), 6, personas))
            return;
        TMapaCorreos destinatarios(TTipoDireccion::tdPara);
        TArrayPersona numeros;
        personas.Seleccionados(numeros);
        TResultadoDestinatarios r;
        {
            TCursorOcupado reloj(FDatos.MyScreen);
            const std::vector<int> filas = FVentana.FilasSeleccionadas();
            r = ConstruirDestinatarios(FDatos.fdqEmpresas(), filas, numeros, destinatarios);
        }
        if (r.invalidas > 0) {
            quil::quilLog().LogWarning("Enviar correo: %d direcciones no válidas omitidas",
                                       {r.invalidas});
            FDatos.msg.ShowMsg(
                r.invalidas == 1
                    ? QStringLiteral("Una dirección de correo no se agregó a los destinatarios "
                                     "porque no es válida.")
                    : QStringLiteral("%1 direcciones de correo no se agregaron a los "
                                     "destinatarios porque no son válidas.")
                          .arg(QLocale().toString(r.invalidas)),
                TituloAplicacion(), mb::Warning);
        }
        editor = servicios.abrirEditorCorreo(&personas, &destinatarios);
    }
    if (editor)
        FVentana.AgregarEditor(editor);
}

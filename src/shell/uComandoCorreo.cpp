#include "shell/uComandoCorreo.h"

#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "shell/uCorreoEmpresas.h"
#include "shell/uVentanaComandos.h"

#include <QLocale>
#include <QStringList>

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
        if (r.invalidas > 0)
            AvisarOmitidas(r);
        editor = servicios.abrirEditorCorreo(&personas, &destinatarios);
    }
    if (editor)
        FVentana.AgregarEditor(editor);
}

QString TComandoCorreo::ListaOmitidas(const TResultadoDestinatarios& AResultado) {
    QStringList lineas;
    for (const TDireccionOmitida& o : AResultado.omitidas) {
        // A line break in a stored address would split its line: it is shown as a space.
        QString correo = o.correo;
        correo.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        lineas << QStringLiteral("%1: %2").arg(
            o.empresa.isEmpty() ? QStringLiteral("(sin razón social)") : o.empresa, correo);
    }
    return lineas.join(QStringLiteral("\r\n"));
}

void TComandoCorreo::AvisarOmitidas(const TResultadoDestinatarios& AResultado) {
    const QString lista = ListaOmitidas(AResultado);
    quil::quilLog().LogWarning("Enviar correo: %d direcciones no válidas omitidas",
                               {AResultado.invalidas});
    const QString texto =
        AResultado.invalidas == 1
            ? QStringLiteral("Una dirección de correo no se agregó a los destinatarios porque no "
                             "es válida.\r\nEn los detalles está la empresa y la dirección: "
                             "corríjala en la empresa y vuelva a enviar el correo.")
            : QStringLiteral("%1 direcciones de correo no se agregaron a los destinatarios "
                             "porque no son válidas.\r\nEn los detalles están las empresas y "
                             "las direcciones: corríjalas en cada empresa y vuelva a enviar el "
                             "correo.")
                  .arg(QLocale().toString(AResultado.invalidas));
    FDatos.msg.ShowMsgDetalle(texto, lista, TituloAplicacion(), mb::Warning);
}

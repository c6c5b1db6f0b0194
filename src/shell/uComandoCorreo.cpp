/*
 * Runs the mail command through IVentanaComandos and the data module. With nothing selected, it
 * opens an empty editor. Otherwise SeleccionarPersonas asks which executives to use, and
 * ConstruirDestinatarios turns the selected rows and those executives into the To map. Invalid
 * addresses are reported by AvisarOmitidas before the editor opens with both. Any editor that
 * opens is handed to the window with AgregarEditor.
 */
#include "shell/uComandoCorreo.h"

#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "data/uSeleccionPersonas.h"
#include "logging/uquilLogAuto.h"
#include "shell/uCorreoEmpresas.h"
#include "shell/uVentanaComandos.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

TComandoCorreo::TComandoCorreo(TdmMain& ADatos, IVentanaComandos& AVentana)
    : FDatos(ADatos), FVentana(AVentana) {}

void TComandoCorreo::Ejecutar() {
    TCursorOcupado cursor(FDatos.MyScreen);
    QWidget* editor = nullptr;
    if (FVentana.Seleccionados() <= 0) {
        editor = FVentana.AbrirEditorCorreo(nullptr, nullptr);
    } else {
        TPersonaSeleccionados personas;
        // When the choice returns false, the command ends and no editor opens.
        if (!SeleccionarPersonas(FDatos.Entorno(), FVentana.Ventana(), 6, personas))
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
        // Only the count of invalid addresses decides whether the warning appears; the omitted
        // list is what it names.
        if (r.invalidas > 0)
            AvisarOmitidas(r);
        editor = FVentana.AbrirEditorCorreo(&personas, &destinatarios);
    }
    if (editor)
        FVentana.AgregarEditor(editor);
}

QString TComandoCorreo::ListaOmitidas(const TResultadoDestinatarios& AResultado, int AMaximo) {
    // A negative AMaximo means no limit; otherwise the list's size caps it, e.g. 250 left out with
    // AMaximo 100 gives 100 lines.
    const size_t cuantas = AMaximo < 0 ? AResultado.omitidas.size()
                                       : std::min(AResultado.omitidas.size(), size_t(AMaximo));
    QStringList lineas;
    lineas.reserve(qsizetype(cuantas));
    for (size_t i = 0; i < cuantas; ++i) {
        const TDireccionOmitida& o = AResultado.omitidas[i];
        // A line break in a stored address would split its line: it is shown as a space.
        QString correo = o.correo;
        correo.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        // One pass over the pattern: a "%2" in a company name stays as it is.
        lineas << QStringLiteral("%1 (ID %2): %3")
                      .arg(o.empresa.isEmpty() ? QStringLiteral("(sin razón social)") : o.empresa,
                           QString::number(o.rowid), correo);
    }
    // Lines are joined with CR LF, the same breaks the warning texts use.
    return lineas.join(QStringLiteral("\r\n"));
}

void TComandoCorreo::AvisarOmitidas(const TResultadoDestinatarios& AResultado) {
    const int total = AResultado.invalidas;
    // The whole list goes to the log, so that every address left out can be found there
    // however many there are.
    quil::quilLog().LogWarning("Enviar correo: %d direcciones no válidas omitidas:\r\n%s",
                               {total, ListaOmitidas(AResultado).toStdString()});
    const quil::TquilLogToDisk* disco = quil::quilLogDiskWriter();
    const QString registro = disco ? QString::fromStdString(disco->LogFileName()) : QString();
    // Without a log file the details hold every address.
    const bool cortada = total > kOmitidasEnAviso && !registro.isEmpty();
    QString detalle = ListaOmitidas(AResultado, cortada ? kOmitidasEnAviso : -1);
    QString texto;
    // A single address gets its own wording; it is never cut, since one is below kOmitidasEnAviso.
    if (total == 1) {
        texto = QStringLiteral("Una dirección de correo no se agregó a los destinatarios porque no "
                               "es válida.\r\nEn los detalles está la empresa y la dirección: "
                               "corríjala en la empresa y vuelva a enviar el correo.");
    } else if (!cortada) {
        texto = QStringLiteral("%1 direcciones de correo no se agregaron a los destinatarios "
                               "porque no son válidas.\r\nEn los detalles están las empresas y "
                               "las direcciones: corríjalas en cada empresa y vuelva a enviar el "
                               "correo.")
                    .arg(QLocale().toString(total));
    } else {
        // resto counts the addresses kept out of the details, the 50 of the example above.
        const QString resto = QLocale().toString(total - kOmitidasEnAviso);
        texto = QStringLiteral("%1 direcciones de correo no se agregaron a los destinatarios "
                               "porque no son válidas.\r\nEn los detalles están las primeras %2 "
                               "con su empresa; todas están en el registro del programa:\r\n%3"
                               "\r\nCorríjalas en cada empresa y vuelva a enviar el correo.")
                    .arg(QLocale().toString(total), QLocale().toString(kOmitidasEnAviso), registro);
        detalle +=
            QStringLiteral("\r\n… y %1 más, en el registro del programa: %2").arg(resto, registro);
    }
    // The warning is captioned with the application title, not the window's.
    FDatos.msg.ShowMsgDetalle(texto, detalle, TituloAplicacion(), mb::Warning);
}

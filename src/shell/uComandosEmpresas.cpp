#include "shell/uComandosEmpresas.h"

#include "common/uDLL.h"
#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "shell/uVentanaComandos.h"
#include "widgets/uEscritorio.h"

#include <algorithm>
#include <limits>
#include <vector>

TComandosEmpresas::TComandosEmpresas(TdmMain& ADatos, IVentanaComandos& AVentana)
    : FDatos(ADatos), FVentana(AVentana) {}

void TComandosEmpresas::Agregar() {
    // No company has rowid 0: the editor adds one.
    int32_t id = 0;
    const bool fuera = FDatos.EmpresasCambiadasFuera();
    if (!EditarEmpresa(FDatos.Entorno(), FVentana.Ventana(), FDatos.RutaBaseActiva(),
                       QString(QLatin1String("")), id))
        return;
    Refrescar(id, fuera);
    FVentana.ActualizarGUI();
    FVentana.SeleccionarEmpresa(id);
}

void TComandosEmpresas::Editar() {
    // Only a company can be edited: a group row (or no row) is none.
    int64_t rowid = 0;
    if (!FVentana.RowidActual(rowid))
        return;
    if (rowid < 1 || rowid > std::numeric_limits<int32_t>::max()) {
        FDatos.msg.ShowMsgError(
            QStringLiteral("La empresa %1 no se puede editar: su identificador es demasiado "
                           "grande para el editor de empresas.")
                .arg(rowid));
        return;
    }
    int32_t id = int32_t(rowid);
    // What another program changed before the editor opened is not the editor's change.
    const bool fuera = FDatos.EmpresasCambiadasFuera();
    if (!FDatos.EmpresaExiste(rowid)) {
        // Another program deleted it: the editor would open empty and could not save. The grid
        // drops it first, then the user is told.
        Refrescar(rowid, fuera);
        FVentana.ActualizarGUI();
        FDatos.msg.ShowMsg(QStringLiteral("La empresa ya no existe en la base de datos; tal vez "
                                          "otro programa la eliminó."),
                           FVentana.Titulo(), mb::Warning);
        return;
    }
    if (!EditarEmpresa(FDatos.Entorno(), FVentana.Ventana(), FDatos.RutaBaseActiva(),
                       QString(QLatin1String("")), id))
        return;
    Refrescar(rowid, fuera);
    FVentana.ActualizarGUI();
    // The edited company joins the selection; when the edit took it out of the view (a find
    // text, a filter), the company now current is another one and is left as it was.
    int64_t actual = 0;
    if (FVentana.RowidActual(actual) && actual == rowid)
        FVentana.SeleccionarActual();
}

void TComandosEmpresas::Eliminar() {
    try {
        if (FDatos.msg.ShowMsg(QStringLiteral("¿Estas seguro de eliminar los registros?\r\nNo "
                                              "podra recuperar las empresas"),
                               QStringLiteral("Eliminar empresas"), mb::Confirm) == mb::IdYes) {
            TCursorOcupado cursor(FDatos.MyScreen);
            const std::vector<int64_t> rowids = FVentana.RowidsSeleccionados();
            const bool fuera = FDatos.EmpresasCambiadasFuera();
            try {
                FDatos.Empresas().Eliminar(rowids);
            } catch (...) {
                // The deletions made before the failure stay: those companies leave the grid.
                Releer(rowids, fuera);
                throw;
            }
            Releer(rowids, fuera);
        }
        FVentana.ActualizarGUI();
    } catch (const std::exception& e) {
        FDatos.msg.ShowExcepcion(e, QStringLiteral("Ocurrió un problema al eliminar empresas"));
    }
}

QUrl TComandosEmpresas::DireccionWhatsApp(QString ANumero) {
    ANumero.remove(QLatin1Char('-'));
    ANumero.remove(QLatin1Char(' '));
    // The number is one path segment: a "/", "?" or "#" in it cannot change the address.
    return QUrl::fromEncoded(QByteArrayLiteral("https://wa.me/") +
                                 QUrl::toPercentEncoding(ANumero, QByteArrayLiteral("+")),
                             QUrl::StrictMode);
}

void TComandosEmpresas::WhatsApp() {
    const int fila = FVentana.FilaActual();
    if (fila < 0)
        return;
    const QString numero = FDatos.fdqEmpresas().Texto(fila, ce::Whatsapp);
    if (numero.isEmpty()) {
        FDatos.msg.ShowMsg(QStringLiteral("El contacto no tiene un número de celular asignado"),
                           FVentana.Titulo(), mb::Warning);
        return;
    }
    escritorio::AbrirUrl(FDatos.Entorno(), DireccionWhatsApp(numero));
}

void TComandosEmpresas::CambiarSeleccion(
    const std::function<bool(std::span<const int64_t>)>& ACambio) {
    TCursorOcupado cursor(FDatos.MyScreen);
    struct TBarra {
        IVentanaComandos& v;
        explicit TBarra(IVentanaComandos& AVentana) : v(AVentana) { v.ProgresoContinuo(true); }
        ~TBarra() { v.ProgresoContinuo(false); }
    } barra(FVentana);
    const std::vector<int64_t> rowids = FVentana.RowidsSeleccionados();
    const bool fuera = FDatos.EmpresasCambiadasFuera();
    if (ACambio(rowids) || fuera)
        Releer(rowids, fuera);
}

void TComandosEmpresas::Refrescar(int64_t ARowid, bool ACambiadaFuera) {
    if (ACambiadaFuera)
        FVentana.RefrescarEmpresas();
    else
        FVentana.RefrescarEmpresas(ARowid);
}

void TComandosEmpresas::Releer(std::span<const int64_t> ARowids, bool ACambiadaFuera) {
    // Another program changed the database meanwhile: what it changed is not known, so every
    // company is read again.
    if (ACambiadaFuera)
        FVentana.RefrescarEmpresas();
    else
        FVentana.ReleerEmpresas(ARowids);
}

void TComandosEmpresas::Calificar(int ACalificacion) {
    const int valor = std::clamp(ACalificacion, 0, 5);
    CambiarSeleccion([this, valor](std::span<const int64_t> rowids) {
        return FDatos.Empresas().CalificarEmpresas(rowids, valor);
    });
}

void TComandosEmpresas::QuitarCalificacion() {
    CambiarSeleccion([this](std::span<const int64_t> rowids) {
        return FDatos.Empresas().CalificarEmpresas(rowids, 0);
    });
}

void TComandosEmpresas::Colorear(const QString& AColor) {
    CambiarSeleccion([this, &AColor](std::span<const int64_t> rowids) {
        return FDatos.Empresas().CambiarColor(AColor, rowids);
    });
}

/*
 * Turns a flag word into a TCajaMensaje and hands it to a presenter: the environment's, or a
 * console one that prints to standard error and answers with the default button. Every ShowMsg
 * variant ends in ShowMsg or ShowMsgDetalle. The error variants add the application title and
 * mb::Error, and the ones given values run Formato first, so a mismatched format raises
 * EFormatoError before any box is shown.
 */
#include "common/uMyMessage.h"

#include "common/uEntorno.h"

#include "platform/uTexto.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Never waits for input, so a run without a presenter gets each box's default answer.
class TPresentadorConsola : public IPresentadorMensajes {
public:
    int Mostrar(const TCajaMensaje& caja) override {
        std::fprintf(stderr, "[%s] %s\n", caja.titulo.toLocal8Bit().constData(),
                     caja.texto.toLocal8Bit().constData());
        if (!caja.detalle.isEmpty())
            std::fprintf(stderr, "%s\n", caja.detalle.toLocal8Bit().constData());
        return caja.predeterminado;
    }
};

TPresentadorConsola gConsola;

} // namespace

// OK, Yes, Continue, All and YesToAll count as positive; every other value, Cancel and No among
// them, counts as negative.
bool EsRespuestaPositiva(int r) {
    return r == mb::IdOk || r == mb::IdYes || r == mb::IdContinue || r == mb::IdAll ||
           r == mb::IdYesToAll;
}

TCajaMensaje DecodificarCaja(const QString& texto, const QString& titulo, int flags) {
    TCajaMensaje c;
    c.texto = texto;
    c.titulo = titulo;
    c.flags = flags;
    // The low four bits pick the buttons, the next four the icon and the next four the default
    // button. Unknown values fall back to a single OK button and no icon.
    switch (flags & 0xF) {
    case mb::OkCancel:
        c.botones = {mb::IdOk, mb::IdCancel};
        c.escape = mb::IdCancel;
        break;
    case mb::AbortRetryIgnore:
        c.botones = {mb::IdAbort, mb::IdRetry, mb::IdIgnore};
        c.escape = mb::IdIgnore;
        break;
    case mb::YesNoCancel:
        c.botones = {mb::IdYes, mb::IdNo, mb::IdCancel};
        c.escape = mb::IdCancel;
        break;
    case mb::YesNo:
        c.botones = {mb::IdYes, mb::IdNo};
        c.escape = mb::IdNo;
        break;
    case mb::RetryCancel:
        c.botones = {mb::IdRetry, mb::IdCancel};
        c.escape = mb::IdCancel;
        break;
    case mb::CancelTryContinue:
        c.botones = {mb::IdCancel, mb::IdTryAgain, mb::IdContinue};
        c.escape = mb::IdCancel;
        break;
    default:
        c.botones = {mb::IdOk};
        c.escape = mb::IdOk;
        break;
    }
    switch (flags & 0xF0) {
    case mb::IconError:
        c.icono = TIconoMensaje::Error;
        break;
    case mb::IconQuestion:
        c.icono = TIconoMensaje::Pregunta;
        break;
    case mb::IconWarning:
        c.icono = TIconoMensaje::Advertencia;
        break;
    case mb::IconInformation:
        c.icono = TIconoMensaje::Informacion;
        break;
    default:
        c.icono = TIconoMensaje::Ninguno;
        break;
    }
    // Example: YesNo with 0x100 set gives index 1, so the default is IdNo; an index of 2 or more
    // is past the two buttons and falls back to IdYes.
    const size_t def = size_t((flags & 0xF00) >> 8);
    c.predeterminado = def < c.botones.size() ? c.botones[def] : c.botones.front();
    return c;
}

// Records every box and answers with the queued replies in order; once they run out, each box gets
// its default button.
int TPresentadorGuion::Mostrar(const TCajaMensaje& caja) {
    FCajas.push_back(caja);
    if (FRespuestas.empty())
        return caja.predeterminado;
    const int r = FRespuestas.front();
    FRespuestas.pop_front();
    return r;
}

// Empty when neither name is set.
QString TituloAplicacion() {
    QString t = QGuiApplication::applicationDisplayName();
    if (t.isEmpty())
        t = QCoreApplication::applicationName();
    return t;
}

IPresentadorMensajes& TMyMessage::Presentador() const {
    if (FEntorno->Presentador)
        return *FEntorno->Presentador;
    return gConsola;
}

int TMyMessage::ShowMsg(const QString& AMsg, const QString& ACaption, int ABotones) const {
    return Presentador().Mostrar(DecodificarCaja(AMsg, ACaption, ABotones));
}

int TMyMessage::ShowMsgDetalle(const QString& AMsg, const QString& ADetalle,
                               const QString& ACaption, int ABotones) const {
    TCajaMensaje caja = DecodificarCaja(AMsg, ACaption, ABotones);
    caja.detalle = ADetalle;
    return Presentador().Mostrar(caja);
}

void TMyMessage::ShowMsgError(const QString& AMsg) const {
    ShowMsg(AMsg, TituloAplicacion(), mb::Error);
}

void TMyMessage::ShowMsgError(const QString& AMsg, const QString& ACaption) const {
    ShowMsg(AMsg, ACaption, mb::Error);
}

void TMyMessage::ShowMsgError(const QString& AMsg, const TValores& AValores) const {
    ShowMsg(Formato(AMsg, AValores), TituloAplicacion(), mb::Error);
}

void TMyMessage::ShowMsgError(const QString& AMsg, const QString& ACaption,
                              const TValores& AValores) const {
    ShowMsg(Formato(AMsg, AValores), ACaption, mb::Error);
}

// The user's message, a blank line, what() quoted and passed through DecodificarTexto, then the
// exception's class name, with CR LF line breaks.
QString TMyMessage::TextoExcepcion(const std::exception& E, const QString& sMensaje) {
    return sMensaje + QStringLiteral("\r\n\r\nMensaje de error (sistema): \"") +
           DecodificarTexto(std::string_view(E.what())) + QStringLiteral("\"\r\nClase: ") +
           QString::fromStdString(ClassNameOf(E));
}

void TMyMessage::ShowExcepcion(const std::exception& E, const QString& sMensaje) const {
    ShowMsg(TextoExcepcion(E, sMensaje), TituloAplicacion(), mb::Error);
}

void TMyMessage::ShowExcepcion(const std::exception& E, const QString& sMensaje,
                               const TValores& AValores) const {
    ShowMsg(TextoExcepcion(E, Formato(sMensaje, AValores)), TituloAplicacion(), mb::Error);
}

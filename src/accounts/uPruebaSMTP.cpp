#include "accounts/uPruebaSMTP.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>

void EjecutarEnSegundoPlano(const std::function<void()>& AFuncion, bool APermitirEntrada) {
    if (!QCoreApplication::instance()) {
        AFuncion();
        return;
    }
    std::unique_ptr<QThread> hilo(QThread::create(AFuncion));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit,
                     Qt::QueuedConnection);
    hilo->start();
    espera.exec(APermitirEntrada ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    hilo->wait();
}

TSMTPPrueba::TSMTPPrueba(const smtp::TAjustes& AAjustes) : FAjustes(AAjustes) {}

void TSMTPPrueba::Configurar(const TCuenta& ACuenta) {
    FServidor = smtp::TServidor{};
    FServidor.Autenticacion = ACuenta.Autenticacion;
    FServidor.Servidor = ACuenta.Servidor;
    FServidor.Puerto = ACuenta.Puerto;
    if (ACuenta.Autenticacion) {
        FServidor.Clave = ACuenta.Clave;
        FServidor.Usuario = ACuenta.Usuario;
    }
    FServidor.Modo = smtp::TModoTLS(int(ACuenta.UseTLS));
    FServidor.Version = int(ACuenta.Encriptacion);
}

bool TSMTPPrueba::Conectar() {
    FLastMsgError.clear();
    FResultado = smtp::TResultado{};
    if (FServidorSupuesto && FServidor.Autenticacion) {
        if (FServidor.Modo == smtp::TModoTLS::Ninguno) {
            FLastMsgError =
                QStringLiteral(
                    "Por seguridad no se envía la contraseña sin cifrar a un servidor supuesto "
                    "(%1, "
                    "puerto %2); si su servidor lo requiere, configure la cuenta manualmente.")
                    .arg(FServidor.Servidor)
                    .arg(FServidor.Puerto);
            FResultado.Fase = smtp::TFase::Configuracion;
            FResultado.Error = FLastMsgError;
            return false;
        }
        // STARTTLS when offered would log in without encryption when it is not: here the
        // server must offer it.
        if (FServidor.Modo == smtp::TModoTLS::Explicito)
            FServidor.Modo = smtp::TModoTLS::Requerido;
    }
    FConectado = true;
    return true;
}

bool TSMTPPrueba::EnviarPrueba(const TCuenta& ACuenta) {
    smtp::TMensaje m;
    m.NombreRemitente = ACuenta.Nombre;
    m.Remitente = ACuenta.CorreoElectronico;
    m.Para = QStringList{ACuenta.CorreoElectronico};
    m.Asunto = QString::fromUtf8(kAsuntoPrueba);
    m.Cuerpo = QString::fromUtf8(kCuerpoPrueba);
    FLastMsgError.clear();
    const smtp::TServidor servidor = FServidor;
    const smtp::TAjustes ajustes = FAjustes;
    smtp::TResultado r;
    EjecutarEnSegundoPlano([&] { r = smtp::Enviar(servidor, m, ajustes); }, FPermitirEntrada);
    FResultado = r;
    if (!r.Ok) {
        FLastMsgError = r.Error;
        if (FServidorSupuesto && r.SinSTARTTLS)
            FLastMsgError += QStringLiteral(" Por seguridad no se envía la contraseña sin cifrar.");
    }
    return r.Ok;
}

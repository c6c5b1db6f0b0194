/*
 * Runs an account's test send. Configurar copies the account into a transport server description,
 * and Conectar refuses or tightens set-ups that would send the password unencrypted to a guessed
 * server. EnviarPrueba then sends the test message on a worker thread through
 * EjecutarEnSegundoPlano, while the window keeps painting. The result and error text stay in the
 * object for the caller to read.
 */
#include "accounts/uPruebaSMTP.h"

#include "platform/uEjecutor.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>
#include <system_error>

void EjecutarEnSegundoPlano(const std::function<void()>& AFuncion, bool APermitirEntrada,
                            TEjecutor* AEjecutor) {
    // Without an application object there is no event loop to wait in, so the function runs on the
    // calling thread.
    if (!QCoreApplication::instance()) {
        AFuncion();
        return;
    }
    TEjecutor& ejecutor = AEjecutor ? *AEjecutor : TEjecutor::Predeterminado();
    QEventLoop espera;
    std::unique_ptr<TEjecutor::TTrabajo> trabajo;
    try {
        // TAviso's destructor queues the quit even when AFuncion throws, so the exec below always
        // returns. Because the quit is queued, a job that ends before exec starts still stops the
        // loop once it runs.
        trabajo = ejecutor.Lanzar(
            1,
            [&](int) {
                // However it ends, the loop below is told.
                struct TAviso {
                    QEventLoop& espera;
                    ~TAviso() {
                        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
                    }
                } aviso{espera};
                AFuncion();
            },
            1);
    } catch (const std::system_error&) {
        AFuncion();
        return;
    }
    espera.exec(APermitirEntrada ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The quit says only that the function ended; Esperar waits for the job itself before its
    // error is read.
    trabajo->Esperar();
    if (trabajo->Error())
        std::rethrow_exception(trabajo->Error());
}

TSMTPPrueba::TSMTPPrueba(const smtp::TAjustes& AAjustes) : FAjustes(AAjustes) {}

void TSMTPPrueba::Configurar(const TCuenta& ACuenta) {
    FServidor = smtp::TServidor{};
    FServidor.Autenticacion = ACuenta.Autenticacion;
    FServidor.Servidor = ACuenta.Servidor;
    FServidor.Puerto = ACuenta.Puerto;
    // Without a login, user and password stay empty from the fresh TServidor.
    if (ACuenta.Autenticacion) {
        FServidor.Clave = ACuenta.Clave;
        FServidor.Usuario = ACuenta.Usuario;
    }
    // Mode and version are converted by their ordinal, so TIdUseTLS and smtp::TModoTLS must list
    // their values in the same order.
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
    // Copies for the worker to read. The result r is captured by reference, which works because
    // EjecutarEnSegundoPlano returns only after the worker has ended.
    const smtp::TServidor servidor = FServidor;
    const smtp::TAjustes ajustes = FAjustes;
    smtp::TResultado r;
    EjecutarEnSegundoPlano([&] { r = smtp::Enviar(servidor, m, ajustes); }, FPermitirEntrada,
                           ajustes.Ejecutor);
    FResultado = r;
    if (!r.Ok) {
        FLastMsgError = r.Error;
        if (FServidorSupuesto && r.SinSTARTTLS)
            FLastMsgError += QStringLiteral(" Por seguridad no se envía la contraseña sin cifrar.");
    }
    return r.Ok;
}

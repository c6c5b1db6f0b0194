/*
 * Finds working SMTP settings for an address by trying a fixed list of combinations in order.
 * IntentosDeteccion builds 40 tries: 4 plain ones (no authentication or with it, on ports 25 and
 * 587) and 36 encrypted ones (3 TLS modes × 6 versions × ports 587 and 465). DetectarCuenta
 * derives the server from the address, probes ports 25, 587 and 465 once, then runs each try
 * through an IProbadorCuenta and stops at the first that passes. Tries whose port stayed silent in
 * the probe get a known-failure text, which fails them right after connecting. TProbadorCuentas
 * adapts TCuentas to that interface, with shorter time-outs for guessed servers.
 */
#include "accounts/uDeteccionCuenta.h"

#include "accounts/uPruebaSMTP.h"

#include <algorithm>

std::vector<TIntentoDeteccion> IntentosDeteccion() {
    std::vector<TIntentoDeteccion> r;
    const QString ninguna = QStringLiteral("Ninguna");
    const QString si = QStringLiteral("Si");
    // The plain tries come first, so an unencrypted setup is preferred when the server accepts it.
    for (bool auth : {false, true})
        for (uint16_t puerto : {uint16_t(25), uint16_t(587)}) {
            TIntentoDeteccion i;
            i.Msg = QStringLiteral("Probando %1 autenticación y sin encriptación (%2)")
                        .arg(auth ? QStringLiteral("con") : QStringLiteral("sin"))
                        .arg(puerto);
            i.Puerto = puerto;
            i.Autenticacion = auth;
            i.UseTLS = utNoTLSSupport;
            i.Encriptacion = sslvSSLv2;
            i.TextoAutenticacion = auth ? si : ninguna;
            i.TextoEncriptacion = ninguna;
            r.push_back(i);
        }
    for (int m = 1; m <= 3; ++m)
        for (int v = 0; v <= 5; ++v)
            for (uint16_t puerto : {uint16_t(587), uint16_t(465)}) {
                const QString par = QStringLiteral("%1 - %2 (%3)")
                                        .arg(QString::fromLatin1(UseTLSNames[size_t(m)]),
                                             QString::fromLatin1(SSLVersionNames[size_t(v)]))
                                        .arg(puerto);
                TIntentoDeteccion i;
                i.Msg = QStringLiteral("Probando autenticación con ") + par;
                i.Puerto = puerto;
                i.Autenticacion = true;
                i.UseTLS = TIdUseTLS(m);
                i.Encriptacion = TIdSSLVersion(v);
                i.TextoAutenticacion = si;
                i.TextoEncriptacion = par;
                r.push_back(i);
            }
    return r;
}

QString ServidorDeCorreo(const QString& ACorreo) {
    const qsizetype arroba = ACorreo.indexOf(QLatin1Char('@'));
    return QStringLiteral("mail.") + (arroba < 0 ? ACorreo : ACorreo.mid(arroba + 1));
}

// ---- TProbadorCuentas -----------------------------------------------------------------------

TProbadorCuentas::TProbadorCuentas(TCuentas& ACuentas) : FCuentas(ACuentas) {}

// Caps the accounts' own time-outs for detection but keeps any that are already shorter. With own
// values of 60000/5000/120000 ms, the result is 10000/5000/30000.
smtp::TTiempos TProbadorCuentas::Tiempos() const {
    const smtp::TTiempos& propios = FCuentas.AjustesSMTP().Tiempos;
    smtp::TTiempos t;
    t.ConexionMs = std::min(10000, propios.ConexionMs);
    t.RespuestaMs = std::min(10000, propios.RespuestaMs);
    t.TotalMs = std::min(30000, propios.TotalMs);
    return t;
}

bool TProbadorCuentas::Probar(const TCuenta& ACuenta, const TOpcionesPrueba& AOpciones) {
    TOpcionesPrueba o = AOpciones;
    // Shorter waits only for the guessed server; a server the user typed gets the usual ones.
    if (o.ServidorSupuesto)
        o.Tiempos = Tiempos();
    // Input stays enabled during every try, so the wizard's Cancel can be pressed.
    o.PermitirEntrada = true;
    return FCuentas.Probar(ACuenta, o);
}

QString TProbadorCuentas::LastMsgError() const {
    return FCuentas.LastMsgError();
}

std::map<uint16_t, smtp::TSondeo> TProbadorCuentas::Sondear(const QString& AServidor,
                                                            const std::vector<uint16_t>& APuertos) {
    std::map<uint16_t, smtp::TSondeo> r;
    const smtp::TAjustes ajustes = FCuentas.AjustesDePrueba();
    // The probe waits for each connection at most the capped connection time.
    const int tiempo = Tiempos().ConexionMs;
    // The lambda captures by reference, so r holds the result once EjecutarEnSegundoPlano returns.
    EjecutarEnSegundoPlano([&] { r = smtp::SondearPuertos(AServidor, APuertos, ajustes, tiempo); },
                           true, ajustes.Ejecutor);
    return r;
}

// ---- detection ------------------------------------------------------------------------------

namespace {

/// The finding of the look at the ports that makes a try pointless, or empty.
QString FallaConocida(const std::map<uint16_t, smtp::TSondeo>& ASondeo, const QString& AServidor,
                      const TIntentoDeteccion& AIntento) {
    // A port missing from the probe gives no known failure, and the try runs normally.
    const auto it = ASondeo.find(AIntento.Puerto);
    if (it == ASondeo.end())
        return {};
    // Implicit TLS is judged by the port's TLS answer, and every other mode by its plain greeting.
    const bool implicito = AIntento.UseTLS == utUseImplicitTLS;
    const smtp::TEstadoPuerto e = implicito ? it->second.TLS : it->second.Plano;
    if (e != smtp::TEstadoPuerto::Silencioso)
        return {};
    return implicito ? QStringLiteral("El servidor %1 no inició la conexión cifrada en el puerto "
                                      "%2: no respondió a tiempo.")
                           .arg(AServidor)
                           .arg(AIntento.Puerto)
                     : QStringLiteral("El servidor %1 no respondió a tiempo en el puerto %2: no "
                                      "envió su saludo.")
                           .arg(AServidor)
                           .arg(AIntento.Puerto);
}

} // namespace

bool DetectarCuenta(TCuenta& ACuenta, IPantallaDeteccion& APantalla, IProbadorCuenta& AProbador) {
    APantalla.Msg(QStringLiteral("Determinando el servidor"));
    ACuenta.Servidor = ServidorDeCorreo(ACuenta.CorreoElectronico);
    APantalla.Servidor(ACuenta.Servidor);
    // The full address is used as the user name.
    ACuenta.Usuario = ACuenta.CorreoElectronico;

    const std::map<uint16_t, smtp::TSondeo> sondeo =
        AProbador.Sondear(ACuenta.Servidor, {25, 587, 465});
    // Cancellation is checked after the probe, before any try starts.
    if (APantalla.Cancelado())
        return false;

    bool primero = true;
    for (const TIntentoDeteccion& i : IntentosDeteccion()) {
        APantalla.Msg(i.Msg);
        ACuenta.Puerto = i.Puerto;
        ACuenta.Autenticacion = i.Autenticacion;
        ACuenta.UseTLS = i.UseTLS;
        ACuenta.Encriptacion = i.Encriptacion;
        APantalla.Puerto(i.Puerto);
        APantalla.Autenticacion(i.TextoAutenticacion);
        APantalla.Encriptacion(i.TextoEncriptacion);

        TOpcionesPrueba o;
        o.ServidorSupuesto = true;
        o.FallaConocida = FallaConocida(sondeo, ACuenta.Servidor, i);
        const bool ok = AProbador.Probar(ACuenta, o);
        // Read right after the try. A passing try still wins over a cancel made during it.
        const bool cancelado = APantalla.Cancelado();
        if (ok)
            return true;
        if (cancelado)
            return false;
        // The first failure is logged with "* " and every later one with "* +".
        APantalla.AgregarLineaLog((primero ? QStringLiteral("* ") : QStringLiteral("* +")) +
                                  AProbador.LastMsgError());
        primero = false;
    }
    APantalla.SinConfiguracion();
    APantalla.Msg(QStringLiteral("No se encontró una configuración que funcione en el servidor %1: "
                                 "ninguna de las %2 combinaciones de puerto, autenticación y "
                                 "cifrado pasó la prueba")
                      .arg(ACuenta.Servidor)
                      .arg(IntentosDeteccion().size()));
    return false;
}

bool ProbarCuentaManual(TCuenta& ACuenta, IPantallaDeteccion& APantalla,
                        IProbadorCuenta& AProbador) {
    APantalla.Msg(QStringLiteral("Probando configuración manual"));
    APantalla.Servidor(ACuenta.Servidor);
    APantalla.Puerto(ACuenta.Puerto);
    APantalla.Autenticacion(ACuenta.Autenticacion ? QStringLiteral("Si")
                                                  : QStringLiteral("Ninguna"));
    // Mode and version names are only looked up for codes inside their tables. Out-of-range codes
    // show an empty mode or just the mode name.
    const int m = int(ACuenta.UseTLS);
    const int v = int(ACuenta.Encriptacion);
    const QString modo = m >= 0 && m < int(UseTLSNames.size())
                             ? QString::fromLatin1(UseTLSNames[size_t(m)])
                             : QString();
    if (v >= 0 && v < int(SSLVersionNames.size()))
        APantalla.Encriptacion(
            QStringLiteral("%1 - %2)").arg(modo, QString::fromLatin1(SSLVersionNames[size_t(v)])));
    else
        APantalla.Encriptacion(QStringLiteral("%1)").arg(modo));
    // Default options: the server was typed, so the accounts' usual time-outs apply.
    const bool ok = AProbador.Probar(ACuenta, TOpcionesPrueba{});
    // Nothing is logged when the user cancelled.
    if (!ok && !APantalla.Cancelado())
        APantalla.AgregarLineaLog(QStringLiteral("* ") + AProbador.LastMsgError());
    return ok;
}

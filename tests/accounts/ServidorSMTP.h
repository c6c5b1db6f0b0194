#pragma once
// The local SMTP servers of the accounts' tests (smtp_server.py), started once per test program
// on first use and stopped when the program's tests end.
#include "platform/uSMTP.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TServidorSMTP {
public:
    /// The host name every server's certificate names.
    static QString Host() { return QStringLiteral("mail.example.test"); }
    /// The password the servers accept.
    static QString Clave() { return QStringLiteral("Secreta-123"); }

    /// The running servers; fails the current test when they cannot start.
    static TServidorSMTP& Instancia();
    static void Detener();

    bool Activo() const { return !FPuertos.isEmpty(); }
    /// The port of a kind of server ("plano", "auth", "starttls", "starttlsauth" (login required),
    /// "starttls454", "implicito",
    /// "tls13", "otrohost", "autofirmado", "rcpt550", "data554", "mudo", "mudo2"; plain servers
    /// that trickle one reply: "goteo-saludo", "goteo-ehlo", "goteo-mail", "goteo-fin" (the end
    /// of the message); that close at EHLO: "cierra-ehlo"; that answer with a line that never
    /// ends: "infinita-ehlo", "infinita-mail"; that greets only after 4 s: "demora-saludo").
    uint16_t Puerto(const QString& tipo) const { return uint16_t(FPuertos.value(tipo)); }
    /// A port of 127.0.0.1 on which nothing listens.
    static uint16_t PuertoCerrado();
    QString ArchivoCA() const { return FRaiz.filePath("ca.pem"); }
    /// Settings that trust the servers' authority and reach every name on 127.0.0.1, with short
    /// time-outs.
    smtp::TAjustes Ajustes() const;

    /// The events recorded so far (one object per AUTH, MAIL, RCPT and message).
    QList<QJsonObject> Eventos() const;
    /// How many events there are now (to read only what a test caused).
    int Marca() const { return int(Eventos().size()); }
    QList<QJsonObject> EventosDesde(int marca) const { return Eventos().mid(marca); }

private:
    TServidorSMTP();
    QTemporaryDir FRaiz;
    QProcess FProceso;
    QMap<QString, int> FPuertos;
};

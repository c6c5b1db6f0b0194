#pragma once
// The local https server of the updater's tests (https_server.py), started once per test program
// on first use and stopped when the program's tests end.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TServidorHttps {
public:
    /// The running server; fails the current test when it cannot start.
    static TServidorHttps& Instancia();
    /// Stops the server (at the end of the test program).
    static void Detener();

    bool Activo() const { return FPuerto > 0; }
    int Puerto() const { return FPuerto; }
    /// The certificate authority of the server's certificate.
    QString ArchivoCA() const { return FRaiz.filePath("ca.pem"); }
    /// The served folder; `caso` is created below it.
    QString Carpeta(const QString& caso) const;
    /// https://127.0.0.1:<port>/<caso>/
    QString Direccion(const QString& caso) const;

private:
    TServidorHttps();
    QTemporaryDir FRaiz;
    QProcess FProceso;
    int FPuerto = 0;
};

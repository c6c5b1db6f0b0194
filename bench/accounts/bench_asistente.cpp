// bench-asistente: the time from "Siguiente" on the wizard's first page to the found account,
// against loopback SMTP servers reached through the guessed host name "mail.example.test": ports
// 25 and 587 accept connections and never greet, port 465 speaks implicit TLS (the account is
// found at try 8). The wizard's own time-outs are used (the accounts' are the usual ones).
//
// Goal: under 5 s. The figure is the best of several runs and their median.
#include "Medicion.h"
#include "accounts/fCuentaAsistente.h"
#include "common/uEntorno.h"
#include "platform/uSQLite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QProcess servidor;
    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    servidor.start("/usr/bin/python3",
                   {QStringLiteral(TARVEX_SMTP_SERVER_BENCH), "--ca", dir.filePath("ca.pem"),
                    "--eventos", dir.filePath("eventos.jsonl"), "--clave", "clave-bench"});
    QByteArray linea;
    while (!linea.contains('\n') && servidor.waitForReadyRead(30000))
        linea += servidor.readAllStandardOutput();
    const QJsonObject puertos = QJsonDocument::fromJson(linea.trimmed()).object();
    if (puertos.isEmpty()) {
        std::fprintf(stderr, "the loopback SMTP servers did not start\n");
        return 1;
    }

    const TEntorno entorno;
    sqlite::Database db;
    TCuentas cuentas(db);
    smtp::TAjustes ajustes; // the usual time-outs; the wizard shortens its own
    ajustes.ArchivoCA = dir.filePath("ca.pem");
    ajustes.ConectarA = {
        QString("mail.example.test:25:127.0.0.1:%1").arg(puertos["mudo"].toInt()),
        QString("mail.example.test:587:127.0.0.1:%1").arg(puertos["mudo2"].toInt()),
        QString("mail.example.test:465:127.0.0.1:%1").arg(puertos["implicito"].toInt())};
    cuentas.SetAjustesSMTP(ajustes);

    constexpr int kRuns = 5;
    std::vector<double> tiempos;
    for (int i = 0; i < kRuns; ++i) {
        TfrmCuentaAsistente w(entorno, cuentas);
        w.show();
        w.findChild<QLineEdit*>(QStringLiteral("txtNombre"))->setText("Ventas");
        w.findChild<QLineEdit*>(QStringLiteral("txtEMail"))->setText("ventas@example.test");
        w.findChild<QLineEdit*>(QStringLiteral("txtClave"))->setText("clave-bench");
        QElapsedTimer t;
        t.start();
        w.findChild<QPushButton*>(QStringLiteral("btnSiguiente"))->click();
        while ((w.EnProceso() || w.PaginaActual() == TfrmCuentaAsistente::wipProbar) &&
               t.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (w.PaginaActual() != TfrmCuentaAsistente::wipFinalizar || w.Cuenta().Puerto != 465) {
            std::fprintf(stderr, "run %d: the account was not found (page %d)\n", i + 1,
                         w.PaginaActual());
            return 1;
        }
        tiempos.push_back(ms);
    }
    std::printf("wizard detection, 25/587 silent, implicit TLS on 465 (try 8): best %.0f ms, "
                "median %.0f ms (goal < 5000 ms)\n",
                medicion::Mejor(tiempos), medicion::Mediana(tiempos));
    servidor.closeWriteChannel();
    servidor.waitForFinished(5000);
    return 0;
}

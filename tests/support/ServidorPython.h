#pragma once
// The helper servers of the tests (SMTP, https, pictures) are small scripts on /usr/bin/python3
// on 127.0.0.1: started once per test program, they print one line saying where they listen and
// end when their standard input closes.
#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace testsupport {

/// Starts the script with its arguments; the first line it prints, trimmed (empty when it did
/// not start or said nothing within `AEsperaMs`).
inline QByteArray IniciarServidorPython(QProcess& AProceso, const QStringList& AArgumentos,
                                        int AEsperaMs = 30000) {
    AProceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    AProceso.start(QStringLiteral("/usr/bin/python3"), AArgumentos);
    if (!AProceso.waitForStarted(10000))
        return {};
    QByteArray linea;
    while (!linea.contains('\n') && AProceso.state() == QProcess::Running &&
           AProceso.waitForReadyRead(AEsperaMs))
        linea += AProceso.readAllStandardOutput();
    return linea.trimmed();
}

/// Ends a helper server: its input closes, and after five seconds it is killed.
inline void DetenerServidorPython(QProcess& AProceso) {
    AProceso.closeWriteChannel();
    if (!AProceso.waitForFinished(5000)) {
        AProceso.kill();
        AProceso.waitForFinished(5000);
    }
}

} // namespace testsupport

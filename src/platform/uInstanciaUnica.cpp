#include "platform/uInstanciaUnica.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

QString carpetaUsuario() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tarvex-%1").arg(::getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

QByteArray empaquetar(const QStringList& args) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << args;
    return bytes;
}

} // namespace

TInstanciaUnica::TInstanciaUnica(const QString& nombre, const QString& carpeta, QObject* parent)
    : QObject(parent), FCarpeta(carpeta.isEmpty() ? carpetaUsuario() : carpeta), FNombre(nombre) {}

TInstanciaUnica::~TInstanciaUnica() {
    if (FServidor)
        FServidor->close();
}

QString TInstanciaUnica::RutaBloqueo() const {
    return FCarpeta + "/" + FNombre + ".lock";
}
QString TInstanciaUnica::RutaSocket() const {
    return FCarpeta + "/" + FNombre + ".sock";
}

bool TInstanciaUnica::EnUso(const QString& rutaBloqueo) {
    QLockFile lock(rutaBloqueo);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return true;
}

TInstanciaUnica::TInicio TInstanciaUnica::Iniciar(const QStringList& lineaComandos) {
    // The lock may be held for a moment by someone only looking (EnUso), or by an instance still
    // starting: for a while, the lock is taken as soon as it is free and the command line is
    // handed over as soon as an instance answers. Nobody answering is no reason to end.
    for (int intento = 0; intento < 20; ++intento) {
        auto bloqueo = std::make_unique<QLockFile>(RutaBloqueo());
        // A lock whose process is gone is taken over (QLockFile checks the holder's pid).
        bloqueo->setStaleLockTime(0);
        if (bloqueo->tryLock(0)) {
            FBloqueo = std::move(bloqueo);
            QLocalServer::removeServer(RutaSocket());
            FServidor = new QLocalServer(this);
            FServidor->setSocketOptions(QLocalServer::UserAccessOption);
            connect(FServidor, &QLocalServer::newConnection, this,
                    &TInstanciaUnica::atenderConexion);
            FServidor->listen(RutaSocket());
            return TInicio::Unica;
        }
        QLocalSocket socket;
        socket.connectToServer(RutaSocket());
        if (socket.waitForConnected(250)) {
            socket.write(empaquetar(lineaComandos));
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000); // the first instance acknowledges
            socket.disconnectFromServer();
            return TInicio::Entregada;
        }
        QThread::msleep(100);
    }
    return TInicio::SinRespuesta;
}

void TInstanciaUnica::atenderConexion() {
    while (QLocalSocket* socket = FServidor->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > (1 << 20)) { // a command line, never megabytes
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            QStringList args;
            in >> args;
            if (!in.commitTransaction())
                return; // not all of it has arrived yet
            socket->write("1");
            socket->flush();
            emit OtraInstancia(args);
        });
    }
}

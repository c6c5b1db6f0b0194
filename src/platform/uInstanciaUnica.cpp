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

bool TInstanciaUnica::Iniciar(const QStringList& lineaComandos) {
    FBloqueo = std::make_unique<QLockFile>(RutaBloqueo());
    // A lock whose process is gone is taken over (QLockFile checks the holder's pid).
    FBloqueo->setStaleLockTime(0);
    if (!FBloqueo->tryLock(0)) {
        FBloqueo.reset();
        // Hand the command line over; the first instance may still be starting, so try a while.
        for (int intento = 0; intento < 20; ++intento) {
            QLocalSocket socket;
            socket.connectToServer(RutaSocket());
            if (socket.waitForConnected(250)) {
                socket.write(empaquetar(lineaComandos));
                socket.waitForBytesWritten(1000);
                socket.waitForReadyRead(1000); // the first instance acknowledges
                socket.disconnectFromServer();
                return false;
            }
            QThread::msleep(100);
        }
        return false;
    }
    QLocalServer::removeServer(RutaSocket());
    FServidor = new QLocalServer(this);
    FServidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServidor, &QLocalServer::newConnection, this, &TInstanciaUnica::atenderConexion);
    FServidor->listen(RutaSocket());
    return true;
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

/*
 * Sends desktop notifications through the session bus's notification service. Disponible checks
 * that a session bus is already reachable and that the service is registered. Notificar either
 * sends at once or schedules the send on a timer tied to this object. Enviar makes a blocking
 * Notify call and keeps the id the service returns under each name, so a later notification with
 * the same name asks the service to replace the earlier one.
 */
#include "data/uNotificaciones.h"

#include "common/uMyMessage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace {
const QString kServicio = QStringLiteral("org.freedesktop.Notifications");
const QString kRuta = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

TNotificadorDBus::TNotificadorDBus(QObject* parent) : QObject(parent) {}

bool TNotificadorDBus::Disponible() {
    // Only a session bus that is already there: never start one.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With neither a bus address in the environment nor a bus socket in the runtime folder, there
    // is nothing to join, so Qt is never asked for the session bus.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> r = bus.interface()->isServiceRegistered(kServicio);
    return r.isValid() && r.value();
}

void TNotificadorDBus::Enviar(const QString& titulo, const QString& nombre, const QString& cuerpo) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(kServicio, kRuta, kServicio, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // Notify takes, in order: application name, id to replace (0 for a name not yet sent), icon,
    // summary, body, actions, hints and timeout (-1 lets the server decide).
    m << TituloAplicacion() << uint(FIds.value(nombre, 0)) << QString() << titulo << cuerpo
      << QStringList() << hints << int(-1);
    // Waits at most five seconds; a failed or empty reply leaves the stored id as it was.
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
        FIds.insert(nombre, r.arguments().constFirst().toUInt());
}

void TNotificadorDBus::Notificar(const QString& titulo, const QString& nombre,
                                 const QString& cuerpo, const QDateTime& fecha) {
    // A time already past gives a wait of zero or less, and the notification goes out immediately.
    const qint64 espera = QDateTime::currentDateTime().msecsTo(fecha);
    if (espera <= 0) {
        Enviar(titulo, nombre, cuerpo);
        return;
    }
    // QTimer takes an int of milliseconds, so longer waits are capped. The texts are copied into
    // the lambda, and with this as context the timer is dropped if the object goes first.
    QTimer::singleShot(std::min<qint64>(espera, std::numeric_limits<int>::max()), this,
                       [this, titulo, nombre, cuerpo] { Enviar(titulo, nombre, cuerpo); });
}

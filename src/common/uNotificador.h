#pragma once
// What the program asks of the desktop's notifications (the data module's "the campaign is
// ready" and the like). The real one is the session's notification service over D-Bus
// (data/uNotificaciones); the environment may give another.
#include <QDateTime>
#include <QString>

class INotificador {
public:
    virtual ~INotificador() = default;
    /// A notification service is there to take notifications.
    virtual bool Disponible() = 0;
    /// Presents a notification now, or at `fecha` when that is later than now. A notification
    /// with the name of an earlier one takes its place.
    virtual void Notificar(const QString& titulo, const QString& nombre, const QString& cuerpo,
                           const QDateTime& fecha) = 0;
};

#pragma once
// Desktop notifications: the session's notification service (org.freedesktop.Notifications over
// D-Bus) when there is one. The data module shows a message box when none is available.
#include <QDateTime>
#include <QHash>
#include <QObject>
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

class TNotificadorDBus : public QObject, public INotificador {
    Q_OBJECT
public:
    explicit TNotificadorDBus(QObject* parent = nullptr);
    bool Disponible() override;
    void Notificar(const QString& titulo, const QString& nombre, const QString& cuerpo,
                   const QDateTime& fecha) override;

private:
    void Enviar(const QString& titulo, const QString& nombre, const QString& cuerpo);
    QHash<QString, uint> FIds;
};

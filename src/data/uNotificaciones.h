#pragma once
// Desktop notifications: the session's notification service (org.freedesktop.Notifications over
// D-Bus) when there is one. The data module shows a message box when none is available.
#include "common/uNotificador.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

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

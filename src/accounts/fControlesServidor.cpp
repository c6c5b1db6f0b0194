#include "accounts/fControlesServidor.h"

#include "accounts/uCuentas.h"

#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>

void TComboBorrable::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

TControlesServidor CrearControlesServidor(QWidget* APadre) {
    TControlesServidor c;
    c.puerto = new QLineEdit(APadre);
    c.puerto->setObjectName(QStringLiteral("sedPuerto"));
    c.puerto->setValidator(new QIntValidator(0, 65535, c.puerto));
    c.puerto->setText(QStringLiteral("25"));
    c.puerto->setMaximumWidth(90);
    c.useTLS = new QComboBox(APadre);
    c.useTLS->setObjectName(QStringLiteral("cmbUseTLS"));
    c.useTLS->addItems(TextosUseTLS());
    c.useTLS->setCurrentIndex(0);
    c.sslVersion = new TComboBorrable(APadre);
    c.sslVersion->setObjectName(QStringLiteral("cmbSSLVersion"));
    c.sslVersion->setAccessibleName(QStringLiteral("Versión de la conexión cifrada"));
    c.sslVersion->addItems(TextosSSLVersion());
    c.sslVersion->setCurrentIndex(-1);
    return c;
}

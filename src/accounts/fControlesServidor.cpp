/*
 * Builds the server controls of an account form and reads them back: a port field that accepts
 * only 1 to 65535, a combo for the encryption mode, and a version combo that Delete clears to no
 * selection; it also words the warning shown before a test without encryption.
 */
#include "accounts/fControlesServidor.h"

#include "accounts/uCuentas.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// Delete empties the selection (index -1) and is consumed here; every other key keeps the combo's
// own handling.
void TComboBorrable::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

// Empty is Intermediate so the field can be cleared while typing; over five characters cannot be a
// port. Example: "65536" passes the digit check, but toInt gives 65536 > 65535, so it is Invalid.
QValidator::State TValidadorPuerto::validate(QString& AEntrada, int&) const {
    if (AEntrada.isEmpty())
        return Intermediate;
    if (AEntrada.size() > 5)
        return Invalid;
    for (QChar c : AEntrada)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    // No port starts with 0: "0" itself, and a 0 typed before the digits, are refused too.
    if (AEntrada.startsWith(QLatin1Char('0')) || AEntrada.toInt() > 65535)
        return Invalid;
    return Acceptable;
}

int PuertoEscrito(const QLineEdit* APuerto) {
    bool ok = false;
    // Any empty, non-numeric or out-of-range text gives 0, e.g. "" or "70000".
    const int valor = APuerto->text().trimmed().toInt(&ok);
    return ok && valor >= 1 && valor <= 65535 ? valor : 0;
}

QString PreguntaClaveSinCifrar(const QString& AServidor, const QString& APuerto) {
    return QStringLiteral("La prueba enviará el usuario y la contraseña sin cifrar al servidor %1 "
                          "(puerto %2): cualquiera que vea la red podría leerlos. Para "
                          "protegerlos elija una conexión cifrada en \"Conexión cifrada\".\r\n"
                          "\r\n¿Desea probar la cuenta sin cifrar de todos modos?")
        .arg(AServidor, APuerto);
}

// The widgets are parented to APadre, and the validator to the port field; the returned struct
// only holds the pointers. The port starts at 25, the version with nothing chosen.
TControlesServidor CrearControlesServidor(QWidget* APadre) {
    TControlesServidor c;
    c.puerto = new QLineEdit(APadre);
    c.puerto->setObjectName(QStringLiteral("sedPuerto"));
    c.puerto->setValidator(new TValidadorPuerto(c.puerto));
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

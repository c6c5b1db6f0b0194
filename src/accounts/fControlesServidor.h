#pragma once
// The boxes the accounts windows share: the server boxes of the account editor and the wizard's
// manual page (the port, the TLS mode and the TLS version), and the combo box whose Del key
// clears the choice (the TLS version, the default account of the options).
#include <QComboBox>
#include <QValidator>

class QLineEdit;
class QWidget;

/// A combo box whose Del key clears the choice.
class TComboBorrable : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

/// The port box's rule: digits only, from 1 to 65535 (no leading 0); a keystroke or a paste that
/// would break it is refused where it is typed. An empty box may stand while typing; the windows
/// refuse it, and any text set by the program that breaks the rule, when the box is used
/// (PuertoEscrito).
class TValidadorPuerto : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& AEntrada, int& APos) const override;
};

/// The port in the box, or 0 when it holds no port from 1 to 65535.
int PuertoEscrito(const QLineEdit* APuerto);

/// The question asked before a test that would send the login over a plain connection.
QString PreguntaClaveSinCifrar(const QString& AServidor, const QString& APuerto);

struct TControlesServidor {
    QLineEdit* puerto;
    QComboBox* useTLS;
    QComboBox* sslVersion;
};

/// Makes the three boxes on `APadre`: port 25 (1 to 65535), mode "sin TLS", no version chosen.
TControlesServidor CrearControlesServidor(QWidget* APadre);

#pragma once
// The boxes the accounts windows share: the server boxes of the account editor and the wizard's
// manual page (the port, the TLS mode and the TLS version), and the combo box whose Del key
// clears the choice (the TLS version, the default account of the options).
#include <QComboBox>

class QLineEdit;
class QWidget;

/// A combo box whose Del key clears the choice.
class TComboBorrable : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

struct TControlesServidor {
    QLineEdit* puerto;
    QComboBox* useTLS;
    QComboBox* sslVersion;
};

/// Makes the three boxes on `APadre`: port 25 (0 to 65535), mode "sin TLS", no version chosen.
TControlesServidor CrearControlesServidor(QWidget* APadre);

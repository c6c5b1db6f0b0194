#pragma once
// The server boxes the account editor and the wizard's manual page share: the port, the TLS mode
// and the TLS version (whose Del key clears the choice).
class QComboBox;
class QLineEdit;
class QWidget;

struct TControlesServidor {
    QLineEdit* puerto;
    QComboBox* useTLS;
    QComboBox* sslVersion;
};

/// Makes the three boxes on `APadre`: port 25 (0 to 65535), mode "sin TLS", no version chosen.
TControlesServidor CrearControlesServidor(QWidget* APadre);

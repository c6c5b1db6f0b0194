#pragma once
// The account editor "Editar cuenta": one account record in boxes, checked before it is accepted,
// and tested as typed with "Probar".
#include "accounts/uCuentas.h"
#include "common/uMyMessage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmCuentaEditar : public QDialog {
    Q_OBJECT
public:
    /// The editor of one account of `ACuentas`; its boxes go to `AEntorno` (which outlives it).
    TfrmCuentaEditar(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner = nullptr);

    /// The dialog's own record (Guardar fills it from the boxes).
    const TCuenta& Cuenta() const { return FCuenta; }
    /// Loads a record into the boxes (Activa reaches the record only through Guardar).
    void SetCuenta(const TCuenta& ACuenta);

    /// Empties the address and user boxes (a copy of an account starts without them).
    void LimpiarCorreo();

    /// Checks the boxes in order; the first failure is shown and gives false.
    bool Validar();
    /// Copies the boxes into the dialog's record; true.
    bool Guardar();

    /// "Aceptar": Validar, then Guardar, then close with OK.
    void btnAceptarClick();
    /// "Probar": tests the boxes as they are now (nothing is stored).
    void btnProbarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// True when no account has that Orden (the edited one included).
    bool OrdenDisponible(int AOrden);
    void ValidarOrden();
    void RechazarOrden();
    void CopiarControles(TCuenta& ACuenta) const;

    QCheckBox* chkActiva;
    QSpinBox* sedOrden;
    QLineEdit* txtNombre;
    QLineEdit* txtEMail;
    QLineEdit* txtUsuario;
    QLineEdit* txtClave;
    QCheckBox* chkAutenticacion;
    QLineEdit* txtServidor;
    QLineEdit* sedPuerto;
    QComboBox* cmbUseTLS;
    QComboBox* cmbSSLVersion;
    QPushButton* btnProbar;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    TCuentas& FCuentas;
    TCuenta FCuenta;
    TMyMessage msg;
    /// The Orden last checked (or loaded); the box is checked again only for another number.
    int FOrdenComprobado = 1;
    int FRechazosOrden = 0;
    /// The user changed the order box since loading.
    bool FOrdenEditado = false;
    bool FOrdenRechazado = false;
    bool FComprobandoOrden = false;
    /// The user box holds what the address box put there (not typed by the user).
    bool FUsuarioDeCorreo = false;
};

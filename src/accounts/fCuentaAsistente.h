#pragma once
// The new-account wizard "Asistente para cuenta nueva de correo electrónico": the account's name,
// address and password, then either the automatic search for a working configuration or a
// configuration typed by hand and tested. It can be finished only after a test passed.
#include "accounts/uCuentas.h"
#include "accounts/uDeteccionCuenta.h"
#include "common/uMyMessage.h"
#include "common/uMyScreen.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TfrmCuentaAsistente : public QDialog, private IPantallaDeteccion {
    Q_OBJECT
public:
    enum TPagina { wipInicio = 0, wipManual = 1, wipProbar = 2, wipFinalizar = 3 };

    /// `AProbador` runs the tests (null: the accounts' own test send); the boxes and the busy
    /// cursor are those of `AEntorno` (which outlives the wizard).
    TfrmCuentaAsistente(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner = nullptr,
                        std::unique_ptr<IProbadorCuenta> AProbador = nullptr);
    ~TfrmCuentaAsistente() override;

    /// The account being built (Activa from the start).
    const TCuenta& Cuenta() const { return FCuenta; }

    int PaginaActual() const;
    /// A test is running.
    bool EnProceso() const { return bEnProceso; }
    bool CancelarPulsado() const { return bCancelar; }
    /// The log's lines.
    QStringList Log() const;

    /// The wizard's buttons.
    void btnAtrasClick();
    void btnSiguienteClick();
    void btnCancelarClick();
    void btnFinalizarClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The screen of the detection.
    void Msg(const QString& ATexto) override;
    void Servidor(const QString& AServidor) override;
    void Puerto(int APuerto) override;
    void Autenticacion(const QString& ATexto) override;
    void Encriptacion(const QString& ATexto) override;
    void AgregarLineaLog(const QString& ALinea) override;
    bool Cancelado() override;
    void SinConfiguracion() override;

    /// Before a manual test with a login and without TLS: says the password would go
    /// unencrypted and asks whether to test so; false when the user goes back.
    bool ConfirmarSinCifrar();
    void AgregarLog(const QString& ATexto);
    /// Leaving the current page: false (with the message) when it lacks data.
    bool PuedeSalir();
    /// Goes to a page when the current one may be left.
    void IrA(int APagina);
    void EntrarPagina(int APagina);
    bool EjecutarPrueba(bool AAutomatico);
    bool DetectarCuenta();
    bool ProbarManual();
    void ActualizarModo();
    void Repintar(QWidget* AWidget);

    // Page 0
    QRadioButton* rbtAutomatico;
    QLineEdit* txtNombre;
    QLineEdit* txtEMail;
    QLineEdit* txtClave;
    QRadioButton* rbtManual;
    // Page 1
    QLineEdit* txtNombreManual;
    QLineEdit* txtEMailManual;
    QLineEdit* txtUsuario;
    QLineEdit* txtClaveManual;
    QCheckBox* chlAutenticacion;
    QLineEdit* txtServidor;
    QLineEdit* sedPuerto;
    QComboBox* cmbUseTLS;
    QComboBox* cmbSSLVersion;
    // Page 2
    QLabel* lblServidor;
    QLabel* lblPuerto;
    QLabel* lblAutenticacion;
    QLabel* lblEncriptacion;
    QLabel* lblMsg;
    QProgressBar* aciDatos;
    QPlainTextEdit* memLog;
    // Page 3
    QLabel* lblCuenta;
    // Buttons
    QPushButton* btnAtras;
    QPushButton* btnSiguiente;
    QPushButton* btnCancelar;
    QPushButton* btnFinalizar;

    TCuentas& FCuentas;
    std::unique_ptr<IProbadorCuenta> FProbador;
    TCuenta FCuenta;
    TMyMessage msg;
    /// The hourglass while the servers are tried.
    TMyScreen FPantalla;
    QStackedWidget* wizCuentas;
    QLabel* FlblTitulo;
    bool bEnProceso = false;
    bool bCancelar = false;
    /// The user typed into the manual user box (the manual address no longer fills it).
    bool FUsuarioEscrito = false;
};

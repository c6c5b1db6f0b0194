/*
 * A dialog that edits one account. SetCuenta loads a copy into FCuenta and fills the boxes, and
 * btnAceptarClick validates them, copies them back into FCuenta and accepts; reading the result is
 * left to the caller. Probar copies the boxes the same way and sends a test through the accounts,
 * after a warning when the login would travel unencrypted. The order number is checked against the
 * database when the spin box's editing ends and again on Aceptar. The FOrden* flags keep a number
 * from being queried twice and the error message from being shown twice.
 */
#include "accounts/fCuentaEditar.h"

#include "accounts/fControlesServidor.h"

#include "widgets/uPaginas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {} // namespace

TfrmCuentaEditar::TfrmCuentaEditar(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner)
    : QDialog(AOwner), FCuentas(ACuentas), msg(AEntorno) {
    setObjectName(QStringLiteral("frmCuentaEditar"));
    setWindowTitle(QStringLiteral("Editar cuenta"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    estilo::FondoBlanco(this, true);

    chkActiva = new QCheckBox(QStringLiteral("Activa"), this);
    chkActiva->setObjectName(QStringLiteral("chkActiva"));
    sedOrden = new QSpinBox(this);
    sedOrden->setObjectName(QStringLiteral("sedOrden"));
    // A stored order outside 1..100000 is clamped by the box; CopiarControles keeps the stored
    // number unless the user changed it.
    sedOrden->setRange(1, 100000);
    sedOrden->setValue(1);
    sedOrden->setMaximumWidth(90);
    auto linea = [this](const char* nombre) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMinimumWidth(260);
        return t;
    };
    txtNombre = linea("txtNombre");
    txtEMail = linea("txtEMail");
    txtUsuario = linea("txtUsuario");
    txtClave = linea("txtClave");
    txtClave->setEchoMode(QLineEdit::Password);
    chkAutenticacion = new QCheckBox(QStringLiteral("Requiere autenticación"), this);
    chkAutenticacion->setObjectName(QStringLiteral("chkAutenticacion"));
    txtServidor = linea("txtServidor");
    const TControlesServidor servidor = CrearControlesServidor(this);
    sedPuerto = servidor.puerto;
    cmbUseTLS = servidor.useTLS;
    cmbSSLVersion = servidor.sslVersion;
    // Starts disabled and is enabled only while a TLS mode past index 0 is chosen (see the
    // connection below and SetCuenta).
    cmbSSLVersion->setEnabled(false);

    btnProbar = new QPushButton(QStringLiteral("&Probar"), this);
    btnProbar->setObjectName(QStringLiteral("btnProbar"));
    btnProbar->setAutoDefault(false);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);

    auto* forma = new QFormLayout;
    forma->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forma->setHorizontalSpacing(8);
    forma->setVerticalSpacing(7);
    forma->addRow(QString(), chkActiva);
    forma->addRow(QStringLiteral("&Orden:"), sedOrden);
    forma->addRow(QStringLiteral("&Nombre:"), txtNombre);
    forma->addRow(QStringLiteral("&Correo:"), txtEMail);
    forma->addRow(QStringLiteral("&Usuario:"), txtUsuario);
    forma->addRow(QStringLiteral("C&lave:"), txtClave);
    forma->addRow(QString(), chkAutenticacion);
    forma->addRow(QStringLiteral("&Servidor:"), txtServidor);
    forma->addRow(QStringLiteral("Pue&rto:"), sedPuerto);
    auto* cifrado = new QHBoxLayout;
    cifrado->addWidget(cmbUseTLS, 1);
    cifrado->addWidget(cmbSSLVersion, 1);
    forma->addRow(QStringLiteral("Conexión ci&frada:"), cifrado);
    if (auto* l = qobject_cast<QLabel*>(forma->labelForField(cifrado)))
        l->setBuddy(cmbUseTLS);

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnProbar);
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(forma);
    layout->addSpacing(6);
    layout->addLayout(botones);

    connect(cmbUseTLS, &QComboBox::currentIndexChanged, this,
            [this](int i) { cmbSSLVersion->setEnabled(i > 0); });
    // The opposite polarity to the wizard's flag: true means the user box follows the address.
    // Emptying the user box turns following back on.
    connect(txtEMail, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (txtUsuario->text().isEmpty())
            FUsuarioDeCorreo = true;
        if (FUsuarioDeCorreo)
            txtUsuario->setText(t);
    });
    connect(txtUsuario, &QLineEdit::textEdited, this, [this] { FUsuarioDeCorreo = false; });
    // SetCuenta blocks this box's signals, so only the user's changes mark the order as edited.
    connect(sedOrden, &QSpinBox::valueChanged, this, [this] { FOrdenEditado = true; });
    connect(sedOrden, &QSpinBox::editingFinished, this, [this] { ValidarOrden(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnProbar, &QPushButton::clicked, this, [this] { btnProbarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCuentaEditar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtNombre->setFocus();
}

void TfrmCuentaEditar::SetCuenta(const TCuenta& ACuenta) {
    FCuenta.Assign(ACuenta);
    chkActiva->setChecked(ACuenta.Activa);
    {
        // Blocked so that loading the stored order does not count as an edit.
        const QSignalBlocker b(sedOrden);
        sedOrden->setValue(ACuenta.Orden);
    }
    // The account's own number counts as already checked. Its own row would make the count 1, so
    // re-checking it would reject an unchanged number.
    FOrdenComprobado = ACuenta.Orden;
    FOrdenEditado = false;
    FOrdenRechazado = false;
    txtNombre->setText(ACuenta.Nombre);
    {
        // Blocked because, with the user box still empty, the address would be copied into it; the
        // stored user is set next.
        const QSignalBlocker b(txtEMail);
        txtEMail->setText(ACuenta.CorreoElectronico);
    }
    txtClave->setText(ACuenta.Clave);
    txtUsuario->setText(ACuenta.Usuario);
    FUsuarioDeCorreo = false;
    txtServidor->setText(ACuenta.Servidor);
    sedPuerto->setText(QString::number(ACuenta.Puerto));
    chkAutenticacion->setChecked(ACuenta.Autenticacion);
    const int modo = int(ACuenta.UseTLS);
    // A stored mode or version outside the combo boxes' items leaves no choice (-1), which Validar
    // then catches for the version.
    cmbUseTLS->setCurrentIndex(modo < cmbUseTLS->count() ? modo : -1);
    cmbSSLVersion->setEnabled(cmbUseTLS->currentIndex() > 0);
    const int version = int(ACuenta.Encriptacion);
    cmbSSLVersion->setCurrentIndex(version >= 0 && version < cmbSSLVersion->count() ? version : -1);
}

bool TfrmCuentaEditar::OrdenDisponible(int AOrden) {
    sqlite::Statement st =
        FCuentas.Conexion().prepare("select count(*) as Total from Cuentas where Orden = ?1");
    st.bind(1, AOrden);
    // The count includes this account's own row. A failed step also reports the number as taken.
    return st.step() && st.getInt64(0) == 0;
}

void TfrmCuentaEditar::ValidarOrden() {
    // FComprobandoOrden stops a nested call while the check or its message box is still running.
    // Unedited or unchanged numbers are not queried. Example: typing 5 (taken) rejects it once;
    // leaving the box again with 5 shows nothing more, and FOrdenRechazado stays true.
    if (FComprobandoOrden || !FOrdenEditado)
        return;
    const int valor = sedOrden->value();
    if (valor == FOrdenComprobado)
        return;
    FComprobandoOrden = true;
    FOrdenComprobado = valor;
    FOrdenRechazado = !OrdenDisponible(valor);
    if (FOrdenRechazado)
        RechazarOrden();
    FComprobandoOrden = false;
}

void TfrmCuentaEditar::RechazarOrden() {
    // The counter tells Validar whether a rejection message has just been shown.
    ++FRechazosOrden;
    msg.ShowMsgError(QStringLiteral("Ese número de orden ya esta en uso."));
    sedOrden->setFocus();
    sedOrden->selectAll();
}

void TfrmCuentaEditar::LimpiarCorreo() {
    txtEMail->clear();
    txtUsuario->clear();
}

bool TfrmCuentaEditar::Validar() {
    const int rechazos = FRechazosOrden;
    // Taking the focus ends any editing in the order box first. Then the check runs directly. A
    // number rejected earlier is reported again, but only when no rejection was shown during this
    // call (the counter did not move).
    btnAceptar->setFocus();
    ValidarOrden();
    if (FOrdenRechazado) {
        if (rechazos == FRechazosOrden)
            RechazarOrden();
        return false;
    }
    auto falla = [this](const char* texto, QWidget* campo) {
        msg.ShowMsgError(QString::fromUtf8(texto));
        if (campo)
            campo->setFocus();
        return false;
    };
    if (txtNombre->text().isEmpty())
        return falla("Capture el nombre", txtNombre);
    if (txtEMail->text().isEmpty())
        return falla("Capture el correo electronico", txtEMail);
    // Password and user are required only with authentication; the port must be 1..65535; a TLS
    // mode past index 0 needs a version.
    if (chkAutenticacion->isChecked() && txtClave->text().isEmpty())
        return falla("Indique la contraseña de la cuenta", txtClave);
    if (chkAutenticacion->isChecked() && txtUsuario->text().isEmpty())
        return falla("Capture el usuario", txtUsuario);
    if (txtServidor->text().isEmpty())
        return falla("Indique el servidor de la cuenta", txtServidor);
    if (PuertoEscrito(sedPuerto) == 0)
        return falla("Indique el puerto", sedPuerto);
    if (cmbUseTLS->currentIndex() > 0 && cmbSSLVersion->currentIndex() < 0)
        return falla("Indique los datos correctos en la encriptación", cmbSSLVersion);
    return true;
}

void TfrmCuentaEditar::CopiarControles(TCuenta& c) const {
    c.Activa = chkActiva->isChecked();
    // A stored number outside the box's range stays as it was unless the user changed it.
    c.Orden = FOrdenEditado ? sedOrden->value() : FCuenta.Orden;
    c.Nombre = txtNombre->text();
    c.CorreoElectronico = txtEMail->text();
    c.Clave = txtClave->text();
    c.Usuario = txtUsuario->text();
    c.Servidor = txtServidor->text();
    c.Puerto = uint16_t(PuertoEscrito(sedPuerto));
    c.Autenticacion = chkAutenticacion->isChecked();
    // No mode choice becomes mode 0; no version choice stays -1.
    c.UseTLS = TIdUseTLS(qMax(0, cmbUseTLS->currentIndex()));
    c.Encriptacion = TIdSSLVersion(int8_t(cmbSSLVersion->currentIndex()));
}

bool TfrmCuentaEditar::Guardar() {
    // Only copies the boxes into FCuenta; it never fails.
    CopiarControles(FCuenta);
    return true;
}

void TfrmCuentaEditar::btnAceptarClick() {
    if (Validar() && Guardar())
        accept();
}

void TfrmCuentaEditar::btnProbarClick() {
    // Tests the boxes as they are, without Validar; FCuenta takes the copied values even when the
    // user then declines the warning.
    CopiarControles(FCuenta);
    // A login over a plain connection would show the password to anyone on the way: the user
    // is told before anything is sent, and may go back and choose a protected connection.
    if (FCuenta.Autenticacion && FCuenta.UseTLS == utNoTLSSupport &&
        !EsRespuestaPositiva(
            msg.ShowMsg(PreguntaClaveSinCifrar(FCuenta.Servidor, QString::number(FCuenta.Puerto)),
                        QStringLiteral("Probar cuenta"), mb::Confirm))) {
        cmbUseTLS->setFocus();
        return;
    }
    if (FCuentas.Probar(FCuenta))
        msg.ShowMsg(QStringLiteral("Cuenta probada con éxito."), QStringLiteral("Probar cuenta"),
                    mb::Ok + mb::IconInformation);
    else
        msg.ShowMsgError(
            QStringLiteral("No pudo ser validada la cuenta: %1").arg(FCuentas.LastMsgError()));
}

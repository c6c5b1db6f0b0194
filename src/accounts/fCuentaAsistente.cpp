/*
 * A four-page wizard that turns a name, an address and a password into a tested account held in
 * FCuenta. Page 0 takes the data and the mode, page 1 the server settings typed by hand, page 2
 * runs either the automatic detection or the manual test, and page 3 offers Finalizar, which
 * accepts the dialog. Every move between pages goes through IrA, which first asks PuedeSalir about
 * the page being left and then lets EntrarPagina set the buttons and, on page 2, schedule the
 * test. While the test runs, the dialog itself is the detection's screen: the labels, the log and
 * the Cancelado poll. bEnProceso and bCancelar are shared by the test, the Cancel button, reject
 * and closeEvent.
 */
#include "accounts/fCuentaAsistente.h"

#include "accounts/fControlesServidor.h"

#include "common/uUtilerias.h"
#include "widgets/uPaginas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Indexed by the page number (IrA reads kTitulos[APagina]), so the order must follow TPagina and
// the stack's pages; the texts are read as UTF-8.
const char* const kTitulos[] = {"Datos de la cuenta", "Configuración manual",
                                "Obteniendo información de la cuenta",
                                "Cuenta verificada correctamente"};

QLineEdit* Linea(QWidget* padre, const char* nombre) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setMinimumWidth(280);
    return t;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

} // namespace

// The pages are built in the order of TPagina, because wizCuentas' index is used as the page
// number throughout.
TfrmCuentaAsistente::TfrmCuentaAsistente(const TEntorno& AEntorno, TCuentas& ACuentas,
                                         QWidget* AOwner,
                                         std::unique_ptr<IProbadorCuenta> AProbador)
    : QDialog(AOwner), FCuentas(ACuentas), FProbador(std::move(AProbador)), msg(AEntorno),
      FPantalla(AEntorno) {
    // With no prober given, the tests go through TProbadorCuentas over the accounts passed in.
    if (!FProbador)
        FProbador = std::make_unique<TProbadorCuentas>(FCuentas);
    FCuenta.Activa = true;
    setObjectName(QStringLiteral("frmCuentaAsistente"));
    setWindowTitle(QStringLiteral("Asistente para cuenta nueva de correo electrónico"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    estilo::FondoBlanco(this, true);

    FlblTitulo = estilo::TituloPagina(QString::fromUtf8(kTitulos[0]), this);
    wizCuentas = new QStackedWidget(this);
    wizCuentas->setObjectName(QStringLiteral("wizCuentas"));

    // ---- page 0 ----
    auto* p0 = new QWidget(wizCuentas);
    p0->setObjectName(QStringLiteral("wipInicio"));
    rbtAutomatico = new QRadioButton(QStringLiteral("&Encontrar configuación de tu cuenta"), p0);
    rbtAutomatico->setObjectName(QStringLiteral("rbtAutomatico"));
    rbtAutomatico->setChecked(true);
    txtNombre = Linea(p0, "txtNombre");
    txtEMail = Linea(p0, "txtEMail");
    txtClave = Linea(p0, "txtClave");
    txtClave->setEchoMode(QLineEdit::Password);
    rbtManual = new QRadioButton(QStringLiteral("Configurar &manualmente"), p0);
    rbtManual->setObjectName(QStringLiteral("rbtManual"));
    auto* f0 = new QFormLayout;
    f0->addRow(QStringLiteral("&Nombre:"), txtNombre);
    f0->addRow(QStringLiteral("&Correo:"), txtEMail);
    f0->addRow(QStringLiteral("C&lave:"), txtClave);
    auto* l0 = new QVBoxLayout(p0);
    l0->addWidget(rbtAutomatico);
    l0->addLayout(f0);
    l0->addWidget(new QLabel(QStringLiteral("Anote la información y haga clic en Siguiente"), p0));
    l0->addSpacing(10);
    l0->addWidget(rbtManual);
    l0->addStretch(1);

    // ---- page 1 ----
    auto* p1 = new QWidget(wizCuentas);
    p1->setObjectName(QStringLiteral("wipManual"));
    txtNombreManual = Linea(p1, "txtNombreManual");
    txtEMailManual = Linea(p1, "txtEMailManual");
    txtUsuario = Linea(p1, "txtUsuario");
    txtClaveManual = Linea(p1, "txtClaveManual");
    txtClaveManual->setEchoMode(QLineEdit::Password);
    chlAutenticacion = new QCheckBox(QStringLiteral("Requiere auten&ticación"), p1);
    chlAutenticacion->setObjectName(QStringLiteral("chlAutenticacion"));
    txtServidor = Linea(p1, "txtServidor");
    // The manual page gets the same port, TLS mode and TLS version boxes as the account editor;
    // the wizard keeps only the pointers.
    const TControlesServidor servidor = CrearControlesServidor(p1);
    sedPuerto = servidor.puerto;
    cmbUseTLS = servidor.useTLS;
    cmbSSLVersion = servidor.sslVersion;
    auto* f1 = new QFormLayout(p1);
    f1->addRow(QStringLiteral("&Nombre:"), txtNombreManual);
    f1->addRow(QStringLiteral("&Correo:"), txtEMailManual);
    f1->addRow(QStringLiteral("&Usuario:"), txtUsuario);
    f1->addRow(QStringLiteral("C&lave:"), txtClaveManual);
    f1->addRow(QString(), chlAutenticacion);
    f1->addRow(QStringLiteral("Ser&vidor:"), txtServidor);
    f1->addRow(QStringLiteral("&Puerto:"), sedPuerto);
    auto* cifrado = new QHBoxLayout;
    cifrado->addWidget(cmbUseTLS, 1);
    cifrado->addWidget(cmbSSLVersion, 1);
    f1->addRow(QStringLiteral("Conexión cif&rada:"), cifrado);
    // The row's field is a layout, not a widget, so its label has no buddy of its own; pointing it
    // at the mode box makes the "r" mnemonic land there.
    if (auto* l = qobject_cast<QLabel*>(f1->labelForField(cifrado)))
        l->setBuddy(cmbUseTLS);

    // ---- page 2 ----
    auto* p2 = new QWidget(wizCuentas);
    p2->setObjectName(QStringLiteral("wipProbar"));
    lblServidor = Etiqueta(p2, "lblServidor", QStringLiteral("Servidor:"));
    lblPuerto = Etiqueta(p2, "lblPuerto", QStringLiteral("Puerto:"));
    lblAutenticacion = Etiqueta(p2, "lblAutenticacion", QStringLiteral("Autenticación:"));
    lblEncriptacion = Etiqueta(p2, "lblEncriptacion", QStringLiteral("Encriptación:"));
    lblMsg = Etiqueta(p2, "lblMsg", QStringLiteral("Validando la cuenta"));
    lblMsg->setWordWrap(true);
    aciDatos = new QProgressBar(p2);
    aciDatos->setObjectName(QStringLiteral("aciDatos"));
    aciDatos->setAccessibleName(QStringLiteral("Prueba en curso"));
    aciDatos->setTextVisible(false);
    aciDatos->setMaximumHeight(8);
    // Range 0..1 is the idle bar; EjecutarPrueba switches it to 0..0, the busy indicator, only
    // while a test runs.
    aciDatos->setRange(0, 1);
    aciDatos->setVisible(false);
    memLog = new QPlainTextEdit(p2);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setAccessibleName(QStringLiteral("Log"));
    memLog->setReadOnly(true);
    // No wrapping, with the bar always shown, so long lines stay whole; AgregarLineaLog keeps
    // their start in view.
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memLog->setVisible(false);
    auto* l2 = new QVBoxLayout(p2);
    for (QLabel* l : {lblServidor, lblPuerto, lblAutenticacion, lblEncriptacion})
        l2->addWidget(l);
    l2->addSpacing(8);
    l2->addWidget(lblMsg);
    l2->addWidget(aciDatos);
    l2->addWidget(memLog, 1);
    l2->addStretch(0);

    // ---- page 3 ----
    auto* p3 = new QWidget(wizCuentas);
    p3->setObjectName(QStringLiteral("wipFinalizar"));
    lblCuenta =
        Etiqueta(p3, "lblCuenta", QStringLiteral("Tu cuenta ha sido verificada correctamente"));
    lblCuenta->setWordWrap(true);
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(lblCuenta);
    l3->addWidget(
        new QLabel(QStringLiteral("Haz clic en Finalizar para terminar el proceso."), p3));
    l3->addStretch(1);

    // Added in TPagina order: page n is stack index n.
    for (QWidget* p : {p0, p1, p2, p3})
        wizCuentas->addWidget(p);

    btnAtras = new QPushButton(QStringLiteral("< &Atrás"), this);
    btnAtras->setObjectName(QStringLiteral("btnAtras"));
    btnSiguiente = new QPushButton(QStringLiteral("&Siguiente >"), this);
    btnSiguiente->setObjectName(QStringLiteral("btnSiguiente"));
    // Enter moves forward; Cancel and Finalizar are not auto-default, so Enter never cancels.
    btnSiguiente->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    btnFinalizar = new QPushButton(QStringLiteral("&Finalizar"), this);
    btnFinalizar->setObjectName(QStringLiteral("btnFinalizar"));
    btnFinalizar->setVisible(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btnAtras, btnSiguiente, btnFinalizar, btnCancelar})
        botones->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(FlblTitulo);
    layout->addWidget(wizCuentas, 1);
    layout->addLayout(botones);
    resize(520, 470);

    connect(rbtAutomatico, &QRadioButton::toggled, this, [this] { ActualizarModo(); });
    connect(rbtManual, &QRadioButton::toggled, this, [this] { ActualizarModo(); });
    // The manual user box follows the manual address until the user types in it. Example: typing
    // "ana@x" fills the user with "ana@x"; editing the user to "ana" stops the copying; emptying
    // the user box makes the next address change fill it again.
    connect(txtEMailManual, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (txtUsuario->text().isEmpty())
            FUsuarioEscrito = false;
        if (!FUsuarioEscrito)
            txtUsuario->setText(t);
    });
    // textEdited fires only on the user's typing, not on setText, so the program's own fills never
    // stop the copying.
    connect(txtUsuario, &QLineEdit::textEdited, this, [this] { FUsuarioEscrito = true; });
    connect(btnAtras, &QPushButton::clicked, this, [this] { btnAtrasClick(); });
    connect(btnSiguiente, &QPushButton::clicked, this, [this] { btnSiguienteClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { btnFinalizarClick(); });

    // IrA would do nothing here, since the stack already shows page 0, so the first page is
    // entered directly to set its buttons and focus.
    EntrarPagina(wipInicio);
}

TfrmCuentaAsistente::~TfrmCuentaAsistente() = default;

int TfrmCuentaAsistente::PaginaActual() const {
    return wizCuentas->currentIndex();
}

QStringList TfrmCuentaAsistente::Log() const {
    const QString t = memLog->toPlainText();
    // An empty log gives an empty list instead of one empty line.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

void TfrmCuentaAsistente::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (PaginaActual() == wipInicio)
        txtNombre->setFocus();
}

// Both radio buttons call this, and toggled fires on each. In manual mode the page-0 boxes are
// disabled, and PuedeSalir no longer requires them.
void TfrmCuentaAsistente::ActualizarModo() {
    const bool automatico = rbtAutomatico->isChecked();
    for (QLineEdit* t : {txtNombre, txtEMail, txtClave})
        t->setEnabled(automatico);
}

// The test runs synchronously inside the event loop, so a plain setText would not show until it
// returned; repaint paints at once. Hidden widgets are skipped.
void TfrmCuentaAsistente::Repintar(QWidget* AWidget) {
    if (AWidget->isVisible())
        AWidget->repaint();
}

// ---- the screen of the detection ------------------------------------------------------------

void TfrmCuentaAsistente::AgregarLog(const QString& ATexto) {
    // Lines from Msg get a " - " prefix; AgregarLineaLog writes lines as they are.
    AgregarLineaLog(QStringLiteral(" - %1").arg(ATexto));
}

void TfrmCuentaAsistente::AgregarLineaLog(const QString& ALinea) {
    memLog->appendPlainText(ALinea);
    // The log does not wrap: its view keeps the start of the lines in sight. The text cursor
    // goes to the start of the last line (the appended text would carry it to the end, and the
    // view would follow it to the right).
    QTextCursor c = memLog->textCursor();
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock);
    memLog->setTextCursor(c);
    memLog->horizontalScrollBar()->setValue(memLog->horizontalScrollBar()->minimum());
}

// Returns the port, authentication and encryption labels to their bare captions and leaves the
// server label as it is.
void TfrmCuentaAsistente::SinConfiguracion() {
    lblPuerto->setText(QStringLiteral("Puerto:"));
    lblAutenticacion->setText(QStringLiteral("Autenticación:"));
    lblEncriptacion->setText(QStringLiteral("Encriptación:"));
    for (QLabel* l : {lblPuerto, lblAutenticacion, lblEncriptacion})
        Repintar(l);
}

bool TfrmCuentaAsistente::ConfirmarSinCifrar() {
    // No question is asked when no login is sent or when a TLS mode past index 0 ("sin TLS") is
    // chosen; index -1, no choice, counts as plain.
    if (!chlAutenticacion->isChecked() || cmbUseTLS->currentIndex() > 0)
        return true;
    return EsRespuestaPositiva(
        msg.ShowMsg(PreguntaClaveSinCifrar(txtServidor->text(), sedPuerto->text()),
                    QStringLiteral("Probar cuenta"), mb::Confirm));
}

// Each status message goes both to the label above the bar and to the log.
void TfrmCuentaAsistente::Msg(const QString& ATexto) {
    lblMsg->setText(ATexto);
    Repintar(lblMsg);
    AgregarLog(ATexto);
}

void TfrmCuentaAsistente::Servidor(const QString& AServidor) {
    lblServidor->setText(QStringLiteral("Servidor: %1").arg(AServidor));
    Repintar(lblServidor);
}

void TfrmCuentaAsistente::Puerto(int APuerto) {
    lblPuerto->setText(QStringLiteral("Puerto: %1").arg(APuerto));
    Repintar(lblPuerto);
}

void TfrmCuentaAsistente::Autenticacion(const QString& ATexto) {
    lblAutenticacion->setText(QStringLiteral("Autenticación: %1").arg(ATexto));
    Repintar(lblAutenticacion);
}

void TfrmCuentaAsistente::Encriptacion(const QString& ATexto) {
    lblEncriptacion->setText(QStringLiteral("Encriptación: %1").arg(ATexto));
    Repintar(lblEncriptacion);
}

// Polled by the detection between steps. It sets the hourglass again each time and reports the
// flag that Cancel or the close box set.
bool TfrmCuentaAsistente::Cancelado() {
    CursorReloj(FPantalla);
    return bCancelar;
}

// ---- pages ----------------------------------------------------------------------------------

bool TfrmCuentaAsistente::PuedeSalir() {
    // Checks the page being left, whichever way the move goes. Page 0 needs all three boxes only
    // in automatic mode. Page 1 needs name, address, password, server and a port from 1 to 65535
    // (PuertoEscrito gives 0 otherwise); the user box is not required. Pages 2 and 3 may always be
    // left.
    bool ok = true;
    switch (PaginaActual()) {
    case wipInicio:
        ok = rbtManual->isChecked() || (!txtNombre->text().isEmpty() &&
                                        !txtEMail->text().isEmpty() && !txtClave->text().isEmpty());
        break;
    case wipManual:
        ok = !txtEMailManual->text().isEmpty() && !txtNombreManual->text().isEmpty() &&
             !txtClaveManual->text().isEmpty() && !txtServidor->text().isEmpty() &&
             PuertoEscrito(sedPuerto) > 0;
        break;
    default:
        break;
    }
    if (!ok)
        msg.ShowMsgError(QStringLiteral("Capture la información que hace falta"));
    return ok;
}

void TfrmCuentaAsistente::IrA(int APagina) {
    // Moving to the page already shown does nothing, not even the check.
    if (APagina == PaginaActual() || !PuedeSalir())
        return;
    wizCuentas->setCurrentIndex(APagina);
    FlblTitulo->setText(QString::fromUtf8(kTitulos[APagina]));
    EntrarPagina(APagina);
}

void TfrmCuentaAsistente::EntrarPagina(int APagina) {
    // Atrás works only on pages 1 and 3, Siguiente only on pages 0 and 1, and on page 3 Finalizar
    // takes Siguiente's place.
    btnAtras->setEnabled(APagina != wipProbar && APagina != wipInicio);
    btnSiguiente->setEnabled(APagina == wipInicio || APagina == wipManual);
    btnSiguiente->setVisible(APagina != wipFinalizar);
    btnFinalizar->setVisible(APagina == wipFinalizar);
    switch (APagina) {
    case wipInicio:
        txtNombre->setFocus();
        break;
    case wipManual:
        // Reaching page 1 by any route, including Atrás from the test page, selects manual mode,
        // so the next test is ProbarManual.
        if (!rbtManual->isChecked())
            rbtManual->setChecked(true);
        txtNombreManual->setFocus();
        break;
    case wipProbar:
        memLog->setVisible(false);
        // The test starts once the page is on the screen.
        QTimer::singleShot(0, this, [this] {
            if (PaginaActual() != wipProbar)
                return;
            if (EjecutarPrueba(!rbtManual->isChecked())) {
                // Leaving page 2 always passes PuedeSalir, so a passed test always reaches page 3.
                IrA(wipFinalizar);
            } else {
                memLog->setVisible(true);
                Msg(QStringLiteral("No se pudo verificar su cuenta, revise el Log para mas "
                                   "información"));
            }
        });
        break;
    case wipFinalizar:
        // The address shown is the one from page 0.
        lblCuenta->setText(
            QStringLiteral("Tu cuenta %1 ha sido verificada correctamente").arg(txtEMail->text()));
        btnFinalizar->setFocus();
        break;
    default:
        break;
    }
}

// Runs one test with the flags set around it. It clears the log, resets the cancel flag, shows the
// busy bar and locks navigation. An exception from the test is reported and counts as a failure.
// Afterwards Atrás is enabled and Siguiente follows the result. bEnProceso is cleared before the
// cancel note, so Cancel works normally again once this returns.
bool TfrmCuentaAsistente::EjecutarPrueba(bool AAutomatico) {
    CursorReloj(FPantalla);
    memLog->clear();
    bEnProceso = true;
    bCancelar = false;
    aciDatos->setRange(0, 0);
    aciDatos->setVisible(true);
    btnSiguiente->setEnabled(false);
    btnAtras->setEnabled(false);
    bool ok = false;
    try {
        ok = AAutomatico ? DetectarCuenta() : ProbarManual();
    } catch (const std::exception& e) {
        ok = false;
        msg.ShowExcepcion(e, QStringLiteral("No se pudo probar la cuenta."));
    }
    btnAtras->setEnabled(true);
    btnSiguiente->setEnabled(ok);
    aciDatos->setRange(0, 1);
    aciDatos->setVisible(false);
    bEnProceso = false;
    if (bCancelar)
        AgregarLineaLog(QStringLiteral("*** CANCELADO POR EL USUARIO ***"));
    CursorNormal(FPantalla);
    return ok;
}

bool TfrmCuentaAsistente::DetectarCuenta() {
    CursorReloj(FPantalla);
    // The free detection function fills FCuenta, with this dialog as its screen and the prober as
    // its transport.
    const bool ok = ::DetectarCuenta(FCuenta, *this, *FProbador);
    if (!ok)
        CursorNormal(FPantalla);
    return ok;
}

bool TfrmCuentaAsistente::ProbarManual() {
    CursorReloj(FPantalla);
    FCuenta.Nombre = txtNombreManual->text();
    FCuenta.CorreoElectronico = txtEMailManual->text();
    FCuenta.Servidor = txtServidor->text();
    // PuedeSalir already required a port from 1 to 65535, so the value fits in uint16_t.
    FCuenta.Puerto = uint16_t(PuertoEscrito(sedPuerto));
    FCuenta.Usuario = txtUsuario->text();
    FCuenta.Clave = txtClaveManual->text();
    FCuenta.Autenticacion = chlAutenticacion->isChecked();
    // A mode box with no choice (-1) becomes mode 0; a version with no choice stays -1 through the
    // int8_t cast.
    FCuenta.UseTLS = TIdUseTLS(qMax(0, cmbUseTLS->currentIndex()));
    FCuenta.Encriptacion = TIdSSLVersion(int8_t(cmbSSLVersion->currentIndex()));
    const bool ok = ProbarCuentaManual(FCuenta, *this, *FProbador);
    if (!ok && !bCancelar)
        CursorNormal(FPantalla);
    return ok;
}

// ---- buttons --------------------------------------------------------------------------------

void TfrmCuentaAsistente::btnSiguienteClick() {
    CursorNormal(FPantalla);
    switch (PaginaActual()) {
    case wipInicio:
        // Page 0's data goes into the account and seeds the manual page. The user box is set to
        // the address after the address box, and then the flag is cleared, so that later manual
        // address edits keep refilling the user box.
        FCuenta.Nombre = txtNombre->text();
        FCuenta.CorreoElectronico = txtEMail->text();
        FCuenta.Clave = txtClave->text();
        txtNombreManual->setText(txtNombre->text());
        txtEMailManual->setText(txtEMail->text());
        txtClaveManual->setText(txtClave->text());
        txtUsuario->setText(txtEMail->text());
        FUsuarioEscrito = false;
        IrA(rbtManual->isChecked() ? wipManual : wipProbar);
        break;
    case wipManual:
        // Page 1 asks about a plain-text login only after the data check passes, and stays on page
        // 1 when the user declines.
        if (PuedeSalir() && ConfirmarSinCifrar())
            IrA(wipProbar);
        break;
    default:
        break;
    }
    CursorNormal(FPantalla);
}

void TfrmCuentaAsistente::btnAtrasClick() {
    CursorNormal(FPantalla);
    switch (PaginaActual()) {
    case wipManual:
        IrA(wipInicio);
        break;
    case wipProbar:
        // While a test runs Atrás is disabled anyway; the check also covers direct calls of this
        // public method.
        if (!bEnProceso)
            IrA(wipManual);
        break;
    case wipFinalizar:
        IrA(wipInicio);
        break;
    default:
        break;
    }
    CursorNormal(FPantalla);
}

// During a test Cancel only raises the flag, which the detection sees through Cancelado and
// EjecutarPrueba logs. Otherwise the dialog closes through QDialog::reject, not the override,
// which would call back here.
void TfrmCuentaAsistente::btnCancelarClick() {
    bCancelar = true;
    if (!bEnProceso)
        QDialog::reject();
}

void TfrmCuentaAsistente::btnFinalizarClick() {
    CursorNormal(FPantalla);
    accept();
}

// With this override, Esc never ends the dialog in the middle of a test; it only asks the test to
// stop.
void TfrmCuentaAsistente::reject() {
    // Esc and the close box cancel like the Cancel button.
    btnCancelarClick();
}

void TfrmCuentaAsistente::closeEvent(QCloseEvent* event) {
    // The close box behaves the same: during a test the window stays open and the test is asked to
    // stop.
    if (bEnProceso) {
        bCancelar = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

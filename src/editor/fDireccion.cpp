/*
 * Builds the address dialog, a fixed-size form of eight text fields (the address first, in a
 * larger font and turned to lower case as it is typed), a hidden check box and the Aceptar and
 * Cancelar buttons. It also builds TEditarCorreo, which owns one such dialog.
 * TEditarCorreo::Mostrar creates the dialog on its first call, copies the eight fields of Correo
 * into it, runs it modally through the environment and copies the fields back only when the dialog
 * is accepted. In this code the dialog is accepted only from btnAceptarClick, after the address
 * text passes TDatosCorreo::Validar.
 */
#include "editor/fDireccion.h"
#include "widgets/uEscritorio.h"
#include "widgets/uPaginas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

/// Turns whatever reaches the field (typed, pasted, dropped) into lower case.
class TValidadorMinusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Lower-casing can change the length of some characters, so the cursor moves by the difference
    // in length and is clamped to the new text. For "ABC" with the cursor at 3, the text becomes
    // "abc" and the cursor stays at 3. Any text is Acceptable, which leaves the address check to
    // btnAceptarClick.
    State validate(QString& input, int& pos) const override {
        const QString minusculas = input.toLower();
        if (minusculas != input) {
            pos = int(
                qBound<qsizetype>(0, pos + (minusculas.size() - input.size()), minusculas.size()));
            input = minusculas;
        }
        return Acceptable;
    }
};

// Short fields are fixed at 210 pixels; long ones may shrink but never grow past 340. The row
// lambda in the constructor tells them apart by maximumWidth, which setFixedWidth also sets to
// 210.
constexpr int kAnchoCorto = 210;
constexpr int kAnchoLargo = 340;

} // namespace

// ---- TfrmDireccion ------------------------------------------------------------------------------

TfrmDireccion::TfrmDireccion(const TEntorno& AEntorno, QWidget* AOwner)
    : QDialog(AOwner), msg(AEntorno) {
    setObjectName(QStringLiteral("frmDireccion"));
    setWindowTitle(QString::fromUtf8("Dirección de correo electrónico"));
    // The fixed-size hint keeps the frame from offering a resize. With no maximize or minimize
    // hints, the title bar offers only the system menu and close.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    estilo::FondoBlanco(this);

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(7);
    // Labels sit right-aligned in column 0, each field spans columns 1 and 2, and column 2 takes
    // the spare width.
    rejilla->setColumnStretch(2, 1);
    int fila = 0;
    // Adds one label and field at the current row index and then advances that index. AGrande
    // gives the label the same 13-pixel font as the address field.
    auto agregar = [&](const QString& AEtiqueta, QLineEdit* ACampo, bool AGrande = false) {
        auto* etiqueta = new QLabel(AEtiqueta, this);
        etiqueta->setBuddy(ACampo);
        if (AGrande) {
            QFont f = etiqueta->font();
            f.setPixelSize(13);
            etiqueta->setFont(f);
        }
        rejilla->addWidget(etiqueta, fila, 0, Qt::AlignRight | Qt::AlignVCenter);
        // Short fields keep their width; the others take what the dialog leaves them.
        if (ACampo->maximumWidth() == kAnchoCorto)
            rejilla->addWidget(ACampo, fila, 1, 1, 2, Qt::AlignLeft);
        else
            rejilla->addWidget(ACampo, fila, 1, 1, 2);
        ++fila;
    };

    // The validator is parented to the address field, so it is freed with it.
    FtxtCorreo = Campo("txtCorreo", kAnchoLargo);
    QFont grande = FtxtCorreo->font();
    grande.setPixelSize(13);
    FtxtCorreo->setFont(grande);
    FtxtCorreo->setValidator(new TValidadorMinusculas(FtxtCorreo));
    agregar(QStringLiteral("Correo*:"), FtxtCorreo, true);
    FtxtTitulo = Campo("txtTitulo", kAnchoCorto);
    agregar(QStringLiteral("Titulo:"), FtxtTitulo);
    FtxtNombre = Campo("txtNombre", kAnchoLargo);
    agregar(QStringLiteral("Nombre:"), FtxtNombre);
    FtxtApellido = Campo("txtApellido", kAnchoLargo);
    agregar(QStringLiteral("Apellido:"), FtxtApellido);
    FtxtPuesto = Campo("txtPuesto", kAnchoCorto);
    agregar(QStringLiteral("Puesto:"), FtxtPuesto);
    FtxtRazonSocial = Campo("txtRazonSocial", kAnchoLargo);
    agregar(QStringLiteral("R. Social:"), FtxtRazonSocial);
    FtxtRazonComercial = Campo("txtRazonComercial", kAnchoLargo);
    agregar(QStringLiteral("R. Com:"), FtxtRazonComercial);
    FtxtGiro = Campo("txtGiro", kAnchoCorto);
    agregar(QStringLiteral("Giro"), FtxtGiro);

    // The check box keeps its grid row even while hidden; SetMostrarAgregarLista shows it.
    FchkAgregarListaCorreos = new QCheckBox(QStringLiteral("Agregar a la lista de correos"), this);
    FchkAgregarListaCorreos->setObjectName(QStringLiteral("chkAgregarListaCorreos"));
    FchkAgregarListaCorreos->setVisible(false);
    rejilla->addWidget(FchkAgregarListaCorreos, fila++, 1, 1, 2);

    FbtnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    FbtnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Enter in any field presses Aceptar, which validates. Cancelar never becomes the default when
    // it has focus, so Enter cannot cancel.
    FbtnAceptar->setDefault(true);
    FbtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    FbtnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    FbtnCancelar->setAutoDefault(false);
    connect(FbtnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(FbtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(FbtnAceptar);
    botones->addWidget(FbtnCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 14, 14, 12);
    layout->addLayout(rejilla);
    layout->addStretch(1);
    layout->addLayout(botones);

    // The tab order follows the fields from top to bottom, then the two buttons.
    QWidget* orden[] = {FtxtCorreo,         FtxtTitulo,  FtxtNombre,
                        FtxtApellido,       FtxtPuesto,  FtxtRazonSocial,
                        FtxtRazonComercial, FtxtGiro,    FchkAgregarListaCorreos,
                        FbtnAceptar,        FbtnCancelar};
    // Chains each widget to the next one. A hidden check box takes no focus, so while it is
    // hidden, Tab goes from Giro straight to Aceptar.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    // The size is fixed, so the stretch above the buttons absorbs whatever height the rows leave
    // free.
    setFixedSize(414, 315);
    FtxtCorreo->setFocus();
}

TfrmDireccion::~TfrmDireccion() = default;

QLineEdit* TfrmDireccion::Campo(const char* ANombre, int AAncho) {
    auto* campo = new QLineEdit(this);
    campo->setObjectName(QString::fromLatin1(ANombre));
    if (AAncho == kAnchoCorto)
        campo->setFixedWidth(AAncho);
    else
        campo->setMaximumWidth(AAncho);
    return campo;
}

// TEditarCorreo reuses the dialog, so the focus is put back on the address every time the dialog
// is shown, not only once in the constructor.
void TfrmDireccion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FtxtCorreo->setFocus();
}

// On failure the dialog stays open with the typed text intact.
void TfrmDireccion::btnAceptarClick() {
    if (TDatosCorreo::Validar(FtxtCorreo->text())) {
        accept();
        return;
    }
    msg.ShowMsgError(
        QString::fromUtf8("La dirección de correo eletrónico esta vacia o es incorrecta."));
    FtxtCorreo->setFocus();
}

QString TfrmDireccion::Correo() const {
    return FtxtCorreo->text();
}
void TfrmDireccion::SetCorreo(const QString& AValor) {
    FtxtCorreo->setText(AValor);
}
QString TfrmDireccion::Titulo() const {
    return FtxtTitulo->text();
}
void TfrmDireccion::SetTitulo(const QString& AValor) {
    FtxtTitulo->setText(AValor);
}
QString TfrmDireccion::Nombre() const {
    return FtxtNombre->text();
}
void TfrmDireccion::SetNombre(const QString& AValor) {
    FtxtNombre->setText(AValor);
}
QString TfrmDireccion::Apellido() const {
    return FtxtApellido->text();
}
void TfrmDireccion::SetApellido(const QString& AValor) {
    FtxtApellido->setText(AValor);
}
QString TfrmDireccion::Puesto() const {
    return FtxtPuesto->text();
}
void TfrmDireccion::SetPuesto(const QString& AValor) {
    FtxtPuesto->setText(AValor);
}
QString TfrmDireccion::RazonSocial() const {
    return FtxtRazonSocial->text();
}
void TfrmDireccion::SetRazonSocial(const QString& AValor) {
    FtxtRazonSocial->setText(AValor);
}
QString TfrmDireccion::RazonComercial() const {
    return FtxtRazonComercial->text();
}
void TfrmDireccion::SetRazonComercial(const QString& AValor) {
    FtxtRazonComercial->setText(AValor);
}
QString TfrmDireccion::Giro() const {
    return FtxtGiro->text();
}
void TfrmDireccion::SetGiro(const QString& AValor) {
    FtxtGiro->setText(AValor);
}

// isHidden reports the setting even while the dialog itself is not shown, where isVisible would
// report false.
bool TfrmDireccion::MostrarAgregarLista() const {
    return !FchkAgregarListaCorreos->isHidden();
}
void TfrmDireccion::SetMostrarAgregarLista(bool AValor) {
    FchkAgregarListaCorreos->setVisible(AValor);
}
bool TfrmDireccion::AgregarListaCorreos() const {
    return FchkAgregarListaCorreos->isChecked();
}
void TfrmDireccion::SetAgregarListaCorreos(bool AValor) {
    FchkAgregarListaCorreos->setChecked(AValor);
}

// ---- TEditarCorreo ------------------------------------------------------------------------------

TEditarCorreo::TEditarCorreo(const TEntorno& AEntorno, QWidget* AOwner)
    : FEntorno(AEntorno), FOwner(AOwner) {}

TEditarCorreo::~TEditarCorreo() = default;

// The dialog is created on the first call and then kept. Every call overwrites all eight fields,
// so nothing typed in an earlier run remains, though the check box keeps its state. Correo changes
// only when the result is Accepted.
bool TEditarCorreo::Mostrar() {
    if (!FfrmDireccion)
        FfrmDireccion = std::make_unique<TfrmDireccion>(FEntorno, FOwner);
    TfrmDireccion& d = *FfrmDireccion;
    d.SetNombre(Correo.Nombre());
    d.SetApellido(Correo.Apellido());
    d.SetTitulo(Correo.Titulo());
    d.SetPuesto(Correo.Puesto());
    d.SetRazonSocial(Correo.RazonSocial());
    d.SetRazonComercial(Correo.RazonComercial());
    d.SetGiro(Correo.Giro());
    d.SetCorreo(Correo.Correo());
    const int resultado = escritorio::EjecutarModal(FEntorno, d);
    if (resultado != QDialog::Accepted)
        return false;
    Correo.SetNombre(d.Nombre());
    Correo.SetApellido(d.Apellido());
    Correo.SetTitulo(d.Titulo());
    Correo.SetPuesto(d.Puesto());
    Correo.SetRazonSocial(d.RazonSocial());
    Correo.SetRazonComercial(d.RazonComercial());
    Correo.SetGiro(d.Giro());
    Correo.SetCorreo(d.Correo());
    return true;
}

// On cancel ACorreo is left untouched, while Correo has been overwritten by ACorreo whatever the
// result.
bool TEditarCorreo::Mostrar(TDatosCorreo& ACorreo) {
    Correo.Asignar(ACorreo);
    const bool aceptado = Mostrar();
    if (aceptado)
        ACorreo.Asignar(Correo);
    return aceptado;
}

// Goes through the eight setters one by one, so only those fields are cleared.
void TEditarCorreo::Limpiar() {
    Correo.SetNombre(QString());
    Correo.SetApellido(QString());
    Correo.SetTitulo(QString());
    Correo.SetPuesto(QString());
    Correo.SetRazonSocial(QString());
    Correo.SetRazonComercial(QString());
    Correo.SetGiro(QString());
    Correo.SetCorreo(QString());
}

// Reads the field's current text, so after a cancelled run it checks what was left typed there,
// not Correo.
bool TEditarCorreo::Validar() const {
    return FfrmDireccion && TDatosCorreo::Validar(FfrmDireccion->Correo());
}

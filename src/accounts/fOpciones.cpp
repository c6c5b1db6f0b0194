/*
 * Builds the options dialog as one grid of labelled boxes and moves the sending settings between a
 * TOpciones and those boxes. The calls must come in order: SetOpciones binds the settings and the
 * accounts and fills the default-account list, Cargar copies the settings into the boxes, and
 * Guardar writes the boxes back and stores them. MostrarOpciones runs that sequence around a modal
 * exec; when storing throws, it restores the settings and then passes the exception on. The
 * default account is held as a row of the list and turned into a rowid only when it is read or
 * set.
 */
#include "accounts/fOpciones.h"

#include "accounts/fControlesServidor.h"

#include "common/uMyMessage.h"
#include "widgets/uPaginas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <climits>

namespace {

// A spin box over the whole int range. QSpinBox's default range is 0 to 99, so without this a
// stored value such as 500 would show as 99 and be saved back as 99.
QSpinBox* Numero(QWidget* padre, const char* nombre) {
    auto* s = new QSpinBox(padre);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setRange(INT_MIN, INT_MAX);
    s->setMinimumWidth(110);
    return s;
}

} // namespace

TfrmOpciones::TfrmOpciones(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmOpciones"));
    setWindowTitle(QStringLiteral("Opciones"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    estilo::FondoBlanco(this, true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(634, 511);

    txtRazonSocial = new QLineEdit(this);
    txtRazonSocial->setObjectName(QStringLiteral("txtRazonSocial"));
    txtRazonSocial->setToolTip(QStringLiteral("Razón social o nombre de su empresa"));
    sedCorreosBloque = Numero(this, "sedCorreosBloque");
    sedTiempoBloques = Numero(this, "sedTiempoBloques");
    sedTiempoCorreos = Numero(this, "sedTiempoCorreos");
    sedMinutosPorEnviar = Numero(this, "sedMinutosPorEnviar");
    sedCorreosDias = Numero(this, "sedCorreosDias");
    chkRespuesta = new QCheckBox(QStringLiteral("Solicitar respuesta de lectura"), this);
    chkRespuesta->setObjectName(QStringLiteral("chkRespuesta"));
    chkCambioAutomatico = new QCheckBox(QStringLiteral("Cambio automatico de cuentas"), this);
    chkCambioAutomatico->setObjectName(QStringLiteral("chkCambioAutomatico"));
    lcbCuentas = new TComboBorrable(this);
    lcbCuentas->setObjectName(QStringLiteral("lcbCuentas"));
    lcbCuentas->setMinimumWidth(300);
    // The list pops up as a header-less, single-level tree, so each account can show more than one
    // column; SetOpciones decides which columns stay visible.
    auto* vista = new QTreeView(lcbCuentas);
    vista->setHeaderHidden(true);
    vista->setRootIsDecorated(false);
    vista->setItemsExpandable(false);
    vista->setAllColumnsShowFocus(true);
    vista->setMinimumWidth(420);
    lcbCuentas->setView(vista);
    sedCorreosCuenta = Numero(this, "sedCorreosCuenta");
    chkCambiarError = new QCheckBox(QStringLiteral("Cambiar al marcar error"), this);
    chkCambiarError->setObjectName(QStringLiteral("chkCambiarError"));
    sedCambiarError = Numero(this, "sedCambiarError");
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    cmbAlTerminarCampaign = new QComboBox(this);
    cmbAlTerminarCampaign->setObjectName(QStringLiteral("cmbAlTerminarCampaign"));
    cmbAlTerminarCampaign->addItems(
        {QStringLiteral("Detener envío"), QStringLiteral("Continuar siguiente campaña")});
    txtCorreoRespuesta = new QLineEdit(this);
    txtCorreoRespuesta->setObjectName(QStringLiteral("txtCorreoRespuesta"));
    txtCorreoRespuesta->setToolTip(QStringLiteral("Correo eletrónico donde recibiara respuesta"));

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(9);
    int fila = 0;
    // Each label is the buddy of its box, so Alt with the letter after "&" in the label's text
    // moves the focus to that box.
    auto etiqueta = [&](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        return l;
    };
    // Makes a new label at each call, because one widget can sit in only one grid cell.
    auto segundos = [&]() { return new QLabel(QStringLiteral("segundos"), this); };
    rejilla->addWidget(etiqueta(QStringLiteral("&Razón social"), txtRazonSocial), fila, 0);
    // The post-increment on the last widget of a row moves on to the next grid row; the earlier
    // cells of that row use fila unchanged.
    rejilla->addWidget(txtRazonSocial, fila++, 1, 1, 3);
    rejilla->addWidget(
        etiqueta(QStringLiteral("Número de correos en un &bloque:"), sedCorreosBloque), fila, 0);
    rejilla->addWidget(sedCorreosBloque, fila++, 1);
    rejilla->addWidget(
        etiqueta(QStringLiteral("Tiempo de espera entre b&loques:"), sedTiempoBloques), fila, 0);
    rejilla->addWidget(sedTiempoBloques, fila, 1);
    rejilla->addWidget(segundos(), fila++, 2);
    rejilla->addWidget(
        etiqueta(QStringLiteral("Tiempo de espera entre c&orreos:"), sedTiempoCorreos), fila, 0);
    rejilla->addWidget(sedTiempoCorreos, fila, 1);
    rejilla->addWidget(segundos(), fila++, 2);
    FlblMinutosPorEnviar =
        etiqueta(QStringLiteral("Minutos para actualizar Por enviar:"), sedMinutosPorEnviar);
    rejilla->addWidget(FlblMinutosPorEnviar, fila, 0);
    rejilla->addWidget(sedMinutosPorEnviar, fila++, 1);
    // The minutes box is laid out but hidden with its label. Cargar and Guardar still move its
    // value, so the stored number is written back as it was loaded.
    FlblMinutosPorEnviar->setVisible(false);
    sedMinutosPorEnviar->setVisible(false);
    rejilla->addWidget(etiqueta(QStringLiteral("&Total de correos en un día:"), sedCorreosDias),
                       fila, 0);
    rejilla->addWidget(sedCorreosDias, fila++, 1);
    rejilla->addWidget(chkRespuesta, fila++, 0, 1, 2);
    rejilla->addWidget(etiqueta(QStringLiteral("Recibir respuesta &en:"), txtCorreoRespuesta), fila,
                       0);
    rejilla->addWidget(txtCorreoRespuesta, fila++, 1, 1, 3);
    rejilla->addWidget(etiqueta(QStringLiteral("Al terminar una ca&mpaña:"), cmbAlTerminarCampaign),
                       fila, 0);
    rejilla->addWidget(cmbAlTerminarCampaign, fila++, 1, 1, 2);
    rejilla->addWidget(chkCambioAutomatico, fila++, 0, 1, 2);
    rejilla->addWidget(etiqueta(QStringLiteral("Cuenta pre&determinada:"), lcbCuentas), fila, 0);
    rejilla->addWidget(lcbCuentas, fila++, 1, 1, 3);
    rejilla->addWidget(
        etiqueta(QStringLiteral("Total de correos &para cambiar:"), sedCorreosCuenta), fila, 0);
    rejilla->addWidget(sedCorreosCuenta, fila++, 1);
    rejilla->addWidget(chkCambiarError, fila++, 0, 1, 2);
    rejilla->addWidget(etiqueta(QStringLiteral("Total de correos para cambiar:"), sedCambiarError),
                       fila, 0);
    rejilla->addWidget(sedCambiarError, fila++, 1);
    // Column 3 takes the spare width, so the boxes that span into it (company name, account, reply
    // address) grow while the number boxes keep their size.
    rejilla->setColumnStretch(3, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(rejilla);
    layout->addStretch(1);
    layout->addLayout(botones);

    QWidget* orden[] = {
        txtRazonSocial,      sedCorreosBloque, sedTiempoBloques,      sedTiempoCorreos,
        sedMinutosPorEnviar, sedCorreosDias,   chkRespuesta,          chkCambioAutomatico,
        lcbCuentas,          sedCorreosCuenta, chkCambiarError,       sedCambiarError,
        btnAceptar,          btnCancelar,      cmbAlTerminarCampaign, txtCorreoRespuesta};
    // Calls setTabOrder on each pair of neighbours, which chains the whole array into one focus
    // sequence that starts at the company name.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Opens the accounts before binding the list, because the list shows their data set. In the popup
// only the Nombre and CorreoElectronico columns stay visible, sized to their content. Must run
// before Cargar and Guardar, which dereference FOpciones.
void TfrmOpciones::SetOpciones(TOpciones& AOpciones, TCuentas& ACuentas) {
    FOpciones = &AOpciones;
    FCuentas = &ACuentas;
    ACuentas.Abrir();
    lcbCuentas->setModel(ACuentas.Dataset());
    lcbCuentas->setModelColumn(int(TColumnaCuenta::Nombre));
    if (auto* vista = qobject_cast<QTreeView*>(lcbCuentas->view())) {
        for (int c = 0; c < int(TColumnaCuenta::Total); ++c)
            vista->setColumnHidden(c, c != int(TColumnaCuenta::Nombre) &&
                                          c != int(TColumnaCuenta::CorreoElectronico));
        vista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // Starts with no account chosen; Cargar then picks the stored default through ElegirCuenta.
    lcbCuentas->setCurrentIndex(-1);
}

std::optional<int64_t> TfrmOpciones::CuentaElegida() const {
    // With a cleared list, or with no accounts bound yet, no account is chosen; otherwise the
    // chosen row is turned into its rowid through the data set.
    if (!FCuentas || lcbCuentas->currentIndex() < 0)
        return std::nullopt;
    return FCuentas->Dataset()->ID(lcbCuentas->currentIndex());
}

void TfrmOpciones::ElegirCuenta(int64_t AID) {
    // Without bound accounts the choice is cleared; otherwise the row comes from the data set's
    // FilaDeID for that rowid.
    lcbCuentas->setCurrentIndex(FCuentas ? FCuentas->Dataset()->FilaDeID(AID) : -1);
}

void TfrmOpciones::Cargar() {
    TOpciones& o = *FOpciones;
    txtRazonSocial->setText(o.RazonSocial());
    sedCorreosBloque->setValue(o.CorreosBloque());
    sedTiempoBloques->setValue(o.EsperaBloque());
    sedTiempoCorreos->setValue(o.EsperaCorreos());
    sedMinutosPorEnviar->setValue(o.MinutosPorEnviar());
    sedCorreosDias->setValue(o.TotalCorreosDia());
    chkRespuesta->setChecked(o.RespuestaLectura());
    chkCambioAutomatico->setChecked(o.CambioAutomatico());
    ElegirCuenta(o.CuentaPredeterminada());
    sedCorreosCuenta->setValue(o.CorreosCambiar());
    // A stored mode outside the combo's two entries shows no entry at all; for example, a stored 5
    // gives index -1.
    const int al = int(o.AlTerminarCampaign());
    cmbAlTerminarCampaign->setCurrentIndex(al >= 0 && al < cmbAlTerminarCampaign->count() ? al
                                                                                          : -1);
    txtCorreoRespuesta->setText(o.RespuestaMail());
}

void TfrmOpciones::Guardar() {
    TOpciones& o = *FOpciones;
    o.SetRazonSocial(txtRazonSocial->text());
    o.SetCorreosBloque(sedCorreosBloque->value());
    o.SetEsperaBloque(sedTiempoBloques->value());
    o.SetEsperaCorreos(sedTiempoCorreos->value());
    o.SetMinutosPorEnviar(sedMinutosPorEnviar->value());
    o.SetTotalCorreosDia(sedCorreosDias->value());
    o.SetRespuestaLectura(chkRespuesta->isChecked());
    o.SetCambioAutomatico(chkCambioAutomatico->isChecked());
    // A cleared list stores no default account, because CuentaElegida gives nullopt.
    o.SetCuentaPredeterminada(CuentaElegida());
    o.SetCorreosCambiar(sedCorreosCuenta->value());
    // With no entry chosen, index -1 is raised to 0, so the saved mode is "Detener envío"; the
    // stored 5 from above becomes 0 once the dialog is accepted.
    o.SetAlTerminarCampaign(TAlTerminarCampaign(qMax(0, cmbAlTerminarCampaign->currentIndex())));
    o.SetRespuestaMail(txtCorreoRespuesta->text());
    o.Guardar();
}

bool MostrarOpciones(QWidget* AOwner, TOpciones& AOpciones, TCuentas& ACuentas) {
    TfrmOpciones dialogo(AOwner);
    dialogo.SetOpciones(AOpciones, ACuentas);
    dialogo.Cargar();
    // The exec result is turned into the message-box codes, so that EsRespuestaPositiva makes the
    // decision: Aceptar maps to IdOk and any other close maps to IdCancel.
    if (!EsRespuestaPositiva(dialogo.exec() == QDialog::Accepted ? mb::IdOk : mb::IdCancel))
        return false;
    // Storing happens after exec returns, while the dialog object and its boxes still exist.
    try {
        dialogo.Guardar();
        AOpciones.Guardar();
    } catch (...) {
        // Nothing was stored: the settings read as the database still holds them.
        AOpciones.Cancelar();
        // The error is passed on after the rollback, so the caller sees the exception and not a
        // return value of false.
        throw;
    }
    return true;
}

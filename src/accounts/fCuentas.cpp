/*
 * Builds the accounts dialog: a bar of flat tool buttons over a card view bound to the accounts'
 * data set, with each button and card gesture routed through Comando to one TCuentas operation.
 * The card view and the data set keep each other's current row in step, through the connections
 * made in SetfqyCuentas and the view's FilaActualCambiada, so Editar, Duplicar and Delete act on
 * the focused card. An operation that throws a std::exception shows a message box and leaves the
 * dialog open. Esc closes the dialog whether the key reaches the dialog itself or the card view.
 */
#include "accounts/fCuentas.h"

#include "widgets/uCardView.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes one toolbar button. An empty text gives an icon-only button whose accessible name falls
// back to the help text. A non-empty shortcut is both bound and added to the tooltip, so Editar
// shows "Editar cuenta de correo (F2)".
QToolButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QString& icono,
                   const QString& ayuda, const QKeySequence& atajo) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoRaise(true);
    // The buttons take no focus: the cards keep it, and the shortcuts reach every command.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(iconos::Icono(icono));
    b->setIconSize(QSize(20, 20));
    b->setText(texto);
    b->setToolTip(atajo.isEmpty() ? ayuda
                                  : QStringLiteral("%1 (%2)").arg(
                                        ayuda, atajo.toString(QKeySequence::NativeText)));
    b->setAccessibleName(texto.isEmpty() ? ayuda : texto);
    b->setAccessibleDescription(ayuda);
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(30);
    if (!atajo.isEmpty())
        b->setShortcut(atajo);
    return b;
}

// The button style sheet, with its colours read from the estilo palette at each call; the
// constructor builds it once and gives the same string to all five buttons.
QString EstiloBotones() {
    return QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 2px;"
                          " padding: 3px 8px; color: %1; background: transparent; }"
                          "QToolButton:hover { background: %2; border-color: %3; }"
                          "QToolButton:pressed { background: %4; border-color: %5; }")
        .arg(estilo::Texto().name(), estilo::Resalte().name(), estilo::ResalteBorde().name(),
             estilo::Presionado().name(), estilo::ActivoBorde().name());
}

} // namespace

TfrmCuentas::TfrmCuentas(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner)
    : QDialog(AOwner), FCuentas(ACuentas), msg(AEntorno) {
    setObjectName(QStringLiteral("frmCuentas"));
    setWindowTitle(QStringLiteral("Cuentas de correo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    estilo::FondoBlanco(this, true);
    resize(430, 480);

    // Only "Nueva cuenta" and "Probar" show text; the other three are icon-only, so screen readers
    // name them by their help text.
    btnNuevaCuenta =
        Boton(this, "btnNuevaCuenta", QStringLiteral("Nueva cuenta"), QStringLiteral("nueva"),
              QStringLiteral("Asistente"), QKeySequence(Qt::Key_Insert));
    btnEditar = Boton(this, "btnEditar", QString(), QStringLiteral("editar"),
                      QStringLiteral("Editar cuenta de correo"), QKeySequence(Qt::Key_F2));
    btnDuplicar = Boton(this, "btnDuplicar", QString(), QStringLiteral("agregar"),
                        QStringLiteral("Duplicar"), QKeySequence(Qt::CTRL | Qt::Key_D));
    btnQuitar = Boton(this, "btnQuitar", QString(), QStringLiteral("papelera"),
                      QStringLiteral("Eliminar cuenta"), QKeySequence(Qt::Key_Delete));
    btnProbar = Boton(this, "btnProbar", QStringLiteral("Probar"), QStringLiteral("correo"),
                      QStringLiteral("Probar configuración de la cuenta"),
                      QKeySequence(Qt::CTRL | Qt::Key_P));
    auto* barra = new QHBoxLayout;
    barra->setSpacing(2);
    const QString estiloBotones = EstiloBotones();
    for (QToolButton* b : {btnNuevaCuenta, btnEditar, btnDuplicar, btnQuitar, btnProbar}) {
        b->setStyleSheet(estiloBotones);
        barra->addWidget(b);
    }
    barra->addStretch(1);

    grdCuentasDBCV = new TCardView(this);
    grdCuentasDBCV->setObjectName(QStringLiteral("grdCuentasDBCV"));
    grdCuentasDBCV->setAccessibleName(QStringLiteral("Cuentas de correo"));
    grdCuentasDBCV->SetSangria(7);
    grdCuentasDBCV->SetCampos({{int(TColumnaCuenta::Activa), true, false, QStringLiteral("Activa")},
                               {int(TColumnaCuenta::Orden), false, false, QStringLiteral("Orden")},
                               {int(TColumnaCuenta::Nombre), false, true, QString()},
                               {int(TColumnaCuenta::CorreoElectronico), false, false, QString()},
                               {int(TColumnaCuenta::Servidor), false, false, QString()}});
    grdCuentasDBCV->SetColumnaBusqueda(int(TColumnaCuenta::Nombre));
    // Each card reads to a screen reader as the account it shows.
    grdCuentasDBCV->SetColumnasNombre({int(TColumnaCuenta::Nombre),
                                       int(TColumnaCuenta::CorreoElectronico),
                                       int(TColumnaCuenta::Servidor)});
    grdCuentasDBCV->SetAccionAccesible(QStringLiteral("Editar cuenta de correo"));
    grdCuentasDBCV->SetTextoVacio(QStringLiteral("<No hay cuentas dadas de alta>"));
    grdCuentasDBCV->setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(barra);
    layout->addWidget(grdCuentasDBCV, 1);

    connect(btnNuevaCuenta, &QToolButton::clicked, this, [this] { btnNuevaCuentaClick(); });
    connect(btnEditar, &QToolButton::clicked, this, [this] { btnEditarClick(); });
    connect(btnDuplicar, &QToolButton::clicked, this, [this] { btnDuplicarClick(); });
    connect(btnQuitar, &QToolButton::clicked, this, [this] { btnQuitarClick(); });
    connect(btnProbar, &QToolButton::clicked, this, [this] { btnProbarClick(); });
    // A double click on a card (or, with no account, on the empty list) and Enter on a card edit.
    connect(grdCuentasDBCV, &TCardView::DobleClic, this, [this] { btnEditarClick(); });
    connect(grdCuentasDBCV, &TCardView::Activado, this, [this] { btnEditarClick(); });
    // The view reports each change of its focused row to TCuentas, and SetfqyCuentas connects the
    // opposite direction, so the commands act on the account whose card the user sees focused.
    connect(grdCuentasDBCV, &TCardView::FilaActualCambiada, this,
            [this](int fila) { FCuentas.IrA(fila); });
    // The dialog sees the keys before its controls (Esc closes it from anywhere).
    grdCuentasDBCV->installEventFilter(this);

    // TVentanasCuentas::Mostrar attaches the data set again before each showing, so this first
    // call only covers the dialog's own construction.
    SetfqyCuentas(FCuentas.Dataset());
}

void TfrmCuentas::SetfqyCuentas(TCuentasDataset* ADataset) {
    // Drops every connection from the previous data set to this dialog. Mostrar passes the same
    // data set on each showing, so without this each showing would add one more pair of row
    // handlers.
    if (FDataset)
        disconnect(FDataset, nullptr, this, nullptr);
    FDataset = ADataset;
    grdCuentasDBCV->setModel(ADataset);
    // A null data set leaves the view with no model and the dialog with no connections to any data
    // set.
    if (!ADataset)
        return;
    grdCuentasDBCV->setModelColumn(int(TColumnaCuenta::Nombre));
    // A move of the current row made in the data layer moves the focused card with it.
    connect(ADataset, &TCuentasDataset::ActualCambiado, this,
            [this](int fila) { grdCuentasDBCV->SetFilaActual(fila); });
    // After the model is reset, the card is placed again on the row TCuentas reports as current.
    connect(ADataset, &QAbstractItemModel::modelReset, this,
            [this] { grdCuentasDBCV->SetFilaActual(FCuentas.FilaActual()); });
    grdCuentasDBCV->SetFilaActual(FCuentas.FilaActual());
}

// Only std::exception is caught: the message names the failed operation and the dialog stays open.
// Any other thrown type leaves through the caller.
void TfrmCuentas::Comando(const std::function<void()>& AComando) {
    try {
        AComando();
    } catch (const std::exception& e) {
        msg.ShowExcepcion(e, QStringLiteral("No se pudo completar la operación con las cuentas."));
    }
}

void TfrmCuentas::btnNuevaCuentaClick() {
    Comando([this] { FCuentas.Asistente(); });
}

// With an empty list there is nothing to edit, so Edit, a double click and Enter open the
// new-account wizard instead.
void TfrmCuentas::btnEditarClick() {
    Comando([this] {
        if (FCuentas.Count() == 0)
            FCuentas.Asistente();
        else
            FCuentas.Editar(false);
    });
}

void TfrmCuentas::btnDuplicarClick() {
    Comando([this] {
        // Duplicating needs a current account to copy, so an empty list does nothing.
        if (FCuentas.Count() == 0)
            return;
        FCuentas.Duplicar();
        // Duplicar leaves the copy as the current account, so when the editor is cancelled, Delete
        // removes that copy and not the original.
        if (!FCuentas.Editar(true))
            FCuentas.Delete();
    });
}

void TfrmCuentas::btnQuitarClick() {
    // The confirmation runs before Comando and outside it, so declining returns without touching
    // the data; only the delete itself is guarded.
    if (!EsRespuestaPositiva(msg.ShowMsg(QStringLiteral("¿Eliminar la cuenta actual?"),
                                         QStringLiteral("Cuentas"), mb::Confirm)))
        return;
    Comando([this] { FCuentas.Delete(); });
}

void TfrmCuentas::btnProbarClick() {
    // Probar tests the current account as stored, not any unsaved change. On failure, the reason
    // from LastMsgError follows the fixed text on a new line.
    Comando([this] {
        if (FCuentas.Probar())
            msg.ShowMsg(QStringLiteral("Prueba realizada con éxito"),
                        QStringLiteral("Probar cuenta"), mb::Ok + mb::IconInformation);
        else
            msg.ShowMsgError(QStringLiteral("La prueba no finalizo correctamente\r\n") +
                             FCuentas.LastMsgError());
    });
}

// Esc closes the dialog when the dialog itself gets the key; every other key keeps QDialog's
// handling.
void TfrmCuentas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Esc pressed while the card view has focus is caught here, before the view handles it; it closes
// the dialog and is consumed. Other events and other keys pass on unchanged.
bool TfrmCuentas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

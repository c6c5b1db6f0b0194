/*
 * Turns the program's message-box descriptions into QMessageBox dialogs and drives a
 * QProgressDialog for long steps. Construir builds the box from a TCajaMensaje and tags each
 * button with its result code. Mostrar runs the box modally and reads the code back from the
 * clicked button. TProgresoDialogo creates its dialog on the first Mostrar and keeps it for later
 * calls. Avance scales byte counts to a 0..1000 range, and pending events are processed after each
 * update.
 */
#include "widgets/uPresentadorMensajes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The role decides where QMessageBox places each button; codes not listed, such as Retry or
// Ignore, become action buttons.
QMessageBox::ButtonRole rol(int resultado) {
    switch (resultado) {
    case mb::IdOk:
    case mb::IdYes:
    case mb::IdContinue:
    case mb::IdAll:
    case mb::IdYesToAll:
        return QMessageBox::AcceptRole;
    case mb::IdNo:
    case mb::IdNoToAll:
        return QMessageBox::NoRole;
    case mb::IdCancel:
    case mb::IdAbort:
    case mb::IdClose:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon icono(TIconoMensaje i) {
    switch (i) {
    case TIconoMensaje::Error:
        return QMessageBox::Critical;
    case TIconoMensaje::Pregunta:
        return QMessageBox::Question;
    case TIconoMensaje::Advertencia:
        return QMessageBox::Warning;
    case TIconoMensaje::Informacion:
        return QMessageBox::Information;
    case TIconoMensaje::Ninguno:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString TPresentadorMensajesQt::TextoBoton(int r) {
    switch (r) {
    case mb::IdOk:
        return QStringLiteral("Aceptar");
    case mb::IdCancel:
        return QStringLiteral("Cancelar");
    case mb::IdAbort:
        return QStringLiteral("Anular");
    case mb::IdRetry:
        return QStringLiteral("Reintentar");
    case mb::IdIgnore:
        return QStringLiteral("Omitir");
    case mb::IdYes:
        // The ampersand gives the button an underlined access key.
        return QStringLiteral("&Sí");
    case mb::IdNo:
        return QStringLiteral("&No");
    case mb::IdTryAgain:
        return QStringLiteral("Intentar de nuevo");
    case mb::IdContinue:
        return QStringLiteral("Continuar");
    default:
        // Any code not listed gets the OK caption.
        return QStringLiteral("Aceptar");
    }
}

std::unique_ptr<QMessageBox> TPresentadorMensajesQt::Construir(const TCajaMensaje& caja,
                                                               QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(caja.titulo);
    QString texto = caja.texto;
    // Windows line ends become single newlines before the text is shown.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setText(texto);
    // Plain text, so markup in a message is shown as typed.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(icono(caja.icono));
    if (!caja.detalle.isEmpty()) {
        // A read-only text the user can select and copy.
        QString detalle = caja.detalle;
        detalle.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        box->setDetailedText(detalle);
        // the box's own text area, named for a screen reader
        if (auto* texto = box->findChild<QTextEdit*>())
            texto->setAccessibleName(QStringLiteral("Detalles"));
    }
    box->setWindowModality(Qt::ApplicationModal);
    for (const int r : caja.botones) {
        QPushButton* b = box->addButton(TextoBoton(r), rol(r));
        // Mostrar reads this property back from the clicked button.
        b->setProperty("resultado", r);
        // When the default or escape code matches none of the buttons, no default or escape button
        // is set here.
        if (r == caja.predeterminado)
            box->setDefaultButton(b);
        if (r == caja.escape)
            box->setEscapeButton(b);
    }
    return box;
}

int TPresentadorMensajesQt::Mostrar(const TCajaMensaje& caja) {
    std::unique_ptr<QMessageBox> box = Construir(caja, QApplication::activeWindow());
    box->exec();
    QAbstractButton* pulsado = box->clickedButton();
    // With no clicked button recorded, the answer is the escape code.
    if (!pulsado)
        return caja.escape;
    return pulsado->property("resultado").toInt();
}

TProgresoDialogo::TProgresoDialogo() = default;
TProgresoDialogo::~TProgresoDialogo() = default;

QProgressDialog* TProgresoDialogo::Dialogo() const {
    return FDialogo.get();
}

void TProgresoDialogo::Mostrar(const QString& titulo, int64_t total) {
    if (!FDialogo) {
        FDialogo = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        // A null cancel button removes it, so the step cannot be stopped from the dialog.
        FDialogo->setCancelButton(nullptr);
        FDialogo->setWindowModality(Qt::ApplicationModal);
        // Shown at once instead of after the usual delay; reaching the maximum neither closes nor
        // resets it.
        FDialogo->setMinimumDuration(0);
        FDialogo->setAutoClose(false);
        FDialogo->setAutoReset(false);
    }
    // A total of 0 or less gives the range 0..0, which the dialog shows as a busy indicator with
    // no position.
    FTotal = total;
    FDialogo->setWindowTitle(titulo);
    FDialogo->setLabelText(titulo);
    // Work measured in bytes is shown in thousandths so that the range fits an int.
    FDialogo->setRange(0, total > 0 ? 1000 : 0);
    if (!FDialogo->isVisible())
        FDialogo->show();
    // The caller's work keeps the event loop busy, so pending events run here to let the dialog
    // appear and paint.
    QCoreApplication::processEvents();
}

void TProgresoDialogo::Avance(int64_t hecho) {
    if (!FDialogo)
        return;
    if (FTotal > 0)
        FDialogo->setValue(int(std::min<int64_t>(1000, hecho * 1000 / FTotal)));
    QCoreApplication::processEvents();
}

void TProgresoDialogo::Ocultar() {
    if (FDialogo)
        FDialogo->hide();
}

#pragma once
// Drives the modal dialogs of a call that blocks in its own event loop: each step waits for the
// active modal window it names (a dialog by object name, or any message box) and acts on it.
// A modal window that no step expects is closed and recorded, so a test never hangs; steps not
// reached and unexpected windows fail the test when the script ends.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace testsupport {

class TGuionModal : public QObject {
public:
    TGuionModal() {
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, [this] { Paso(); });
        FTimer.start();
    }
    ~TGuionModal() override {
        EXPECT_TRUE(FPasos.empty()) << FPasos.size() << " steps were not reached";
        EXPECT_TRUE(FInesperados.isEmpty()) << FInesperados.join(" | ").toStdString();
    }

    /// Waits for the dialog named `nombre` and runs `accion` on it.
    void Dialogo(const QString& nombre, std::function<void(QDialog*)> accion) {
        FPasos.push_back({[nombre](QWidget* w) { return w->objectName() == nombre; },
                          [accion](QWidget* w) { accion(qobject_cast<QDialog*>(w)); }});
    }

    /// Waits for a message box, records its text and presses its default button.
    void Caja() {
        FPasos.push_back({[](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                          [this](QWidget* w) {
                              auto* caja = qobject_cast<QMessageBox*>(w);
                              FCajas.append(caja->text());
                              if (QAbstractButton* b = caja->defaultButton())
                                  b->click();
                              else
                                  caja->accept();
                          }});
    }

    bool Terminado() const { return FPasos.empty(); }
    /// Texts of the message boxes met, in order.
    const QStringList& Cajas() const { return FCajas; }
    /// Modal windows that no step expected (object name or message-box text).
    const QStringList& Inesperados() const { return FInesperados; }

    /// Presses the button of the given role of a dialog's button box.
    static void Pulsar(QDialog* d, QDialogButtonBox::StandardButton boton) {
        d->findChild<QDialogButtonBox*>()->button(boton)->click();
    }

private:
    struct TPaso {
        std::function<bool(QWidget*)> es;
        std::function<void(QWidget*)> accion;
    };

    void Paso() {
        QWidget* w = QApplication::activeModalWidget();
        if (FPendiente || !w || !w->isVisible()) {
            FEspera = 0;
            return;
        }
        if (!FPasos.empty() && FPasos.front().es(w)) {
            FEspera = 0;
            auto accion = std::move(FPasos.front().accion);
            FPasos.pop_front();
            // The action may open further modal windows with event loops of their own. It runs
            // from a posted call, not from this timer's tick: a timer does not fire again while
            // its own tick is running, so those windows would never be served.
            FPendiente = true;
            QPointer<QWidget> ventana(w);
            QMetaObject::invokeMethod(
                this,
                [this, ventana, accion] {
                    FPendiente = false;
                    if (ventana)
                        accion(ventana);
                },
                Qt::QueuedConnection);
            return;
        }
        // Give a window that is still being set up, or one that is closing once the last step
        // has run (a message box just answered returns to it before it ends), a moment; then it
        // is unexpected.
        if (++FEspera > (FPasos.empty() ? 200 : 2000)) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            FInesperados.append(caja ? caja->text() : w->objectName());
            FEspera = 0;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    }

    QTimer FTimer;
    std::deque<TPaso> FPasos;
    QStringList FCajas;
    QStringList FInesperados;
    int FEspera = 0;
    bool FPendiente = false;
};

} // namespace testsupport

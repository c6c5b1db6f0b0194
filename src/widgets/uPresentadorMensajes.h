#pragma once
// The real message boxes (QMessageBox) and the progress dialog of long steps (QProgressDialog).
// main() gives the presenter to its environment (and the companion library to the environment of
// each editor call) and the progress dialog to dmMain->SetProgresoScript(&progreso).
#include "common/uMyMessage.h"
#include "common/uProgreso.h"

#include <QPointer>

#include <memory>

class QMessageBox;
class QProgressDialog;
class QWidget;

/// Shows each box as an application-modal QMessageBox with the buttons, icon and default button
/// of its flags; Esc and closing the box give the flags' cancel answer.
class TPresentadorMensajesQt : public IPresentadorMensajes {
public:
    int Mostrar(const TCajaMensaje& caja) override;
    /// Builds the box without showing it (the caller owns it); its buttons carry their result
    /// code in the property "resultado".
    static std::unique_ptr<QMessageBox> Construir(const TCajaMensaje& caja, QWidget* parent);
    /// The Spanish text of a button's result code ("Aceptar", "Sí", ...).
    static QString TextoBoton(int resultado);
};

/// A modal progress dialog without a cancel button.
class TProgresoDialogo : public IProgreso {
public:
    TProgresoDialogo();
    ~TProgresoDialogo() override;
    void Mostrar(const QString& titulo, int64_t total) override;
    void Avance(int64_t hecho) override;
    void Ocultar() override;
    QProgressDialog* Dialogo() const;

private:
    std::unique_ptr<QProgressDialog> FDialogo;
    int64_t FTotal = 0;
};

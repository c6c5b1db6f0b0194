#pragma once
// The accounts dialog "Cuentas de correo": the accounts of the open database as cards, with the
// commands new account (the wizard), edit, duplicate, delete and test. The cards show the
// accounts' shared data set, so the focused card is the accounts' current row.
#include "accounts/uCuentas.h"
#include "common/uMyMessage.h"

#include <QDialog>

struct TEntorno;
class QToolButton;
class TCardView;

class TfrmCuentas : public QDialog {
    Q_OBJECT
public:
    /// The dialog over `ACuentas`; its boxes go to `AEntorno` (which outlives it).
    TfrmCuentas(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner = nullptr);

    /// The data set the cards show.
    TCuentasDataset* fqyCuentas() const { return FDataset; }
    void SetfqyCuentas(TCuentasDataset* ADataset);

    /// "Nueva cuenta": the new-account wizard.
    void btnNuevaCuentaClick();
    /// Edit (and a double click): the editor, or the wizard when there is no account.
    void btnEditarClick();
    /// Duplicate: a copy of the current account, edited with its address and user emptied; the
    /// copy goes again when the editor is cancelled.
    void btnDuplicarClick();
    /// Delete, after a confirmation.
    void btnQuitarClick();
    /// Test the current account as stored.
    void btnProbarClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Runs a command; an error of the data layer is shown and changes nothing.
    void Comando(const std::function<void()>& AComando);

    QToolButton* btnNuevaCuenta;
    QToolButton* btnEditar;
    QToolButton* btnDuplicar;
    QToolButton* btnQuitar;
    QToolButton* btnProbar;
    TCardView* grdCuentasDBCV;

    TCuentas& FCuentas;
    TCuentasDataset* FDataset = nullptr;
    TMyMessage msg;
};

#pragma once
// The windows over the accounts, handed to TCuentas: the accounts dialog (made once and kept),
// the account editor and the new-account wizard (made per use), and the entries the main window
// calls.
#include "accounts/fCuentas.h"
#include "accounts/uCuentas.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class TVentanasCuentas : public IVentanasCuentas {
public:
    /// `AOwner` is the window the dialogs are centred over (may be null).
    explicit TVentanasCuentas(QWidget* AOwner);
    ~TVentanasCuentas() override;

    void Mostrar(TCuentas& ACuentas) override;
    bool Editar(TCuentas& ACuentas, TCuenta& ACuenta, bool ALimpiarCorreo) override;
    bool Asistente(TCuentas& ACuentas, TCuenta& ACuenta) override;

    /// The accounts dialog (null before the first Mostrar).
    TfrmCuentas* frmCuentas() const { return FfrmCuentas.data(); }
    QWidget* Owner() const { return FOwner; }

private:
    QPointer<QWidget> FOwner;
    /// Owned; its parent window may delete it first.
    QPointer<TfrmCuentas> FfrmCuentas;
};

/// Gives the accounts their windows over `AOwner` (once; later calls keep the windows).
void InstalarVentanasCuentas(TCuentas& ACuentas, QWidget* AOwner);
/// The main window's "Cuentas de correo electrónico": the accounts dialog, modal; false when no
/// database is open (nothing is shown).
bool MostrarCuentas(QWidget* AOwner, TCuentas& ACuentas);

#pragma once
// The windows over the accounts, handed to TCuentas: the accounts dialog (made once and kept),
// the account editor and the new-account wizard (made per use), and the entries the main window
// calls.
#include "accounts/fCuentas.h"
#include "accounts/uCuentas.h"

#include <QPointer>
#include <QWidget>

#include <memory>

struct TEntorno;

class TVentanasCuentas : public IVentanasCuentas {
public:
    /// `AOwner` is the window the dialogs are centred over (may be null); the dialogs reach the
    /// outside through `AEntorno` (which outlives them).
    TVentanasCuentas(const TEntorno& AEntorno, QWidget* AOwner);
    ~TVentanasCuentas() override;

    void Mostrar(TCuentas& ACuentas) override;
    bool Editar(TCuentas& ACuentas, TCuenta& ACuenta, bool ALimpiarCorreo) override;
    bool Asistente(TCuentas& ACuentas, TCuenta& ACuenta) override;

    /// The accounts dialog (null before the first Mostrar).
    TfrmCuentas* frmCuentas() const { return FfrmCuentas.data(); }
    QWidget* Owner() const { return FOwner; }

private:
    const TEntorno& FEntorno;
    QPointer<QWidget> FOwner;
    /// Owned; its parent window may delete it first.
    QPointer<TfrmCuentas> FfrmCuentas;
};

/// Gives the accounts their windows over `AOwner` (once; later calls keep the windows). The
/// windows belong to `ACuentas` and go with it.
void InstalarVentanasCuentas(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner);
/// The main window's "Cuentas de correo electrónico": the accounts dialog, modal; false when no
/// database is open (nothing is shown).
bool MostrarCuentas(const TEntorno& AEntorno, QWidget* AOwner, TCuentas& ACuentas);

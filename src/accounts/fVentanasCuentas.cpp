/*
 * Implements the account windows that TCuentas calls back into. The accounts dialog is created on
 * the first Mostrar and reused after that. The editor and the wizard live only for one call and
 * copy their record into the caller's record only when the user accepts.
 */
#include "accounts/fVentanasCuentas.h"

#include "accounts/fCuentaAsistente.h"
#include "accounts/fCuentaEditar.h"
#include "accounts/fCuentas.h"

TVentanasCuentas::TVentanasCuentas(const TEntorno& AEntorno, QWidget* AOwner)
    : FEntorno(AEntorno), FOwner(AOwner) {}

TVentanasCuentas::~TVentanasCuentas() {
    // The QPointer is null if the owner window has already deleted the dialog, and deleting null
    // does nothing.
    delete FfrmCuentas.data();
}

void TVentanasCuentas::Mostrar(TCuentas& ACuentas) {
    if (!FfrmCuentas)
        FfrmCuentas = new TfrmCuentas(FEntorno, ACuentas, FOwner.data());
    FfrmCuentas->SetfqyCuentas(ACuentas.Dataset());
    FfrmCuentas->exec();
}

bool TVentanasCuentas::Editar(TCuentas& ACuentas, TCuenta& ACuenta, bool ALimpiarCorreo) {
    // The editor is centred over the accounts dialog while that dialog is showing, and over the
    // owner window otherwise.
    QWidget* padre = FfrmCuentas && FfrmCuentas->isVisible() ? FfrmCuentas.data() : FOwner.data();
    TfrmCuentaEditar editor(FEntorno, ACuentas, padre);
    editor.SetCuenta(ACuenta);
    if (ALimpiarCorreo)
        editor.LimpiarCorreo();
    if (editor.exec() != QDialog::Accepted)
        return false;
    ACuenta = editor.Cuenta();
    return true;
}

bool TVentanasCuentas::Asistente(TCuentas& ACuentas, TCuenta& ACuenta) {
    QWidget* padre = FfrmCuentas && FfrmCuentas->isVisible() ? FfrmCuentas.data() : FOwner.data();
    TfrmCuentaAsistente asistente(FEntorno, ACuentas, padre);
    if (asistente.exec() != QDialog::Accepted)
        return false;
    ACuenta = asistente.Cuenta();
    return true;
}

void InstalarVentanasCuentas(const TEntorno& AEntorno, TCuentas& ACuentas, QWidget* AOwner) {
    if (!ACuentas.Ventanas())
        ACuentas.SetVentanas(std::make_unique<TVentanasCuentas>(AEntorno, AOwner));
}

bool MostrarCuentas(const TEntorno& AEntorno, QWidget* AOwner, TCuentas& ACuentas) {
    // Without an open connection nothing is shown, and false tells the caller so.
    if (!ACuentas.Conexion().isOpen())
        return false;
    InstalarVentanasCuentas(AEntorno, ACuentas, AOwner);
    ACuentas.Show();
    return true;
}

/*
 * Opens the accounts and options dialogs for the session's open database; both commands first call
 * InstalarVentanasCuentas with the session's environment and accounts and the main window.
 */
#include "shell/uComandosCuentas.h"

#include "accounts/fOpciones.h"
#include "accounts/fVentanasCuentas.h"
#include "data/dBase.h"
#include "session/uSesion.h"
#include "shell/uVentanaComandos.h"

TComandosCuentas::TComandosCuentas(TSesion& ASesion, IVentanaComandos& AVentana)
    : FSesion(ASesion), FVentana(AVentana) {}

void TComandosCuentas::Cuentas() {
    InstalarVentanasCuentas(FSesion.Datos().Entorno(), FSesion.Cuentas(), FVentana.Ventana());
    // Unlike Opciones, this command leaves the backstage view as it is.
    MostrarCuentas(FSesion.Datos().Entorno(), FVentana.Ventana(), FSesion.Cuentas());
}

void TComandosCuentas::Opciones() {
    FVentana.CerrarBackstage();
    InstalarVentanasCuentas(FSesion.Datos().Entorno(), FSesion.Cuentas(), FVentana.Ventana());
    MostrarOpciones(FVentana.Ventana(), FSesion.Opciones(), FSesion.Cuentas());
}

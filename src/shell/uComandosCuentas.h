#pragma once
// The main window's commands on the sending set-up of the open database: "Cuentas de correo
// electrónico" of the ribbon (the accounts dialog) and "Opciones" of the backstage view (the
// sending settings).
class IVentanaComandos;
class TSesion;

class TComandosCuentas {
public:
    TComandosCuentas(TSesion& ASesion, IVentanaComandos& AVentana);

    /// The accounts dialog over the open database's accounts.
    void Cuentas();
    /// The options dialog; the backstage view closes first.
    void Opciones();

private:
    TSesion& FSesion;
    IVentanaComandos& FVentana;
};

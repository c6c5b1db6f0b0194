#pragma once
// The mail command of the main window ("Enviar correo", Ctrl+M): without selected companies a
// new message editor opens empty; with them the user chooses executives, and their usable
// addresses become the recipients of a new message editor.
class IVentanaComandos;
class TdmMain;

class TComandoCorreo {
public:
    TComandoCorreo(TdmMain& ADatos, IVentanaComandos& AVentana);

    /// Runs the command; the editor opened is listed with the window.
    void Ejecutar();

private:
    TdmMain& FDatos;
    IVentanaComandos& FVentana;
};

#pragma once
// The mail command of the main window ("Enviar correo", Ctrl+M): without selected companies a
// new message editor opens empty; with them the user chooses executives, and their usable
// addresses become the recipients of a new message editor.
#include <QString>

class IVentanaComandos;
class TdmMain;
struct TResultadoDestinatarios;

class TComandoCorreo {
public:
    TComandoCorreo(TdmMain& ADatos, IVentanaComandos& AVentana);

    /// Runs the command; the editor opened is listed with the window.
    void Ejecutar();

    /// The text of the box that names the addresses left out: one line per address, the
    /// company and the address as stored.
    static QString ListaOmitidas(const TResultadoDestinatarios& AResultado);

private:
    /// Tells which addresses were left out, in a list the user can copy to mend them.
    void AvisarOmitidas(const TResultadoDestinatarios& AResultado);

    TdmMain& FDatos;
    IVentanaComandos& FVentana;
};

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

    /// The addresses left out that the warning's details name; the others are named only in
    /// the log, which the warning then points to.
    static constexpr int kOmitidasEnAviso = 100;

    /// The addresses left out, one line each: the company, its ID and the address as stored
    /// ("Cinco SA (ID 5): sin arroba"); the first `AMaximo` of them when given.
    static QString ListaOmitidas(const TResultadoDestinatarios& AResultado, int AMaximo = -1);

private:
    /// Tells which addresses were left out, in a list the user can copy to mend them: every one
    /// goes to the log, and the first kOmitidasEnAviso to the warning's details, which say how
    /// many more there are and in which file they all are.
    void AvisarOmitidas(const TResultadoDestinatarios& AResultado);

    TdmMain& FDatos;
    IVentanaComandos& FVentana;
};

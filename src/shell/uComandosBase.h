#pragma once
// The database commands of the main window: open (with the dialog or by path), new, close. An
// open and a creation end in the same way: the tables are read, the recent list remembers the
// file and the window shows the database; anything that fails leaves the window without one.
#include <QString>

#include <functional>

class IVentanaComandos;
class TdmMain;

class TComandosBase {
public:
    TComandosBase(TdmMain& ADatos, IVentanaComandos& AVentana);

    /// "Abrir Base": the open dialog; true when a database was opened.
    bool Abrir();
    /// Opens the database at a path; true when it was opened. Raises what the open raises (the
    /// window is then without a database).
    bool Abrir(const QString& ABase);
    /// "Nueva Base": the new-database dialog; true when a database was created and opened.
    bool Nueva();
    /// "Cerrar": closes the open database; the caption, the ribbon and the status bar then show
    /// none.
    void Cerrar();

private:
    /// Closes the current database, runs `AAbrir` and ends the open for `ARuta`.
    bool Preparar(const std::function<bool()>& AAbrir, const QString& ARuta);

    TdmMain& FDatos;
    IVentanaComandos& FVentana;
};

#pragma once
// The per-user files of the main window: the window placement ("Tarvex.dat") and the column
// layout of the company table ("empresas.dat"). Both are INI texts of our own, read defensively
// (a missing file or a value that does not read leaves the design in force) and written
// atomically, so a failed write keeps the old file.
#include <QString>

#include <optional>
#include <vector>

/// How the window was shown.
enum class TEstadoVentana { Normal, Minimizada, Maximizada };

/// The five window properties kept in "Tarvex.dat".
struct TColocacionVentana {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TEstadoVentana WindowState = TEstadoVentana::Normal;
    friend bool operator==(const TColocacionVentana&, const TColocacionVentana&) = default;
};

/// Reads the placement; nothing when the file is missing, or when a size is missing or not a
/// positive number. A missing position reads as 0; an unknown state as normal.
std::optional<TColocacionVentana> LeerColocacion(const QString& archivo);
/// Writes the placement (the folder is created when missing). False with the reason in `error`
/// when it cannot be written; the old file then stays.
bool GuardarColocacion(const QString& archivo, const TColocacionVentana& colocacion,
                       QString* error = nullptr);

/// One column of the company table as the layout keeps it.
struct TColumnaDisposicion {
    QString Campo;    ///< the field name (as the database spells it)
    int Posicion = 0; ///< the place among the shown columns, from 0
    int Ancho = 0;    ///< width in pixels
    bool Visible = true;
    friend bool operator==(const TColumnaDisposicion&, const TColumnaDisposicion&) = default;
};

/// Reads the column layout; empty when the file is missing or holds no column. Lines that do not
/// read are skipped.
std::vector<TColumnaDisposicion> LeerDisposicionColumnas(const QString& archivo);
/// Writes the column layout anew (the folder is created when missing).
bool GuardarDisposicionColumnas(const QString& archivo,
                                const std::vector<TColumnaDisposicion>& columnas,
                                QString* error = nullptr);

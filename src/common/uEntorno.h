#pragma once
// What the units of the program reach outside themselves, in one object. main() builds it once;
// every unit that touches the outside takes it by reference in its constructor and reads what
// it needs from it. A test builds its own and fills in the pieces it controls (a recorded
// launcher, a recorded taskbar, ...); an empty piece does the real thing.
#include <QString>
#include <QStringList>

#include <functional>

/// Starts a program detached from this one: its absolute path, its arguments and its working
/// folder. True when it started; otherwise `error` holds the reason.
using TLanzadorProgramas =
    std::function<bool(const QString& programa, const QStringList& argumentos,
                       const QString& carpeta, QString& error)>;

/// Receives a launcher-entry progress update: the fraction (0 to 1) and whether it is visible.
using TEmisorBarraTareas = std::function<void(double fraccion, bool visible)>;

/// The outside of the program as its units see it.
struct TEntorno {
    /// How the updater program is started; empty: QProcess::startDetached.
    TLanzadorProgramas LanzadorActualizador;
    /// Where the taskbar progress goes; empty: the desktop's session bus.
    TEmisorBarraTareas EmisorBarraTareas;
};

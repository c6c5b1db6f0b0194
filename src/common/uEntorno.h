#pragma once
// What the units of the program reach outside themselves, in one object. main() builds it once;
// every unit that touches the outside takes it by reference in its constructor and reads what
// it needs from it. A test builds its own and fills in the pieces it controls (a recorded
// launcher, a recorded taskbar, ...); an empty piece does the real thing.
#include "common/uCursorPrograma.h"
#include "common/uRutas.h"
#include "platform/uEjecutor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

/// Starts a program detached from this one: its absolute path, its arguments and its working
/// folder. True when it started; otherwise `error` holds the reason.
using TLanzadorProgramas =
    std::function<bool(const QString& programa, const QStringList& argumentos,
                       const QString& carpeta, QString& error)>;

/// Receives a launcher-entry progress update: the fraction (0 to 1) and whether it is visible.
using TEmisorBarraTareas = std::function<void(double fraccion, bool visible)>;

/// A point of a campaign save (the campaign model defines the steps).
enum class TPasoGuardado : uint8_t;

/// Called at each point of every campaign save with the path of the file being written; what it
/// raises makes the save fail there.
using TAlGuardarCampaign = std::function<void(TPasoGuardado APaso, const QString& AArchivo)>;

/// Receives one line for every campaign file the campaign list skipped.
using TRegistroCampaigns = std::function<void(const QString& ALinea)>;

class INotificador;
class IPresentadorMensajes;
class QColor;
class QDialog;
class QUrl;
class QWidget;
class TRegistroEditores;

/// The system sounds the program plays.
enum class TSonido : uint8_t { Predeterminado, Asterisco, Exclamacion };

/// What a file dialog asks for.
struct TDialogoArchivo {
    QString objeto; ///< the dialog's object name ("fodAbrirPlantilla")
    bool guardar = false;
    QString titulo;
    QString carpeta;
    QString etiqueta;  ///< the file name label
    QString filtro;    ///< "Name (*.ext)", several separated by ";;"
    QString extension; ///< default extension, without the dot
};

/// What the program asks of the desktop: its dialogs, its programs and its sounds. An empty
/// function does the real thing (widgets/uEscritorio.h); tests put the user's part here.
struct TEscritorio {
    /// Runs a modal dialog and returns its result (QDialog::Accepted or Rejected).
    std::function<int(QDialog& dialogo)> ejecutarModal;
    /// The file chosen in the dialog described, or an empty text when cancelled.
    std::function<QString(QWidget* padre, const TDialogoArchivo& dialogo)> elegirArchivo;
    /// The chosen colour, or an invalid colour when cancelled.
    std::function<QColor(QWidget* padre, const QColor& inicial, const QString& titulo)> elegirColor;
    /// The rows and columns of a new table, chosen in the table dialog (which starts from the
    /// values given); false when cancelled.
    std::function<bool(QWidget* padre, int& filas, int& columnas)> elegirTabla;
    /// Opens an address with the desktop's program for it; false when that failed.
    std::function<bool(const QUrl& direccion)> abrirUrl;
    /// Opens a file with the desktop's program for it; false when that failed.
    std::function<bool(const QString& archivo)> abrirArchivo;
    /// Plays a system sound.
    std::function<void(TSonido sonido)> sonido;
    /// Ends the program at once, without asking the windows whether they may close.
    std::function<void()> terminar;
};

/// The companion library's calls that tests replace. An empty function makes the real call
/// (EditarEmpresa and CambiarEmailStatus of common/uDLL, SeleccionarPersonas of
/// data/uSeleccionPersonas).
struct TCompania {
    /// The company editor: true when it saved; after an add `id` holds the new company's rowid.
    std::function<bool(QWidget* ventana, const QString& nombreBase, const QString& texto,
                       int32_t& id)>
        editarEmpresa;
    /// The chooser of executives, at most `maximo` of them: true when chosen, with the chosen
    /// set in `personas` as one bit per executive (bit k: executive k + 1, the bits of the data
    /// layer's TPersonas).
    std::function<bool(QWidget* ventana, int maximo, uint8_t& personas)> seleccionarPersonas;
    /// The command that disables e-mail addresses of a database: true when it changed some.
    std::function<bool(QWidget* ventana, const QString& nombreBase, const QString& texto)>
        cambiarEmailStatus;
};

/// The outside of the program as its units see it.
struct TEntorno {
    /// The program folder and the user's Documents folder (every other folder derives from
    /// them); empty: the real ones.
    TCarpetas Carpetas;
    /// The local date and time now (the recent list's dates, the log file's day); empty: the
    /// system clock.
    std::function<QDateTime()> Reloj;
    /// Reloj's reading, or the system clock when it is empty.
    QDateTime Ahora() const { return Reloj ? Reloj() : QDateTime::currentDateTime(); }

    /// How the updater program is started; empty: QProcess::startDetached.
    TLanzadorProgramas LanzadorActualizador;
    /// Where the taskbar progress goes; empty: the desktop's session bus.
    TEmisorBarraTareas EmisorBarraTareas;

    /// How long a statement on a campaign file waits for a lock held by the sender program, in
    /// milliseconds (a negative value counts as 0).
    int TiempoEsperaCampaigns = 5000;
    /// How long the campaign list may work on one campaign file (its row is read in a few
    /// milliseconds; a file that takes longer is not a campaign this program wrote). A negative
    /// value counts as 0.
    std::chrono::milliseconds PlazoLecturaCampaigns{2000};
    /// Where the campaign list's lines about skipped files go; empty: a warning in the log.
    TRegistroCampaigns RegistroCampaigns;
    /// Called at each point of every campaign save; empty: nothing (tests stop a save there).
    TAlGuardarCampaign AlGuardarCampaign;

    /// Company directories with at least this many rowids are read on several connections at
    /// once (a value below 1 counts as 1); smaller ones on one connection, in the background too
    /// when they have more rows than the first screen.
    int FilasParalelo = 20000;
    /// Called by each background reading thread of the companies before it starts; empty:
    /// nothing (tests hold the reading there).
    std::function<void()> AntesDeLeerEnSegundoPlano;

    // --- Worker threads ---
    /// The runner whose thread budget the units' workers share (not owned; main() gives the
    /// program's, a test one with a budget of its own); null: TEjecutor::Predeterminado().
    TEjecutor* Ejecutor = nullptr;
    /// The runner to use: Ejecutor, or the program's default.
    TEjecutor& EjecutorEnUso() const { return Ejecutor ? *Ejecutor : TEjecutor::Predeterminado(); }

    // --- Message boxes ---
    /// Where the message boxes of the units built with this environment go (not owned; main()
    /// gives the Qt presenter, a test its scripted one); null: the console presenter, which writes
    /// each box to the standard error output and answers with its default button.
    IPresentadorMensajes* Presentador = nullptr;

    // --- The desktop ---
    TEscritorio Escritorio;
    /// Where the desktop notifications go (not owned); null: the session's notification service
    /// over D-Bus.
    INotificador* Notificador = nullptr;

    // --- The HTML editors ---
    /// The open HTML editor frames, to which errors no handler caught are routed (not owned;
    /// main() gives the program's, a test its own); null: frames built with this environment are
    /// listed nowhere and those errors go to the error box.
    TRegistroEditores* Editores = nullptr;

    // --- The companion library ---
    TCompania Compania;

    // --- The busy cursor ---
    /// What the screen objects built with this environment share (copies of the environment
    /// share it too): the most recent busy request of any of them is the pointer shape shown.
    std::shared_ptr<TCursorPrograma> Cursor = std::make_shared<TCursorPrograma>();
};

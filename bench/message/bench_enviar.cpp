// bench-enviar [FILE]: "Enviar correo" over a company database of 100,000 companies (made by
// gen-directory into a temporary folder when no FILE is given), with 20,000 companies selected
// and all six executives chosen:
//   1. from the chooser's answer until the message editor is shown with every recipient in its
//      To list;
//   2. "Enviar" with a subject and a short body until the campaign file is written and the
//      window closed;
//   3. the same recipients saved by TCampaign::Guardar directly into a new campaign.
// The window's share of "Enviar" is 2 minus 3. Each figure is the best of several runs (and
// their median).
#include "Medicion.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "data/uNotificaciones.h"
#include "editor/fDestinatarios.h"
#include "editor/fEditarMail.h"
#include "editor/fHTMLEditor.h"
#include "editor/uAbrirEditor.h"
#include "logging/uquilLogAuto.h"
#include "session/uSesion.h"
#include "shell/fMain.h"
#include "shell/uComandoCorreo.h"
#include "shell/uComandosBase.h"
#include "shell/uCorreoEmpresas.h"
#include "widgets/uGridBandas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using medicion::Mediana;
using medicion::Mejor;

// Passed to gen-directory as the number of companies to create, only when no FILE argument is
// given.
constexpr int kEmpresas = 100000;
constexpr int kSeleccionadas = 20000;
constexpr int kRuns = 3;
// Goal in milliseconds, judged only for steps 1 and 2 and only against the best run.
constexpr double kMeta = 1000.0;

const char* const kCuerpo = "<p>Estimado [NOMBRE] [APELLIDO]:</p><p>Le enviamos nuestra oferta "
                            "del mes.</p>";

using Reloj = std::chrono::steady_clock;

// Milliseconds elapsed since t0, as a fraction, on the monotonic clock.
double Ms(Reloj::time_point t0) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
}

/// Counts the desktop notifications instead of showing them.
class TNotificadorMudo : public INotificador {
public:
    bool Disponible() override { return true; }
    void Notificar(const QString&, const QString&, const QString&, const QDateTime&) override {
        ++avisos;
    }
    int avisos = 0;
};

/// Processes events until the condition holds; false when it did not within ten seconds.
template <class F> bool Esperar(F&& cumplida) {
    QElapsedTimer t;
    t.start();
    while (!cumplida()) {
        if (t.elapsed() > 10000)
            return false;
        // Each pass handles events for at most 5 ms, so the condition is checked often and the
        // ten-second limit is kept.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// The subject typed and confirmed with Enter, as the user does.
void Asunto(TfrmEditarMail& w, const QString& asunto) {
    // Setting the text alone is not enough: a key press and a key release are both sent, so that
    // handlers bound to the Return key run as they would for a user.
    auto* txtAsunto = w.findChild<QLineEdit*>(QStringLiteral("txtAsunto"));
    txtAsunto->setText(asunto);
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(txtAsunto, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(txtAsunto, &arriba);
}

// Prints every box the script recorded since its last Limpiar, labelled with the phase, so boxes
// from one run do not show up in the next.
void Cajas(const TPresentadorGuion& guion, const char* donde) {
    for (const TCajaMensaje& c : guion.Cajas())
        std::fprintf(stderr, "  (%s: caja \"%s\")\n", donde, qPrintable(c.texto));
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be set before QApplication is built, because it is chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    QGuiApplication::setApplicationDisplayName("Tarvex Mailing");
    quil::initGlobalLog(false);
    // Holds the documents folder, the program folder and any generated database; everything is
    // deleted when main returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString docs = dir.filePath("Documents"), app = dir.filePath("app") + "/";
    QDir().mkpath(docs);
    QDir().mkpath(app);
    for (const QFileInfo& f : QDir(QStringLiteral(TARVEX_DIST_DIR)).entryInfoList(QDir::Files))
        QFile::copy(f.filePath(), app + f.fileName());

    QString archivo;
    if (argc > 1) {
        archivo = QString::fromLocal8Bit(argv[1]);
    } else {
        archivo = dir.filePath("Directorio.sdb");
        const QString gen = QCoreApplication::applicationDirPath() + "/gen-directory";
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(gen, {QString::number(kEmpresas), archivo});
        // Counted as failure when the generator runs past ten minutes, crashes, exits with a
        // nonzero code or leaves no file.
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0 || !QFileInfo::exists(archivo)) {
            std::fprintf(stderr, "gen-directory no escribió %s\n", qPrintable(archivo));
            return 1;
        }
    }

    TPresentadorGuion guion; // no box may wait for a user
    TRegistroEditores editores;
    TEntorno entorno;
    entorno.Editores = &editores;
    entorno.Carpetas = {app, docs};
    entorno.Presentador = &guion;
    TNotificadorMudo notificador;
    entorno.Notificador = &notificador;
    int fallas = 0;
    {
        TdmMain dm(entorno);
        TfrmMain v(dm, entorno);
        // The chooser answers "all six executives"; the clock starts at its answer.
        Reloj::time_point respuesta;
        entorno.Compania.seleccionarPersonas = [&](QWidget*, int, uint8_t& p) {
            // Six low bits set, one per executive, matching TPersonas(0x3F) in step 3.
            p = 0x3F;
            // Step 1 is timed from here, after the chooser has answered, so the chooser's own time
            // is left out.
            respuesta = Reloj::now();
            return true;
        };
        QPointer<TfrmEditarMail> editor;
        int destinatarios = 0;
        v.AbridorEditorCorreo() = [&](const TPersonaSeleccionados* personas,
                                      const TMapaCorreos* d) -> QWidget* {
            destinatarios = d ? d->Count() : 0;
            editor = ShowMailEditor(entorno, &dm, personas, d, v.Sesion().PropietarioCampaigns());
            return editor;
        };
        v.resize(1280, 800);
        v.show();
        QCoreApplication::processEvents();

        if (!v.ComandosBase().Abrir(archivo)) {
            std::fprintf(stderr, "no se abrió %s\n", qPrintable(archivo));
            return 1;
        }
        TGridBandas& g = v.Grid();
        // Background warming of the grid is allowed to finish first, so it is not counted in any
        // step.
        while (g.Modelo().Calentando()) {
            QCoreApplication::processEvents();
            usleep(2000);
        }
        const int empresas = g.Modelo().FilasVista();
        g.LimpiarSeleccion();
        // With 100,000 rows this selects rows 0 to 19,999.
        g.Modelo().SeleccionarRango(0, std::min(kSeleccionadas, empresas) - 1);
        // The selected row numbers are kept so that step 3 can rebuild the same recipients.
        const std::vector<int> filas = g.FilasSeleccionadas();

        std::vector<double> abrir, enviar, guardar;
        for (int run = 0; run < kRuns; ++run) {
            // Cleared so that Cajas reports only this run's boxes.
            guion.Limpiar();
            v.ComandoCorreo().Ejecutar();
            // Requires an editor to exist and then, within ten seconds, to be visible, exposed on
            // screen and showing every recipient.
            const bool mostrado =
                editor && Esperar([&] {
                    return editor->isVisible() && editor->windowHandle() &&
                           editor->windowHandle()->isExposed() &&
                           editor->findChild<TfraDestinatarios*>(QStringLiteral("fraPara"))
                                   ->Count() == destinatarios;
                });
            // One more pass lets the first paint happen before the clock stops; the time is
            // recorded even when the wait failed.
            QCoreApplication::processEvents(); // its first paint
            abrir.push_back(Ms(respuesta));
            if (!mostrado) {
                std::fprintf(stderr, "el editor no se mostró con sus destinatarios\n");
                return 1;
            }
            Cajas(guion, "abrir");

            guion.Limpiar();
            const QString asunto = QString("Oferta del mes %1").arg(run + 1);
            // A different subject each run gives a new expected file, for example "Oferta del mes
            // 2.cam" in the campaigns folder.
            const QString cam = dm.RutaCampaigns() + asunto + ".cam";
            Asunto(*editor, asunto);
            editor->findChild<TfraHTMLEditor*>(QStringLiteral("fraHTMLEditor"))
                ->SetHTML(QString::fromUtf8(kCuerpo));
            // Snapshot of the count, so that exactly one new notification is required for this
            // send.
            const int avisos = notificador.avisos;
            auto* btnEnviar = editor->findChild<QToolButton*>(QStringLiteral("btnEnviar"));
            const auto t0 = Reloj::now();
            btnEnviar->click();
            const bool escrito = Esperar(
                [&] { return QFileInfo::exists(cam) && (!editor || !editor->isVisible()); });
            enviar.push_back(Ms(t0));
            // Failures are counted rather than ending the program, so the remaining runs still
            // give figures.
            if (!escrito || notificador.avisos != avisos + 1) {
                std::fprintf(stderr, "\"Enviar\" no escribió %s\n", qPrintable(cam));
                Cajas(guion, "enviar");
                ++fallas;
            }
            Cajas(guion, "enviar");
            Esperar([&] { return editor.isNull(); }); // freed by the main window
        }

        // The same recipients saved directly into a new campaign.
        TMapaCorreos mapa(TTipoDireccion::tdPara);
        ConstruirDestinatarios(dm.fdqEmpresas(), filas, {1, 2, 3, 4, 5, 6}, mapa);
        TCampaignsOwner* dueno = v.Sesion().PropietarioCampaigns();
        for (int run = 0; run < kRuns; ++run) {
            // A fresh campaign each run, so every save writes a new campaign instead of updating
            // an earlier one.
            TCampaign c(dueno, QString::fromUtf8(rsNuevaCampaign));
            c.Nueva(dueno->NombreBase());
            c.SetAsunto(QString("Guardada %1").arg(run + 1));
            c.SetNombreCampaign(c.Asunto());
            c.SetPersonas(TPersonas(0x3F));
            c.SetBodyTexto(QString::fromUtf8(kCuerpo));
            for (int i = 0; i < mapa.Count(); ++i)
                c.Recipients().Add(mapa[i]);
            // Only Guardar is timed; building the campaign and adding recipients happen before the
            // clock starts.
            const auto t0 = Reloj::now();
            const bool ok = c.Guardar();
            guardar.push_back(Ms(t0));
            if (!ok) {
                std::fprintf(stderr, "%s\n", qPrintable(c.UltimoError()));
                ++fallas;
            }
        }

        std::printf("bench-enviar: %s, %d empresas, %d seleccionadas x 6 ejecutivos, %d "
                    "destinatarios; mejor y mediana de %d corridas\n",
                    qPrintable(QFileInfo(archivo).fileName()), empresas, int(filas.size()),
                    destinatarios, kRuns);
        // Prints the best and median times and, when meta is set, compares only the best against
        // the 1000 ms goal.
        auto linea = [](const char* que, const std::vector<double>& t, bool meta) {
            std::printf("  %-46s %8.1f ms  (mediana %8.1f ms)%s\n", que, Mejor(t), Mediana(t),
                        meta ? (Mejor(t) < kMeta ? "  goal < 1000 ms: ok" : "  goal < 1000 ms: NO")
                             : "");
        };
        linea("1. respuesta del selector -> editor mostrado", abrir, true);
        linea("2. \"Enviar\" -> archivo .cam escrito", enviar, true);
        linea("3. TCampaign::Guardar directo", guardar, false);
        // Best minus best and median minus median come from different runs, so this is an estimate
        // and noise can make it small or even negative.
        std::printf("  %-46s %8.1f ms  (mediana %8.1f ms)\n", "   ventana en \"Enviar\" (2 - 3)",
                    Mejor(enviar) - Mejor(guardar), Mediana(enviar) - Mediana(guardar));
        std::fflush(stdout);
        // Closes the database while the window and data module still exist.
        v.ComandosBase().Cerrar();
    }
    quil::doneGlobalLog();
    // Nonzero when any send or direct save failed.
    return fallas == 0 ? 0 : 1;
}

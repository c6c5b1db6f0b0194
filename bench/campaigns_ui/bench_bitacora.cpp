// bench-bitacora: the time to show the campaigns list with 300 campaigns of 5,000 recipients
// each, and the delivery log of one campaign with 100,000 recipients, on the offscreen platform.
// Each time runs from the command to the first painted picture of the window.
//
// Goals: the campaigns list within 0.5 s, the delivery log within 1 s.
// Each figure is the best of several runs and their median.
#include "Medicion.h"
#include "campaigns/fBitacora.h"
#include "campaigns/fCampaigns.h"
#include "campaigns/fGridCorreos.h"
#include "campaigns/uModeloCorreos.h"
#include "common/uRutas.h"
#include "widgets/uTileView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using medicion::Mediana;
using medicion::Mejor;
using medicion::Ms;

constexpr int kCampaigns = 300;
constexpr int kPorCampaign = 5000;
constexpr int kBitacora = 100000;
constexpr int kRuns = 5;

class TDueno : public TCampaignsOwner {
public:
    QString RutaCampaigns() const override { return entorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return "Directorio.sdb"; }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    const TEntorno& Entorno() const override { return entorno; }
    TEntorno entorno;
};

/// A saved campaign of that many recipients; part of them marked as the sender would.
QString Crear(TDueno& dueno, const QString& asunto, int recipients) {
    TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
    c.Nueva(dueno.NombreBase());
    c.SetAsunto(asunto);
    c.SetNombreCampaign(asunto);
    c.SetBodyTexto("<html><body><p>Estimado [NOMBRE] [APELLIDO]</p></body></html>");
    // The index i is part of every address, so no two recipients share one; all rows go to the
    // Recipients list.
    for (int i = 0; i < recipients; ++i) {
        TDatosCorreo d;
        const int empresa = i / 6;
        d.SetCorreo(QString("ejecutivo%1.%2@empresa%3.com.mx").arg(i % 6 + 1).arg(i).arg(empresa));
        d.SetNombre(QString("Nombre%1").arg(i));
        d.SetApellido(QString("Apellido Materno %1").arg(i));
        d.SetTitulo("Ing.");
        d.SetPuesto("Gerente de compras");
        d.SetRazonSocial(QString("Empresa número %1, S.A. de C.V.").arg(empresa));
        d.SetRazonComercial(QString("Comercial %1").arg(empresa));
        d.SetGiro("Manufactura de autopartes");
        c.Recipients().Add(d);
    }
    if (!c.Guardar())
        throw ECampaignError(c.UltimoError());
    const QString archivo = c.ArchivoCampaign();
    // The campaign is closed before the file is opened again on a connection of its own for the
    // updates.
    c.Cerrar();
    sqlite::Database db(archivo);
    db.exec("update Correos set Status = 1, FechaEnvio = '2024-03-06 10:20:00.000', "
            "Mensaje = 'Entregado al servidor de correo (250 OK)' where rowid % 3 = 0");
    db.exec("update Correos set Status = 2, FechaEnvio = '2024-03-06 10:21:00.000', "
            "Error = '550', Mensaje = '550 5.1.1 El buzón no existe' where rowid % 7 = 0");
    return archivo;
}

/// Waits until the window has been painted once.
void Pintar(QWidget& w) {
    // grab() renders the widget into a pixmap, so the measured span ends only after a full paint,
    // even on the offscreen platform.
    w.show();
    QCoreApplication::processEvents();
    w.grab();
}

} // namespace

int main(int argc, char** argv) {
    // Only a platform that is not already set is replaced, so the bench can also run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform reports every shown window it cannot size; that says nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (!m.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);
    // The default locale is set before any widget is built, so every run formats dates and numbers
    // the same way.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    QTemporaryDir docs;
    if (!docs.isValid())
        return 1;
    TDueno dueno;
    dueno.entorno.Carpetas = {QString::fromUtf8(TARVEX_BIN_DIR_BENCH) + "/", docs.path()};
    const QString carpeta = dueno.entorno.Carpetas.Campaigns();
    QDir().mkpath(carpeta);

    // 300 campaigns: one saved campaign, copied with a campaign row of its own each.
    std::fprintf(stderr, "preparando %d campañas de %d destinatarios...\n", kCampaigns,
                 kPorCampaign);
    // One campaign is saved once and its file copied 300 times, which is far cheaper than 300
    // saves.
    const QString modelo = Crear(dueno, "Modelo", kPorCampaign);
    for (int i = 0; i < kCampaigns; ++i) {
        // The index is zero-padded to three digits: campaign 7 becomes "Campaña 007.cam".
        const QString archivo = carpeta + QString("Campaña %1.cam").arg(i, 3, 10, QChar('0'));
        QFile::copy(modelo, archivo);
        sqlite::Database db(archivo);
        // The update has no where clause, so it rewrites every row of Campaigns in the copy: a new
        // UID, a date, and status i % 4.
        sqlite::Statement st = db.prepare("update Campaigns set UID = ?1, Fecha = ?2, Status = ?3");
        st.bind(1, GUIDATexto(QUuid::createUuid()));
        // Each campaign is one week later than the last, wrapping after 700 days, plus i seconds.
        // For i = 3 that is 21 days and 3 s; for i = 100 the weeks wrap to 0 and only the 100 s
        // remain, which keeps the dates distinct.
        st.bind(2, FechaHoraATexto(QDateTime(QDate(2023, 1, 1), QTime(9, 0))
                                       .addSecs(qint64(i) * 86400 * 7 % (86400 * 700) + i)));
        st.bind(3, i % 4);
        st.execute();
    }
    // The model file is removed, so the list finds exactly the 300 copies.
    QFile::remove(modelo);

    std::vector<double> lista;
    for (int run = 0; run < kRuns; ++run) {
        // A new TCampaigns and frame are built each run, so every timed span includes the full
        // load and first paint.
        TCampaigns campaigns(&dueno);
        TfraCampaigns fra(dueno.Entorno());
        fra.resize(900, 600);
        lista.push_back(Ms([&] {
            fra.SetCampaigns(&campaigns);
            fra.Actualizar();
            Pintar(fra);
        }));
        // The count is checked after the timed span, so the check costs nothing in the figure.
        const auto* tiles = fra.findChild<TTileView*>(QStringLiteral("grdCampaignsDBWEV"));
        if (tiles->Count() != kCampaigns) {
            std::fprintf(stderr, "listed %d campaigns, expected %d\n", tiles->Count(), kCampaigns);
            return 1;
        }
    }
    // The list's files are removed, so only the large campaign is left in the folder for the
    // delivery log.
    for (const QString& f : QDir(carpeta).entryList({"*.cam"}))
        QFile::remove(carpeta + f);

    std::fprintf(stderr, "preparando una campaña de %d destinatarios...\n", kBitacora);
    // The returned path is not needed: the log and the reference read open the campaign by its
    // name.
    Crear(dueno, "Grande", kBitacora);
    std::vector<double> lectura, bitacora, actualizar;
    for (int run = 0; run < kRuns; ++run) {
        TCampaign c(&dueno, "Grande");
        // The reference reads the header and every row without any widget, for comparison with the
        // log's time.
        lectura.push_back(Ms([&] {
            c.CargarCabecera();
            c.FilasCorreos();
        }));
    }
    for (int run = 0; run < kRuns; ++run) {
        TfrmBitacora w(nullptr, &dueno);
        bitacora.push_back(Ms([&] {
            w.SetNombreCampaign("Grande");
            Pintar(w);
        }));
        const auto* correos = w.findChild<TModeloCorreos*>(QStringLiteral("grdCorreosDBTV"));
        if (correos->rowCount() != kBitacora) {
            std::fprintf(stderr, "shown %d recipients, expected %d\n", correos->rowCount(),
                         kBitacora);
            return 1;
        }
        // A row in the middle is made current before the timed refresh, so Actualizar runs with a
        // selection deep in the list.
        w.findChild<TGridCorreos*>(QStringLiteral("grdCorreos"))->SetFilaActual(kBitacora / 2);
        actualizar.push_back(Ms([&] {
            w.btnActualizarClick();
            w.grab();
        }));
    }

    std::printf("bench-bitacora: best and median of %d runs (offscreen)\n", kRuns);
    // A figure is flagged OVER by its median, not its best.
    auto linea = [](const char* que, const std::vector<double>& v, double meta) {
        std::printf("  %-52s %8.1f ms  (median %8.1f ms)  goal %6.0f ms%s\n", que, Mejor(v),
                    Mediana(v), meta, Mediana(v) <= meta ? "" : "  OVER");
    };
    linea("campaigns list, 300 campaigns x 5,000 recipients", lista, 500);
    std::printf("  %-52s %8.1f ms  (median %8.1f ms)\n",
                "for reference: reading the 100,000 rows alone", Mejor(lectura), Mediana(lectura));
    linea("delivery log, 100,000 recipients: open and show", bitacora, 1000);
    linea("delivery log, 100,000 recipients: Actualizar", actualizar, 1000);
    return 0;
}

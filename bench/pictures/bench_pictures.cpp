// bench-pictures: the picture steps of the insert-picture dialog on a 4,000 × 3,000 photo, each
// beside the same operation done by bare QImage calls in the same run; the resize window's steps
// on that photo as a PNG, beside one encoding of a step's result (which every step used to wait
// for, to show its size); and the longest stall of the web-picture dialog's event loop while a
// 4,000 × 3,000 JPEG downloads (spread over about a second by the local server) and is decoded.
//
// Goals: each step within 1.2 times its bare QImage counterpart; a resize-window step within a
// quarter of one PNG encoding of its result; no stall longer than a frame (16.7 ms) while the
// picture comes.
// Each time is the best of several runs, with the median beside it.
#include "Medicion.h"
#include "common/uEntorno.h"
#include "common/uRegistroEditores.h"
#include "editor/fHTMLEditor.h"
#include "editor/fImagenRedimensionar.h"
#include "editor/fImagenWeb.h"
#include "editor/fInsertarImagen.h"
#include "editor/uImagenEdicion.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using medicion::Mediana;
using medicion::Mejor;
using medicion::Ms;

constexpr int kRuns = 5;

QImage Foto(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x20, 0x60, 0xB0));
    g.setColorAt(1, QColor(0xF0, 0xC0, 0x40));
    p.fillRect(img.rect(), g);
    QRandomGenerator rnd(7);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromRgb(rnd.generate() | 0xFF000000));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(int(rnd.bounded(w)), int(rnd.bounded(h))), 20 + int(rnd.bounded(200)),
                      20 + int(rnd.bounded(150)));
    }
    p.end();
    return img;
}

struct TPar {
    const char* nombre;
    std::function<QImage()> nuestro;
    std::function<QImage()> desnudo;
};

bool Comparar(const TPar& par) {
    std::vector<double> a, b;
    for (int i = 0; i < kRuns; ++i) {
        // Alternated, so that neither side gets a warmer cache.
        QImage r1, r2;
        b.push_back(Ms([&] { r2 = par.desnudo(); }));
        a.push_back(Ms([&] { r1 = par.nuestro(); }));
        if (r1.size() != r2.size())
            std::printf("  sizes differ: %dx%d against %dx%d\n", r1.width(), r1.height(),
                        r2.width(), r2.height());
    }
    const double razon = Mejor(a) / Mejor(b);
    std::printf("%-34s ours %8.1f ms (median %8.1f)  bare QImage %8.1f ms (median %8.1f)  "
                "ratio %.2f  %s\n",
                par.nombre, Mejor(a), Mediana(a), Mejor(b), Mediana(b), razon,
                razon <= 1.2 ? "ok" : "OVER 1.2");
    return razon <= 1.2;
}

/// The longest gap between ticks of the event loop while the dialog previews the address.
double PeorPausa(const QString& url) {
    const TEntorno entorno;
    TfrmImagenWeb w(entorno);
    w.show();
    QApplication::processEvents();
    QElapsedTimer reloj;
    double peor = 0;
    qint64 ultimo = 0;
    QTimer tic;
    tic.setInterval(1);
    QObject::connect(&tic, &QTimer::timeout, [&] {
        const qint64 ahora = reloj.nsecsElapsed();
        peor = std::max(peor, double(ahora - ultimo) / 1e6);
        ultimo = ahora;
    });
    bool terminado = false;
    QObject::connect(&w, &TfrmImagenWeb::VistaTerminada, [&] { terminado = true; });
    reloj.start();
    tic.start();
    w.SetURL(url);
    QElapsedTimer limite;
    limite.start();
    while (!terminado && limite.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The tick after the answer was shown closes the last gap.
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (w.Vista().isNull())
        std::printf("  the preview failed: %s\n",
                    qPrintable(w.findChild<QLabel*>(QStringLiteral("lblMsg"))->text()));
    return peor;
}

/// The resize window's steps on the photo saved as a PNG: the time a step keeps the window busy,
/// one encoding of a step's result (what each step used to wait for), and how long the exact
/// size of the last step takes to arrive. True when the steps meet their goal.
bool PasosRedimensionar(const QImage& foto) {
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath("foto.png");
    foto.save(archivo, "PNG");
    // The program's editors are listed in a registry; this one is too.
    TRegistroEditores registro;
    TEntorno entorno;
    entorno.Editores = &registro;
    entorno.Escritorio.elegirArchivo = [archivo](QWidget*, const TDialogoArchivo&) {
        return archivo;
    };
    TfraHTMLEditor editor(entorno);
    editor.SetRutaImagenes(carpeta.filePath("Imagenes"));
    TfrmInsertarImagen d(entorno, &editor);
    d.show();
    d.btnImagenClick(); // loading finds the size of the loaded picture once
    d.btnRedimensionarClick();
    TfrmImagenRedimensionar* r = d.VentanaRedimensionar();
    QApplication::processEvents();
    // Steps of nearly one size (80 % and 79 % in turn), so that their times compare.
    auto* sedTamano = r->findChild<QSpinBox*>(QStringLiteral("sedTamano"));
    std::vector<double> pasos;
    for (int i = 0; i < 2 * kRuns; ++i)
        pasos.push_back(Ms([&] { sedTamano->setValue(i % 2 == 0 ? 80 : 79); }));
    QElapsedTimer espera;
    espera.start();
    while (r->TamanoPendiente() && espera.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const double llegada = double(espera.nsecsElapsed()) / 1e6;
    std::vector<double> codificar;
    for (int i = 0; i < 3; ++i)
        codificar.push_back(Ms([&] { TamanoCodificado(d.Mostrada(), "PNG"); }));
    const double razon = Mejor(pasos) / Mejor(codificar);
    std::printf("%-34s step %8.1f ms (median %8.1f)  one PNG encoding %8.1f ms (median %8.1f)  "
                "ratio %.2f  exact size after %.0f ms  %s\n",
                "resize-window step to 80 %", Mejor(pasos), Mediana(pasos), Mejor(codificar),
                Mediana(codificar), razon, llegada, razon <= 0.25 ? "ok" : "OVER 0.25");
    return razon <= 0.25;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QImage foto = Foto(4000, 3000);
    std::printf("bench-pictures: a %dx%d photo, best of %d runs\n", foto.width(), foto.height(),
                kRuns);
    bool bien = true;
    const TPar pares[] = {
        {"rotate by 37 degrees", [&] { return RotarImagen(foto, 37); },
         [&] { return foto.transformed(QTransform().rotate(37), Qt::SmoothTransformation); }},
        {"rotate by 90 degrees", [&] { return RotarImagen(foto, 90); },
         [&] { return foto.transformed(QTransform().rotate(90)); }},
        {"rotate by 270 degrees", [&] { return RotarImagen(foto, 270); },
         [&] { return foto.transformed(QTransform().rotate(270)); }},
        {"flip horizontally", [&] { return VoltearImagen(foto, true); },
         [&] { return foto.mirrored(true, false); }},
        {"resize to 50 %", [&] { return RedimensionarImagen(foto, 2000, 1500, fpColorReal); },
         [&] { return foto.scaled(2000, 1500, Qt::IgnoreAspectRatio, Qt::FastTransformation); }},
        {"resize to 50 % in 256 greys",
         [&] { return RedimensionarImagen(foto, 2000, 1500, fpGris256); },
         [&] {
             return foto.scaled(2000, 1500, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                 .convertToFormat(QImage::Format_Grayscale8);
         }},
    };
    for (const TPar& p : pares)
        bien = Comparar(p) && bien;
    bien = PasosRedimensionar(foto) && bien;

    // The web-picture dialog while a large JPEG comes from a local server.
    QTemporaryDir carpeta;
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        foto.save(&b, "JPG", 92);
    }
    QFile f(carpeta.filePath("foto.jpg"));
    f.open(QIODevice::WriteOnly);
    f.write(jpeg);
    f.close();
    QProcess servidor;
    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    servidor.start("/usr/bin/python3",
                   {QStringLiteral(TARVEX_SERVIDOR_IMAGENES), "--carpeta", carpeta.path()});
    QByteArray linea;
    while (servidor.waitForStarted(10000) && !linea.contains('\n') &&
           servidor.state() == QProcess::Running && servidor.waitForReadyRead(20000))
        linea += servidor.readAllStandardOutput();
    const int puerto = linea.trimmed().toInt();
    if (puerto <= 0) {
        std::printf("the local http server did not start\n");
        return 2;
    }
    std::vector<double> pausas;
    for (int i = 0; i < 3; ++i)
        pausas.push_back(
            PeorPausa(QStringLiteral("http://127.0.0.1:%1/lenta/foto.jpg").arg(puerto)));
    const double peor = *std::max_element(pausas.begin(), pausas.end());
    std::printf("%-34s longest stall %6.1f ms over 3 runs (a %.1f MiB JPEG)  %s\n",
                "web-picture preview", peor, double(jpeg.size()) / (1024.0 * 1024.0),
                peor <= 16.7 ? "ok" : "OVER a frame");
    servidor.closeWriteChannel();
    if (!servidor.waitForFinished(5000))
        servidor.kill();
    return bien && peor <= 16.7 ? 0 : 1;
}

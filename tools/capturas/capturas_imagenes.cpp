// Pictures of the insert-picture dialog, its resize window and the link dialog.
#include "ayuda_imagenes.h"
#include "capturas.h"
#include "common/uEntorno.h"
#include "common/uRegistroEditores.h"
#include "editor/fEnlace.h"
#include "editor/fHTMLEditor.h"
#include "editor/fImagenRedimensionar.h"
#include "editor/fInsertarImagen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>

using namespace imagenes;

namespace {

using capturas::Guardar;

// Paints a 1280x800 scene: a vertical sky gradient, a sun circle, a green polygon of hills and a
// centred caption. The painter is ended before the image is returned.
QImage Paisaje() {
    QImage img(1280, 800, QImage::Format_RGB32);
    QPainter p(&img);
    // The gradient runs from y 0 to 520, and below 520 the end colour continues down to the
    // bottom.
    QLinearGradient cielo(0, 0, 0, 520);
    cielo.setColorAt(0, QColor(0x4A, 0x90, 0xD9));
    cielo.setColorAt(1, QColor(0xD6, 0xEA, 0xF8));
    p.fillRect(img.rect(), cielo);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xB0, 0x41));
    p.drawEllipse(QPoint(980, 180), 90, 90);
    QPainterPath montes;
    // The hill outline starts and ends on the bottom edge, so the fill closes along it.
    montes.moveTo(0, 800);
    montes.lineTo(0, 560);
    montes.lineTo(300, 330);
    montes.lineTo(560, 520);
    montes.lineTo(820, 300);
    montes.lineTo(1280, 600);
    montes.lineTo(1280, 800);
    montes.closeSubpath();
    p.setBrush(QColor(0x3C, 0x8D, 0x40));
    p.drawPath(montes);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 54, QFont::Bold));
    p.drawText(QRect(0, 600, 1280, 160), Qt::AlignCenter, "Tarvex");
    p.end();
    return img;
}

} // namespace

TEST(Imagenes, InsertarImagenYEnlace) {
    // The temporary folder and everything written into it are removed when the test ends. The
    // "Imagenes" subfolder becomes the editor's image folder.
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("Imagenes"));
    Escribir(tmp.filePath("paisaje.jpg"), Codificada(Paisaje(), "JPG"));
    TRegistroEditores registro;
    TEntorno entorno;
    entorno.Editores = &registro;
    // The file chooser is replaced, so btnImagenClick gets paisaje.jpg without any dialog being
    // shown.
    entorno.Escritorio.elegirArchivo = [&](QWidget*, const TDialogoArchivo&) {
        return tmp.filePath("paisaje.jpg");
    };
    TfraHTMLEditor editor(entorno);
    editor.SetRutaImagenes(tmp.filePath("Imagenes"));
    {
        TfrmInsertarImagen d(entorno, &editor);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.btnImagenClick();
        d.cmbVer()->setCurrentIndex(0);
        d.Zoom(0);
        EXPECT_TRUE(Guardar(&d, "insertar-imagen"));
        d.btnRedimensionarClick();
        // The resize window is reached through the insert dialog after btnRedimensionarClick and
        // captured on its own.
        EXPECT_TRUE(Guardar(d.VentanaRedimensionar(), "redimensionar-imagen"));
        d.btnCancelarClick();
    }
    TfrmEnlace e;
    e.cmbTipo()->setCurrentIndex(1);
    e.txtURL()->setText("www.papeleria-monterrey.mx/ofertas");
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    EXPECT_TRUE(Guardar(&e, "enlace"));
}

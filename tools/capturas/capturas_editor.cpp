// Pictures of the HTML editor frame: a document with a picture, a merge field, colours and a
// list, and the same document as code.
#include "ManejoEditor.h"
#include "PartesEditor.h"
#include "ayuda.h"
#include "capturas.h"

#include "common/uEntorno.h"
#include "common/uRegistroEditores.h"
#include "editor/fHTMLEditor.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFocusEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace ayuda;

namespace {

// Fixture giving each test a temporary folder for files and an environment with its sound hook
// silenced and the editor registry attached.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        entorno.Escritorio.sonido = [](TSonido) {};
        entorno.Editores = &registro;
        // The test stops here when the temporary folder could not be created.
        ASSERT_TRUE(tmp.isValid());
    }

    QString Ruta(const QString& rel) const { return tmp.path() + "/" + rel; }

    QTemporaryDir tmp;
    TRegistroEditores registro;
    TEntorno entorno;
};

} // namespace

TEST_F(Editor, DocumentoYCodigo) {
    // Draws a 160x60 PNG in memory and writes it as logo.png, so the editor can insert it from
    // disk.
    Escribir(Ruta("logo.png"), [] {
        QImage img(160, 60, QImage::Format_RGB32);
        img.fill(QColor(0x1D, 0x5F, 0xB0));
        QPainter p(&img);
        p.setPen(Qt::white);
        p.setFont(QFont("DejaVu Sans", 20, QFont::Bold));
        p.drawText(img.rect(), Qt::AlignCenter, "Tarvex");
        p.end();
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }());
    TfraHTMLEditor ed(entorno);
    ed.resize(944, 520);
    ed.show();
    Enfocar(testsupport::Red(ed));
    ed.InsertarImagen(Ruta("logo.png"));
    testsupport::Red(ed)->textCursor().insertBlock();
    testsupport::Red(ed)->insertPlainText(QString::fromUtf8("Estimado "));
    // Sets the field combo to index 3 and also calls ElegirCampo(3), which inserts that merge
    // field after "Estimado ".
    testsupport::CmbCampos(ed)->setCurrentIndex(3);
    ed.ElegirCampo(3);
    testsupport::Red(ed)->insertPlainText(QString::fromUtf8(":"));
    testsupport::Red(ed)->textCursor().insertBlock();
    testsupport::Red(ed)->insertPlainText(
        QString::fromUtf8("Le ofrecemos un descuento especial en papelería."));
    // Selects 19 characters from "descuento", that is "descuento especial" plus the following
    // space, before bold and orange are applied.
    Seleccionar(ed, testsupport::Red(ed)->toPlainText().indexOf("descuento"),
                testsupport::Red(ed)->toPlainText().indexOf("descuento") + 19);
    ed.AlternarEstilo(TEstiloLetra::Negrita);
    ed.SetColorLetra(QColor(0xE8, 0x59, 0x0C));
    QTextCursor fin = testsupport::Red(ed)->textCursor();
    fin.movePosition(QTextCursor::End);
    // Moves the editor's own cursor to the end. The new block is then inserted through the copy in
    // fin.
    testsupport::Red(ed)->setTextCursor(fin);
    fin.insertBlock();
    testsupport::Red(ed)->insertPlainText(QString::fromUtf8("Envío gratis"));
    // Turns the "Envío gratis" block into a bulleted item, and the block inserted next continues
    // the list.
    ed.AlternarVinetas();
    testsupport::Red(ed)->textCursor().insertBlock();
    testsupport::Red(ed)->insertPlainText(QString::fromUtf8("Factura el mismo día"));
    ed.SetModificado(true);
    // Puts an error message in the status bar so the first picture shows it.
    ed.apeEditorException("Ejemplo de error mostrado en la barra de estado");
    EXPECT_TRUE(capturas::Guardar(&ed, "editor-documento"));
    // The second picture shows the same document in the code view.
    ed.MostrarHTML(true);
    EXPECT_TRUE(capturas::Guardar(&ed, "editor-codigo"));
}

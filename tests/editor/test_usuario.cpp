// What a user expects of the editor: formats for what is typed next, a clean start, pictures
// pasted from the clipboard, pictures that cannot be decoded, links that look like links,
// hidden content that stays hidden, the attachment dialog, and a frame closed while shown.
#include "ayuda.h"
#include "common/uMyMessage.h"
#include "editor/fEditarMail.h"
#include "editor/fHTMLEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace ayuda;

TEST(DialogoAdjunto, TodosLosArchivosMuestraLosQueNoTienenPunto) {
    const std::unique_ptr<QFileDialog> d = TfrmEditarMail::CrearDialogoAdjunto(nullptr);
    ASSERT_TRUE(d->nameFilters().contains("Todos los archivos (*.*)"))
        << "the text the user sees stays as it is";
    auto* modelo = d->findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    // Chosen from the keyboard, as a user does.
    auto* tipos = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(tipos, nullptr);
    QTest::keyClick(tipos, Qt::Key_End);
    EXPECT_EQ(tipos->currentText(), "Todos los archivos (*.*)");
    EXPECT_EQ(modelo->nameFilters(), QStringList{"*"});
    QTest::keyClick(tipos, Qt::Key_Home);
    EXPECT_EQ(modelo->nameFilters(), QStringList{"*.pdf"});
}

// The picture store outlives the control that paints from it: a shown top-level frame with a
// picture is destroyed without reading freed memory (the sanitizer build sees it).
TEST(CierreDelMarco, UnMarcoVisibleConImagenSeDestruyeSinLeerMemoriaLiberada) {
    QTemporaryDir tmp;
    Escribir(tmp.path() + "/foto.png", Imagen(Qt::red, 30, 20));
    auto* ed = new TfraHTMLEditor;
    ed->resize(600, 400);
    ed->show();
    ASSERT_TRUE(ed->InsertarImagen(tmp.path() + "/foto.png"));
    QApplication::processEvents();
    ed->red()->setFocus();
    ed->red()->selectAll();
    delete ed;
    QApplication::processEvents();
}

// The backstage pages "Plantillas" and "Firmas": their tiles and buttons, deleting an entry
// (answered Yes or No, and a deletion that fails) and a companion library that is missing.
#include "FixtureLibrary.h"
#include "HijosVentana.h"
#include "SinNombreAccesible.h"

#include "common/uDLL.h"
#include "library/fFirmas.h"
#include "library/fPlantillas.h"
#include "library/uFirmas.h"
#include "library/uPlantillas.h"
#include "widgets/uTileView.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace librarytest;
using testsupport::Hijo;

namespace {

/// The page's tile view (its object name differs from page to page).
TTileView& Vista(const TfraListaHTML& f) {
    // With no name given, the lookup takes the page's tile view whatever its object name is.
    return *Hijo<TTileView>(f);
}

QToolButton* Boton(const TfraListaHTML& f, const char* nombre) {
    return Hijo<QToolButton>(f, nombre);
}

QAction* Accion(const TfraListaHTML& f, const char* nombre) {
    return Hijo<QAction>(f, nombre);
}

QStringList Tiles(const TfraListaHTML& f) {
    QStringList r;
    // Tiles reads the tile texts in view order, which is the list's sort order.
    for (int i = 0; i < Vista(f).Tiles()->Count(); ++i)
        r << Vista(f).Tiles()->Tile(i).Texto;
    return r;
}

class Paginas : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The page members were built before SetUp, so the lists are attached only after the base
        // SetUp has emptied and recreated the folders.
        pagPlantillas.SetPlantillas(&Plantillas());
        pagFirmas.SetFirmas(&Firmas());
    }
    // The base class is constructed first, so entorno already exists when the pages are built from
    // it.
    TfraPlantillas pagPlantillas{entorno};
    TfraFirmas pagFirmas{entorno};
};

} // namespace

TEST_F(Paginas, TextosYEstadoInicial) {
    struct Caso {
        TfraListaHTML* pagina;
        const char* titulo;
        const char* vista;
        const char* menu;
    };
    for (const Caso& c : {Caso{&pagPlantillas, "Plantillas", "grdPlantillasDBWEV", "ppPlantillas"},
                          Caso{&pagFirmas, "Firmas", "grdFirmasDBWEV", "ppFirma"}}) {
        SCOPED_TRACE(c.titulo);
        TfraListaHTML& p = *c.pagina;
        const QLabel* titulo = Hijo<QLabel>(p, "lblTitulo");
        EXPECT_EQ(titulo->text(), c.titulo);
        EXPECT_EQ(titulo->font().pixelSize(), 19);
        EXPECT_EQ(Boton(p, "btnPlantillaNueva")->text(), "Nueva");
        EXPECT_EQ(Boton(p, "btnEditar")->text(), "Abrir");
        // The delete button has no text, only an icon.
        EXPECT_EQ(Boton(p, "btnEliminar")->text(), "");
        EXPECT_FALSE(Boton(p, "btnEliminar")->icon().isNull()) << "the delete button is a picture";
        EXPECT_EQ(Boton(p, "btnActualizar")->text(), "Actualizar");
        EXPECT_EQ(Vista(p).objectName(), c.vista);
        const QMenu* popup = Hijo<QMenu>(p, c.menu);
        EXPECT_EQ(popup->objectName(), c.menu);
        QStringList menu;
        for (QAction* a : popup->actions())
            menu << (a->isSeparator() ? QString("-") : a->text());
        // Separators are shown as "-". Only "Borrar" and "Actualizar" carry "&" mnemonics.
        EXPECT_EQ(menu, (QStringList{"Nueva", "Editar", "-", "&Borrar", "-", "&Actualizar"}));
        // "Editar" is the menu's default action, shown in bold.
        EXPECT_EQ(popup->defaultAction(), Accion(p, "ppEditar"));
        EXPECT_FALSE(Boton(p, "btnEditar")->isEnabled());
        EXPECT_FALSE(Boton(p, "btnEliminar")->isEnabled());

        // An empty folder: no tiles, and nothing to open or delete, in the popup either.
        p.Actualizar();
        EXPECT_EQ(Vista(p).Count(), 0);
        EXPECT_FALSE(Boton(p, "btnEditar")->isEnabled());
        EXPECT_FALSE(Boton(p, "btnEliminar")->isEnabled());
        // ppPopup is called directly, so the actions' enabled state is set without opening the
        // menu.
        p.ppPopup();
        EXPECT_FALSE(Accion(p, "ppEditar")->isEnabled());
        EXPECT_FALSE(Accion(p, "ppBorrar")->isEnabled());
        EXPECT_TRUE(Accion(p, "ppNueva")->isEnabled());
    }
}

TEST_F(Paginas, UnTilePorArchivoYElPrimeroActual) {
    for (const char* n : {"zeta.html", "Carta.htm", "Carta.html", "Oferta.2024.html", "X.HTML",
                          "notas.txt", "sub/d.html"})
        Escribir(plantillas + n, "<p>t</p>");
    Escribir(firmas + "Ana.html", "<p>Ana</p>");

    pagPlantillas.Actualizar();
    // ".txt" files and the subfolder's file get no tile; the two "Carta" files get one each.
    EXPECT_EQ(Tiles(pagPlantillas), (QStringList{"Carta", "Carta", "Oferta.2024", "X", "zeta"}));
    EXPECT_EQ(Vista(pagPlantillas).FilaActual(), 0);
    EXPECT_EQ(pagPlantillas.NombreActual(), "Carta");
    EXPECT_TRUE(Boton(pagPlantillas, "btnEditar")->isEnabled());
    EXPECT_TRUE(Boton(pagPlantillas, "btnEliminar")->isEnabled());
    pagPlantillas.ppPopup();
    EXPECT_TRUE(Accion(pagPlantillas, "ppEditar")->isEnabled());
    EXPECT_TRUE(Accion(pagPlantillas, "ppBorrar")->isEnabled());
    // Templates show their picture on the tile; signatures none.
    EXPECT_FALSE(Vista(pagPlantillas).Tiles()->Tile(0).Imagen.isNull());
    pagFirmas.Actualizar();
    EXPECT_EQ(Tiles(pagFirmas), QStringList{"Ana"});
    EXPECT_TRUE(Vista(pagFirmas).Tiles()->Tile(0).Imagen.isNull());

    // A refresh starts again at the first tile.
    Vista(pagPlantillas).SetFilaActual(3);
    pagPlantillas.btnActualizarClick();
    EXPECT_EQ(Vista(pagPlantillas).FilaActual(), 0);

    // Typing finds a tile by its name.
    EXPECT_EQ(Vista(pagPlantillas).BuscarIncremental("of"), 2);
}

TEST_F(Paginas, EliminarPreguntaYBorraSoloConSi) {
    struct Caso {
        TfraListaHTML* pagina;
        QString carpeta;
        const char* pregunta;
    };
    for (const Caso& c : {Caso{&pagPlantillas, plantillas, "¿Eliminar la plantilla?"},
                          Caso{&pagFirmas, firmas, "¿Eliminar la Firma?"}}) {
        SCOPED_TRACE(c.pregunta);
        TfraListaHTML& p = *c.pagina;
        Escribir(c.carpeta + "Alfa.html", "<p>a</p>");
        Escribir(c.carpeta + "Beta.HTML", "<p>b</p>");
        p.Actualizar();
        // Row 1 is "Beta", the file whose extension is in capitals.
        Vista(p).SetFilaActual(1);

        // "No": nothing deleted and no refresh (a file added meanwhile stays unseen).
        presentador.Limpiar();
        presentador.Responder(mb::IdNo);
        // Gamma is written after the last refresh, so only a refresh can show it.
        Escribir(c.carpeta + "Gamma.html", "<p>g</p>");
        p.btnEliminarClick();
        // The question is the only box; answering "No" adds no other box.
        ASSERT_EQ(presentador.Cajas().size(), 1u);
        const TCajaMensaje& caja = presentador.Cajas()[0];
        EXPECT_EQ(caja.texto, QString::fromUtf8(c.pregunta));
        EXPECT_EQ(caja.titulo, "Platillas");
        EXPECT_EQ(caja.flags, mb::Confirm);
        // The question's default button is "No".
        EXPECT_EQ(caja.predeterminado, mb::IdNo);
        EXPECT_TRUE(QFile::exists(c.carpeta + "Beta.HTML"));
        EXPECT_EQ(Tiles(p), (QStringList{"Alfa", "Beta"}));

        // "Sí": the current entry's file goes, whatever the case of its extension, and the page
        // is read again.
        presentador.Limpiar();
        presentador.Responder(mb::IdYes);
        // Without a refresh row 1 is still "Beta".
        Vista(p).SetFilaActual(1);
        p.btnEliminarClick();
        EXPECT_EQ(presentador.Cajas().size(), 1u) << "no message after a deletion that worked";
        EXPECT_FALSE(QFile::exists(c.carpeta + "Beta.HTML"));
        // After the refresh Beta is gone and Gamma now shows.
        EXPECT_EQ(Tiles(p), (QStringList{"Alfa", "Gamma"}));
    }
}

// "Eliminar" removes the tile and the file it shows, ".htm" as well as ".html": of two tiles of
// one name, the chosen one.
TEST_F(Paginas, EliminarBorraElArchivoDelTile) {
    struct Caso {
        const char* nombre;
        QStringList archivos;
        int tile;
        QStringList quedan;
        QStringList tiles;
    };
    const Caso casos[] = {
        {"solo htm", {"Carta.htm", "Otra.html"}, 0, {"Otra.html"}, {"Otra"}},
        {"htm de dos", {"Carta.htm", "Carta.html"}, 0, {"Carta.html"}, {"Carta"}},
        {"html de dos", {"Carta.htm", "Carta.html"}, 1, {"Carta.htm"}, {"Carta"}},
        {"otras mayúsculas", {"Promo.HTM", "Zeta.html"}, 0, {"Zeta.html"}, {"Zeta"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(plantillas).removeRecursively();
        for (const QString& a : c.archivos)
            Escribir(plantillas + a, "<p>p</p>");
        pagPlantillas.Actualizar();
        Vista(pagPlantillas).SetFilaActual(c.tile);
        presentador.Limpiar();
        presentador.Responder(mb::IdYes);
        // A real mouse click on the button goes through its signal, not only through the handler.
        QTest::mouseClick(Boton(pagPlantillas, "btnEliminar"), Qt::LeftButton);
        EXPECT_EQ(presentador.Cajas().size(), 1u) << "the question only";
        EXPECT_EQ(Contenido(plantillas), c.quedan);
        EXPECT_EQ(Tiles(pagPlantillas), c.tiles);
    }
}

TEST_F(Paginas, UnaEliminacionQueFallaLoDiceYNoRefresca) {
    // The tile's file became a folder of the same name (the user's) before the deletion.
    Escribir(plantillas + "Carta.html", "<p>c</p>");
    pagPlantillas.Actualizar();
    // The file is replaced by a folder of the same name after the page has listed it.
    QFile::remove(plantillas + "Carta.html");
    Escribir(plantillas + "Carta.html/notas.txt", "mías");
    presentador.Responder(mb::IdYes);
    // A file added now would show if the page refreshed after the failure.
    Escribir(plantillas + "Nueva.html", "<p>n</p>");
    pagPlantillas.btnEliminarClick();
    // Two boxes come: the question first, then the error.
    ASSERT_EQ(presentador.Cajas().size(), 2u);
    const TCajaMensaje& error = presentador.Cajas()[1];
    EXPECT_EQ(error.icono, TIconoMensaje::Error);
    EXPECT_TRUE(error.texto.startsWith("No se pudo eliminar la plantilla \"Carta\"."))
        << error.texto.toStdString();
    EXPECT_TRUE(error.texto.contains("Carta.html")) << error.texto.toStdString();
    EXPECT_TRUE(QFile::exists(plantillas + "Carta.html/notas.txt"));
    EXPECT_EQ(Tiles(pagPlantillas), QStringList{"Carta"}) << "not refreshed";
}

TEST_F(Paginas, UnArchivoQueYaNoEstaSeQuitaDeLaPagina) {
    Escribir(firmas + "Ana.html", "<p>a</p>");
    pagFirmas.Actualizar();
    QFile::remove(firmas + "Ana.html"); // deleted by another program
    presentador.Responder(mb::IdYes);
    // A file already gone counts as deleted, so no error box follows. The refresh empties the page
    // and disables delete.
    pagFirmas.btnEliminarClick();
    EXPECT_EQ(presentador.Cajas().size(), 1u);
    EXPECT_EQ(Vista(pagFirmas).Count(), 0);
    EXPECT_FALSE(Boton(pagFirmas, "btnEliminar")->isEnabled());
}

TEST_F(Paginas, SinLaBibliotecaElEditorFallaConSuErrorYNoRefresca) {
    QTemporaryDir vacia;
    // The program folder now points at an empty temporary folder, so the companion library cannot
    // be found there.
    entorno.Carpetas.Programa = vacia.path(); // no companion library there
    Escribir(plantillas + "Carta.html", "<p>c</p>");
    pagPlantillas.Actualizar();
    Escribir(plantillas + "Otra.html", "<p>o</p>");
    // The library error comes out of the click handlers as an exception, with no box shown.
    EXPECT_THROW(pagPlantillas.btnPlantillaNuevaClick(), EBibliotecaError);
    EXPECT_THROW(pagPlantillas.btnEditarClick(), EBibliotecaError);
    EXPECT_THROW(pagFirmas.btnPlantillaNuevaClick(), EBibliotecaError);
    // Otra.html was written after the refresh and stays unseen, so the failed calls refreshed
    // nothing.
    EXPECT_EQ(Tiles(pagPlantillas), QStringList{"Carta"});
    EXPECT_TRUE(presentador.Cajas().empty());
}

TEST_F(Paginas, LaVentanaDeLosEditoresEsLaDada) {
    QWidget ventana;
    // The page's parent, ventana, owns it and deletes it. The parent is also the window the
    // editors start from until another one is set.
    auto* pagina = new TfraPlantillas(entorno, &ventana);
    EXPECT_EQ(pagina->VentanaPrincipal(), &ventana) << "the window the page is in";
    QWidget otra;
    pagina->SetVentanaPrincipal(&otra);
    EXPECT_EQ(pagina->VentanaPrincipal(), &otra);
}

// Every control of both pages has a name for a screen reader: the picture-only delete button by
// what it does, the tiles by the page's title (also once the main window renames it).
TEST_F(Paginas, CadaControlTieneNombre) {
    Escribir(plantillas + "Carta.html", "<p>c</p>");
    Escribir(firmas + "Ana.html", "<p>Ana</p>");
    for (TfraListaHTML* p :
         {static_cast<TfraListaHTML*>(&pagPlantillas), static_cast<TfraListaHTML*>(&pagFirmas)}) {
        SCOPED_TRACE(p->objectName().toStdString());
        p->Actualizar();
        p->show();
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(*p).join(", ").toStdString(), "");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Boton(*p, "btnEliminar"))
                      ->text(QAccessible::Name),
                  "Eliminar");
        // Renaming the page's title renames the tile view for screen readers as well.
        p->SetTitulo("Mis textos");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&Vista(*p))->text(QAccessible::Name),
                  "Mis textos");
    }
}

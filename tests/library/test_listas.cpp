// The template and signature lists: which files of the folder they find, in what order, how an
// entry is named, and which file deleting an entry removes.
#include "FixtureLibrary.h"

#include "library/uFirmas.h"
#include "library/uPlantillas.h"

#include <QTemporaryDir>

#include <sys/stat.h>

using namespace librarytest;

namespace {

// This fixture works in a temporary folder with no environment, because the lists need only a
// folder path.
class Listas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters: the tests build paths by appending file names to this
        // string.
        carpeta = dir.path() + "/Plantillas/";
        QDir().mkpath(carpeta);
    }
    void Archivos(const QStringList& nombres) {
        for (const QString& n : nombres)
            Escribir(carpeta + n, "<p>" + n.toUtf8() + "</p>");
    }
    QStringList Nombres(const TListaHTML& l) const {
        QStringList r;
        // NombreEntrada turns each listed path into the name the entry is shown under.
        for (const QString& ruta : l.Items())
            r << NombreEntrada(ruta);
        return r;
    }

    QTemporaryDir dir;
    QString carpeta;
    // The list is built with no data module. Its folder lambda reads carpeta at each call, so the
    // value set in SetUp is the one used, although the list is constructed before SetUp runs.
    TPlantillas lista{nullptr, [this] { return carpeta; }};
};

} // namespace

TEST_F(Listas, SoloLosArchivosHtmDeLaCarpetaOrdenadosSinDistinguirMayusculas) {
    // Only these are left out: the non-matching extensions "htmlx" and "txt", the bare "html"
    // without a dot, and the file inside "sub". Hidden files and names with an extra dot are kept.
    Archivos({"zeta.html", "Carta.html", "Carta.htm", "Oferta.2024.html", "X.HTML", "alfa.HtM",
              "Beta.htmlx", "notas.txt", "html", ".oculta.html", "sub/dentro.html"});
    QDir().mkpath(carpeta + "d.html"); // a folder with a matching name
    // A pipe would block whoever opens it as a template.
    ASSERT_EQ(::mkfifo(QFile::encodeName(carpeta + "tubo.html").constData(), 0600), 0);
    // Items only changes on Actualizar; building the list reads nothing from disk.
    EXPECT_TRUE(lista.Items().isEmpty()) << "nothing before the first refresh";

    lista.Actualizar();
    // Sorting ignores case: "alfa" comes before "Beta", and ".oculta" comes first because '.'
    // sorts before the letters.
    EXPECT_EQ(Nombres(lista), (QStringList{".oculta", "alfa", "Beta", "Carta", "Carta",
                                           "Oferta.2024", "X", "zeta"}));
    // Equal names keep one order: the shorter extension first.
    EXPECT_EQ(QFileInfo(lista.Items()[3]).fileName(), "Carta.htm");
    EXPECT_EQ(QFileInfo(lista.Items()[4]).fileName(), "Carta.html");
    for (const QString& ruta : lista.Items())
        EXPECT_TRUE(QFileInfo(ruta).isAbsolute() && ruta.startsWith(QDir(carpeta).absolutePath()));

    // A refresh sees what changed on disk; Limpiar empties the list only.
    QFile::remove(carpeta + "zeta.html");
    lista.Actualizar();
    // Eight entries less "zeta" leave seven.
    EXPECT_EQ(lista.Items().size(), 7);
    lista.Limpiar();
    EXPECT_TRUE(lista.Items().isEmpty());
    // Limpiar empties the list in memory only; the files stay on disk.
    EXPECT_TRUE(QFile::exists(carpeta + "X.HTML"));
}

TEST_F(Listas, UnaCarpetaVaciaOQueNoExisteDaUnaListaVacia) {
    lista.Actualizar();
    EXPECT_TRUE(lista.Items().isEmpty());
    QDir(carpeta).removeRecursively();
    lista.Actualizar();
    EXPECT_TRUE(lista.Items().isEmpty());
    // Deleting from a folder that does not exist is not a failure.
    EXPECT_TRUE(lista.Eliminar("Nada"));
}

TEST_F(Listas, EliminarBorraElArchivoHtmlDelNombreEnCualquierCombinacionDeMayusculas) {
    struct Caso {
        const char* nombre;
        QStringList antes;
        const char* eliminar;
        bool resultado;
        QStringList despues;
    };
    const Caso casos[] = {
        {"html y htm: solo el html", {"Carta.htm", "Carta.html"}, "Carta", true, {"Carta.htm"}},
        {"solo htm: nada, y sin error", {"Carta.htm"}, "Carta", true, {"Carta.htm"}},
        {"extensión en mayúsculas", {"X.HTML", "Y.html"}, "X", true, {"Y.html"}},
        {"nombre en otras mayúsculas", {"Promo.Html"}, "PROMO", true, {}},
        {"dos grafías del mismo nombre", {"a.html", "A.HTML", "b.html"}, "a", true, {"b.html"}},
        {"sin archivo", {"Otra.html"}, "Nada", true, {"Otra.html"}},
        {"el nombre no sale de la carpeta", {"Otra.html"}, "../fuera", true, {"Otra.html"}},
        {"un punto en el nombre",
         {"Oferta.2024.html", "Oferta.html"},
         "Oferta.2024",
         true,
         {"Oferta.html"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The folder is rebuilt for every case so each starts from its own files.
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        Archivos(c.antes);
        // The decoy sits exactly where "../fuera.html" would reach from the folder.
        Escribir(dir.path() + "/fuera.html", "<p>fuera</p>");
        EXPECT_EQ(lista.Eliminar(c.eliminar), c.resultado);
        // A successful deletion leaves no error text behind.
        EXPECT_EQ(lista.LastMsgError(), "");
        EXPECT_EQ(Contenido(carpeta), c.despues);
        EXPECT_TRUE(QFile::exists(dir.path() + "/fuera.html"));
    }
}

TEST_F(Listas, UnaCarpetaConElNombreDelArchivoNoSeBorraYEliminarFalla) {
    // "Carta.html" is a folder with a file inside, and "Carta.htm" is a real entry.
    Archivos({"Carta.htm", "Carta.html/dentro.txt"});
    lista.Actualizar();
    const QStringList antes = lista.Items();
    EXPECT_FALSE(lista.Eliminar("Carta"));
    // The error names the path that could not be deleted.
    EXPECT_TRUE(lista.LastMsgError().contains("Carta.html")) << lista.LastMsgError().toStdString();
    EXPECT_TRUE(QFile::exists(carpeta + "Carta.html/dentro.txt"));
    EXPECT_TRUE(QFile::exists(carpeta + "Carta.htm"));
    EXPECT_EQ(lista.Items(), antes) << "Items is the caller's to refresh";

    // The next deletion that succeeds forgets the old reason.
    Archivos({"Otra.html"});
    // A later success clears the error text left by the failed deletion.
    EXPECT_TRUE(lista.Eliminar("Otra"));
    EXPECT_EQ(lista.LastMsgError(), "");
}

// Deleting the file of an entry by its path: any extension of the list, never a folder or a path
// outside the folder.
TEST_F(Listas, EliminarArchivoBorraEseArchivoDeLaCarpeta) {
    struct Caso {
        const char* nombre;
        QStringList antes;
        QString ruta; ///< relative to the folder
        bool resultado;
        QStringList despues;
    };
    const Caso casos[] = {
        {"htm", {"Carta.htm", "Carta.html"}, "Carta.htm", true, {"Carta.html"}},
        {"html", {"Carta.htm", "Carta.html"}, "Carta.html", true, {"Carta.htm"}},
        {"mayúsculas", {"X.HTM"}, "X.HTM", true, {}},
        {"ya no está", {"Otra.html"}, "Carta.htm", true, {"Otra.html"}},
        {"una carpeta", {"Carta.html/dentro.txt"}, "Carta.html", false, {"Carta.html"}},
        {"no es de la lista", {"notas.txt"}, "notas.txt", false, {"notas.txt"}},
        {"fuera de la carpeta", {"Otra.html"}, "../fuera.html", false, {"Otra.html"}},
        {"en una subcarpeta", {"sub/d.html"}, "sub/d.html", false, {"sub"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        Archivos(c.antes);
        Escribir(dir.path() + "/fuera.html", "<p>fuera</p>");
        EXPECT_EQ(lista.EliminarArchivo(carpeta + c.ruta), c.resultado);
        // The error text is empty exactly when the call succeeded.
        EXPECT_EQ(lista.LastMsgError().isEmpty(), c.resultado)
            << lista.LastMsgError().toStdString();
        EXPECT_EQ(Contenido(carpeta), c.despues);
        EXPECT_TRUE(QFile::exists(dir.path() + "/fuera.html"));
    }
}

TEST_F(Listas, ArchivoDeEntradaPrefiereElHtml) {
    Archivos({"Carta.htm", "Carta.html", "Solo.htm", "Raro.htmx", "X.HTML"});
    // With both ".html" and ".htm" present, the ".html" is chosen.
    EXPECT_EQ(QFileInfo(ArchivoDeEntrada(carpeta, "Carta")).fileName(), "Carta.html");
    EXPECT_EQ(QFileInfo(ArchivoDeEntrada(carpeta, "Solo")).fileName(), "Solo.htm");
    // The name matches without regard to case. An ".htmx" file is returned here, although the list
    // leaves that extension out.
    EXPECT_EQ(QFileInfo(ArchivoDeEntrada(carpeta, "raro")).fileName(), "Raro.htmx");
    EXPECT_EQ(QFileInfo(ArchivoDeEntrada(carpeta, "x")).fileName(), "X.HTML");
    // No match, and an empty name, both give an empty path.
    EXPECT_EQ(ArchivoDeEntrada(carpeta, "Nada"), "");
    EXPECT_EQ(ArchivoDeEntrada(carpeta, ""), "");
    // A name with path parts is refused, even one that leads back into the same folder.
    EXPECT_EQ(ArchivoDeEntrada(carpeta, "../Plantillas/Carta"), "");
}

// The shared logic unit: executive selection, the address rule, the identity of a database, and
// the folders of the data module.
#include "data/uGral.h"

#include "common/uRutas.h"

#include "FixtureDatos.h"

#include <gtest/gtest.h>

TEST(PersonaSeleccionados, UnoTresYSeis) {
    TPersonaSeleccionados p;
    p.Assign(TPersonas{ePersona1, ePersona3, ePersona6});
    // Persons 1, 3 and 6 sit in bits 0, 2 and 5, so the stored value is 1 + 4 + 32 = 37.
    EXPECT_EQ(p.Personas().bits(), 37);
    EXPECT_EQ(p.Count(), 3);
    TArrayPersona a;
    p.Seleccionados(a);
    EXPECT_EQ(a, (TArrayPersona{1, 3, 6}));
}

TEST(PersonaSeleccionados, VacioYAgregarAlFinal) {
    TPersonaSeleccionados p;
    TArrayPersona a{2};
    // Seleccionados appends rather than replacing, so the 2 already in the array survives an empty
    // selection and person 1 is added after it.
    p.Seleccionados(a);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(a, (TArrayPersona{2}));
    p.Assign(TPersonas{ePersona1});
    p.Seleccionados(a);
    EXPECT_EQ(a, (TArrayPersona{2, 1}));
    TPersonaSeleccionados q;
    q.Assign(p);
    EXPECT_EQ(q.Personas(), p.Personas());
}

TEST(PersonaSeleccionados, ValorAlmacenadoSeLimitaASeisEjecutivos) {
    // A stored value keeps only its low six bits: 0xFF becomes 63, and 64, whose only set bit is
    // the seventh, becomes 0.
    EXPECT_EQ(TPersonas::FromStored(0xFF).bits(), 63);
    EXPECT_EQ(TPersonas::FromStored(64).bits(), 0);
}

TEST(DireccionCorreo, MinusculasListadasSusMayusculasNo) {
    // The same letter is refused in lower case and accepted in upper case; the refused list has 25
    // characters.
    EXPECT_FALSE(DireccionCorreoValida(QString::fromUtf8("peña@x.mx")));
    EXPECT_TRUE(DireccionCorreoValida(QString::fromUtf8("PEÑA@x.mx")));
    EXPECT_EQ(InvalidEmailChars().size(), 25);
}

TEST(DatosBase, NombreRutaYTitulo) {
    const QString real = TCarpetas().DocumentosBase();
    const struct {
        const char* nombre;
        const char* nombreBase;
        const char* titulo;
    } casos[] = {
        {"", ".sdb", ""},
        {"Clientes.2024", "Clientes.2024.sdb", "Clientes"},
        {"a", "a.sdb", "a"},
    };
    // The name always gets ".sdb" appended, even when empty, and the title cuts the name at its
    // first dot, so "Clientes.2024" gives "Clientes".
    for (const auto& c : casos) {
        TDatosBase d;
        d.SetNombreBase(c.nombre);
        EXPECT_EQ(d.NombreBase(), c.nombreBase);
        EXPECT_EQ(d.Titulo(), c.titulo);
        // With no data module given, the full path is built on the documents base of a default
        // TCarpetas.
        EXPECT_EQ(d.RutaCompleta(), real + c.nombreBase) << "without a data module";
    }
    TDatosBase a, b;
    a.SetNombreBase("Uno");
    b.Asignar(a);
    EXPECT_EQ(b.NombreBase(), "Uno.sdb");
    // Limpiar empties the name, so only the extension is left.
    b.Limpiar();
    EXPECT_EQ(b.NombreBase(), ".sdb");
    EXPECT_EQ(TDatosBase::GeneradorBase(), "TarvexYYYYMMDD");
}

TEST(Carpetas, LasDadasSeNormalizanYLasDemasDerivanDeEllas) {
    const struct {
        const char* programa;
        const char* documentos;
        const char* app;
        const char* base;
    } casos[] = {
        {"/opt/tarvex", "/docs", "/opt/tarvex/", "/docs/Olvix/Tarvex/"},
        {"/opt/tarvex/", "/docs/", "/opt/tarvex/", "/docs/Olvix/Tarvex/"},
        {"/opt/x/../tarvex//", "/home/ana/./Documentos//", "/opt/tarvex/",
         "/home/ana/Documentos/Olvix/Tarvex/"},
    };
    // The program folder gets a trailing slash and loses "..", "." and doubled slashes; the
    // documents base adds Olvix/Tarvex/ below the given folder, and Banners sits under that.
    for (const auto& c : casos) {
        TCarpetas carpetas{c.programa, c.documentos};
        EXPECT_EQ(carpetas.App(), c.app) << c.programa;
        EXPECT_EQ(carpetas.DocumentosBase(), c.base) << c.documentos;
        EXPECT_EQ(carpetas.Banners(), QString(c.base) + "Banners/");
    }
    // Empty: the real folders, the same as a default object's.
    const TCarpetas real;
    EXPECT_EQ(TCarpetas({}, {}).App(), real.App());
    EXPECT_TRUE(real.App().endsWith('/'));
    // Unlike the derived folders, the system documents folder has no trailing slash.
    EXPECT_FALSE(real.DocumentosSistema().endsWith('/'));
    const TCarpetas otra{"/otra", {}};
    EXPECT_EQ(otra.App(), "/otra/");
    // A folder given as empty falls back to the real one, even when the other folder is given.
    EXPECT_EQ(otra.DocumentosBase(), real.DocumentosBase()) << "the other stays the real one";
}

using CarpetasTest = datostest::DatosTest;

// Every documents path of the module resolves to the fixture's Base().
TEST_F(CarpetasTest, RutasDelModulo) {
    TdmMain& m = Crear();
    EXPECT_EQ(m.RutaDocumentosBase(), Base());
    EXPECT_EQ(m.RutaDocumentos(), Base());
    EXPECT_EQ(m.RutaDataBase(), Base());
    EXPECT_EQ(m.RutaApp(), app);
    EXPECT_EQ(m.RutaImagenPresentacion(), app + "splash.dat");
    EXPECT_EQ(m.RutaBanners(), Base() + "Banners/");
    EXPECT_FALSE(m.RutaTemp().endsWith('/'));
    EXPECT_EQ(m.RutaLog(), Base() + "log");
    TDatosBase d(&m);
    d.SetNombreBase("Clientes");
    EXPECT_EQ(d.RutaCompleta(), Base() + "Clientes.sdb") << "the data module's folder";
}

TEST_F(CarpetasTest, CampaignsNoHaceLaCadenaYLogSi) {
    // The data module's creation reads RutaLog, which makes the whole chain; start without it.
    TdmMain& m = Crear();
    // The folder tree is removed after creation, because creating the module reads RutaLog and
    // builds the tree.
    QDir(docs + "/Olvix").removeRecursively();
    const QString campanas = Base() + QString::fromUtf8("Campañas/");
    // RutaCampaigns only forms the path and creates no folder, not even Base().
    EXPECT_EQ(m.RutaCampaigns(), campanas);
    EXPECT_FALSE(QDir(campanas).exists());
    EXPECT_FALSE(QDir(Base()).exists());
    // RutaLog, Imagenes and Plantillas each create their folders, including every missing parent.
    EXPECT_EQ(m.RutaLog(), Base() + "log");
    EXPECT_TRUE(QDir(Base() + "log").exists());
    EXPECT_EQ(m.RutaImagenes(), campanas + "Imagenes/");
    EXPECT_TRUE(QDir(campanas + "Imagenes").exists());
    EXPECT_EQ(m.RutaPlantillas(), Base() + "Plantillas/");
    EXPECT_TRUE(QDir(Base() + "Plantillas").exists());
}

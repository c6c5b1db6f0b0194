// The recent-databases list: its file, its order and its updates at open and creation.
#include "FixtureDatos.h"

#include <sys/stat.h>

using namespace datostest;

namespace {

class RecientesTest : public DatosTest {
protected:
    QString Archivo() const { return Base() + "basesrecientes.dat"; }
    QStringList Rutas() const {
        QStringList r;
        for (const auto& e : dm->memBases().Entradas())
            r << e.Ruta;
        return r;
    }
};

} // namespace

TEST_F(RecientesTest, SinArchivoListaVaciaYSeGuardaEntera) {
    TdmMain& m = Crear();
    QDir(Base()).removeRecursively();
    m.AbrirBasesRecientes();
    EXPECT_TRUE(m.memBases().Abierta());
    EXPECT_EQ(m.memBases().Count(), 0);
    EXPECT_TRUE(QDir(Base()).exists());
    m.AgregarBaseReciente("/a/Uno.sdb");
    ahora = ahora.addSecs(60);
    m.AgregarBaseReciente("/b/Dos.sdb");
    // Newest first.
    EXPECT_EQ(Rutas(), (QStringList{"/b/Dos.sdb", "/a/Uno.sdb"}));
    EXPECT_EQ(m.memBases().Actual(), 0);

    // Round trip through the file.
    TdmMain otro(entorno);
    otro.AbrirBasesRecientes();
    ASSERT_EQ(otro.memBases().Entradas().size(), 2u);
    EXPECT_EQ(otro.memBases().Entradas(), m.memBases().Entradas());
    const TBaseReciente& e = otro.memBases().Entradas()[1];
    EXPECT_EQ(e.Archivo, "Uno.sdb");
    EXPECT_EQ(e.Imagen, 0);
    EXPECT_EQ(e.Fecha, Ahora());
}

TEST_F(RecientesTest, MismaFechaOrdenaPorArchivo) {
    TdmMain& m = Crear();
    m.AgregarBaseReciente("/x/b.sdb");
    m.AgregarBaseReciente("/x/B.sdb");
    m.AgregarBaseReciente("/x/a.sdb");
    m.AgregarBaseReciente("/x/a.sdb"); // the same path once
    EXPECT_EQ(Rutas(), (QStringList{"/x/B.sdb", "/x/a.sdb", "/x/b.sdb"}));
}

TEST_F(RecientesTest, AbrirRefrescaLaEntradaDelMismoNombreYAgregaLaNuevaRuta) {
    const QString ruta = NuevaBase("Clientes");
    dm->AgregarBaseReciente(ruta);
    const QString otra = dir.filePath("otra/Clientes.sdb");
    QDir().mkpath(dir.filePath("otra"));
    ASSERT_TRUE(QFile::copy(ruta, otra));
    ahora = ahora.addDays(1);
    // Opening alone leaves the list to the one place that keeps it.
    ASSERT_TRUE(dm->AbrirBase(otra));
    ASSERT_EQ(dm->memBases().Count(), 1);
    EXPECT_EQ(dm->memBases().Entradas()[0].Fecha, ahora.addDays(-1));
    dm->RecordarBaseReciente(otra);
    ASSERT_EQ(dm->memBases().Count(), 2);
    for (const TBaseReciente& e : dm->memBases().Entradas())
        EXPECT_EQ(e.Fecha, ahora) << e.Ruta.toStdString();
    EXPECT_EQ(dm->memBases().Entradas()[size_t(dm->memBases().Actual())].Ruta, otra);
    // Written once, read back the same.
    TdmMain otro(entorno);
    otro.AbrirBasesRecientes();
    EXPECT_EQ(otro.memBases().Entradas(), dm->memBases().Entradas());
    // Again for the same path: no second entry.
    dm->RecordarBaseReciente(otra);
    EXPECT_EQ(dm->memBases().Count(), 2);
}

TEST_F(RecientesTest, ArchivoDanadoNoRompeNada) {
    TdmMain& m = Crear();
    QDir().mkpath(Base());
    ASSERT_TRUE(testsupport::WriteFile(Archivo(), "\x00\x01 basura {"));
    EXPECT_THROW(m.AbrirBasesRecientes(), EBasesRecientes);
    EXPECT_TRUE(m.memBases().Abierta());
    EXPECT_EQ(m.memBases().Count(), 0);
    m.memBases().Cerrar();
    // Adding after a damaged file starts a sound list with the new entry.
    m.AgregarBaseReciente("/a/Nueva.sdb");
    TdmMain otro(entorno);
    otro.AbrirBasesRecientes();
    EXPECT_EQ(otro.memBases().Count(), 1);
    for (const char* malo : {"[]", "{\"formato\":\"otro\",\"bases\":[]}"}) {
        ASSERT_TRUE(testsupport::WriteFile(Archivo(), malo));
        EXPECT_THROW(otro.AbrirBasesRecientes(), EBasesRecientes) << malo;
    }
}

// One entry that does not read costs that entry only; the file as it was is kept aside before the
// next save replaces it.
TEST_F(RecientesTest, UnaEntradaIlegibleSeOmiteYElArchivoSeAparta) {
    TdmMain& m = Crear();
    QDir().mkpath(Base());
    const QByteArray danado = "{\"formato\":\"TarvexBasesRecientes\",\"version\":1,\"bases\":["
                              "{\"Archivo\":\"Uno.sdb\",\"Ruta\":\"/a/Uno.sdb\",\"Imagen\":0,"
                              "\"Fecha\":\"2024-03-01 10:00:00.000\"},"
                              "{\"Archivo\":\"SinFecha.sdb\",\"Ruta\":\"/a/SinFecha.sdb\"},"
                              "7,"
                              "{\"Archivo\":\"SinRuta.sdb\",\"Fecha\":\"2024-03-01 10:00:00.000\"},"
                              "{\"Archivo\":\"Dos.sdb\",\"Ruta\":\"/b/Dos.sdb\",\"Imagen\":0,"
                              "\"Fecha\":\"2024-03-02 10:00:00.000\"}]}";
    ASSERT_TRUE(testsupport::WriteFile(Archivo(), danado));
    ASSERT_NO_THROW(m.AbrirBasesRecientes());
    EXPECT_EQ(Rutas(), (QStringList{"/b/Dos.sdb", "/a/Uno.sdb"}));
    EXPECT_EQ(m.memBases().Omitidas(), 3);
    EXPECT_EQ(testsupport::ReadFile(Archivo()), danado) << "reading never writes";

    m.AgregarBaseReciente("/c/Tres.sdb");
    EXPECT_EQ(testsupport::ReadFile(Archivo() + ".bak"), danado);
    EXPECT_EQ(QFileInfo(Archivo() + ".bak").permissions() & 0x0077, 0);
    TdmMain otro(entorno);
    otro.AbrirBasesRecientes();
    EXPECT_EQ(otro.memBases().Count(), 3);
    EXPECT_EQ(otro.memBases().Omitidas(), 0);
    // A sound file is not kept aside again: the copy stays the damaged one.
    otro.AgregarBaseReciente("/d/Cuatro.sdb");
    EXPECT_EQ(testsupport::ReadFile(Archivo() + ".bak"), danado);
}

// A file that does not read at all is kept aside as well, and the new list starts empty.
TEST_F(RecientesTest, UnArchivoIlegibleSeApartaAntesDeEscribirOtro) {
    TdmMain& m = Crear();
    QDir().mkpath(Base());
    ASSERT_TRUE(testsupport::WriteFile(Archivo(), "{ no es json"));
    EXPECT_THROW(m.AbrirBasesRecientes(), EBasesRecientes);
    m.AgregarBaseReciente("/a/Nueva.sdb");
    EXPECT_EQ(testsupport::ReadFile(Archivo() + ".bak"), "{ no es json");
    TdmMain otro(entorno);
    otro.AbrirBasesRecientes();
    EXPECT_EQ(otro.memBases().Count(), 1);
}

// What the program keeps for the user under Documents is the user's alone: its folders 0700 and
// the recent list 0600, whatever the umask.
TEST_F(RecientesTest, CarpetasYListaDelUsuarioSonPrivadas) {
    const mode_t anterior = ::umask(0);
    TdmMain& m = Crear();
    m.AbrirBasesRecientes();
    m.AgregarBaseReciente("/a/Uno.sdb");
    const QStringList carpetas = {
        docs + "/Olvix",   Base(),           m.RutaPlantillas(), m.RutaFirmas(),
        m.RutaCampaigns(), m.RutaImagenes(), Base() + "log"};
    ::umask(anterior);
    auto modo = [](const QString& ruta) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0) << ruta.toStdString();
        return st.st_mode & 0777;
    };
    for (const QString& c : carpetas)
        EXPECT_EQ(modo(c), 0700u) << c.toStdString();
    EXPECT_EQ(modo(Archivo()), 0600u);
}

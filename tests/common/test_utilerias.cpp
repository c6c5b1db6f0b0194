// Byte-size text, busy cursors, file versions and the check of typed names.
#include "common/uNombres.h"
#include "common/uUtilerias.h"
#include "common/uVersionInfo.h"

#include "TestSupport.h"
#include "tarvex_version.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TamanoTexto, Tabla) {
    const struct {
        int64_t bytes;
        const char* texto;
    } casos[] = {
        {0, " bytes"},
        {1, "1 bytes"},
        {1024, "1024 bytes"},
        {1025, "1 KB"},
        {1152, "1.13 KB"},
        {1536, "1.5 KB"},
        {1048576, "1024 KB"},
        {1048577, "1 MB"},
        {1073741824, "1024 MB"},
        {1073741825, "1 GB"},
        {int64_t(5) * 1073741824 + 536870912, "5.5 GB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TamanoTexto(c.bytes), QString::fromUtf8(c.texto)) << c.bytes;
}

TEST(TamanoTexto, SeparadorDecimalDelUsuario) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(TamanoTexto(1536), "1,5 KB");
    QLocale::setDefault(antes);
}

TEST(FormatoDosDecimales, RedondeaLejosDeCero) {
    EXPECT_EQ(FormatoDosDecimales(0.125), ".13");
    EXPECT_EQ(FormatoDosDecimales(1.005), "1.01");
    EXPECT_EQ(FormatoDosDecimales(2.999), "3");
    EXPECT_EQ(FormatoDosDecimales(0.0), "");
}

TEST(MyScreen, LaUltimaPeticionSeVeYCadaPantallaDevuelveLaSuya) {
    TMyScreen a, b;
    a.SetProcesarMensajes(false);
    b.SetProcesarMensajes(false);
    a.Reloj();
    EXPECT_EQ(TMyScreen::CursorVisible(), TCursorPantalla::Reloj);
    b.AppStart();
    EXPECT_EQ(TMyScreen::CursorVisible(), TCursorPantalla::AppStart);
    b.Normal();
    EXPECT_EQ(TMyScreen::CursorVisible(), TCursorPantalla::Reloj);
    a.Normal();
    EXPECT_EQ(TMyScreen::CursorVisible(), TCursorPantalla::Normal);
}

TEST(CursorOcupado, VuelveAlCursorAnteriorAunConExcepcion) {
    TMyScreen p;
    try {
        TCursorOcupado externo(p);
        {
            TCursorOcupado interno(p);
            EXPECT_EQ(p.Cursor(), TCursorPantalla::Reloj);
        }
        // The inner guard leaves the outer one's hourglass.
        EXPECT_EQ(p.Cursor(), TCursorPantalla::Reloj);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.Cursor(), TCursorPantalla::Normal);
    EXPECT_EQ(TMyScreen::CursorVisible(), TCursorPantalla::Normal);
}

TEST(CursorReloj, PoneYQuitaElCursorDeLaAplicacion) {
    CursorReloj();
    EXPECT_EQ(PantallaAplicacion().Cursor(), TCursorPantalla::Reloj);
    CursorNormal();
    EXPECT_EQ(PantallaAplicacion().Cursor(), TCursorPantalla::Normal);
}

TEST(OlvixFileVersion, LeeLaMarcaDelArchivo) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("programa");
    QByteArray bytes("\x7f"
                     "ELF basura");
    bytes += TOlvixFileVersion::Marca({1, 2, 3, 4});
    bytes += "mas";
    ASSERT_TRUE(testsupport::WriteFile(archivo, bytes));
    TOlvixFileVersion v(archivo);
    EXPECT_EQ(v.Version(), "1.2.3.4");
    EXPECT_EQ(v.FileVersion(), (TFileVersion{1, 2, 3, 4}));
    v.SetPrefijo("v");
    EXPECT_EQ(v.Version(), "v1.2.3.4");
}

TEST(OlvixFileVersion, SinVersionONoLegible) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("sin");
    ASSERT_TRUE(testsupport::WriteFile(archivo, "\x01TarvexFileVersion=1.2;"));
    EXPECT_THROW(TOlvixFileVersion{archivo}, EVersionError);
    EXPECT_THROW(TOlvixFileVersion{dir.filePath("no-existe")}, EVersionError);
    TOlvixFileVersion vacio;
    EXPECT_EQ(vacio.Version(), "0.0.0.0");
}

TEST(OlvixFileVersion, ElProgramaLlevaSuVersion) {
    TOlvixFileVersion v(QCoreApplication::applicationFilePath());
    EXPECT_EQ(v.FileVersion(), TOlvixFileVersion::VersionCompilada());
    EXPECT_EQ(v.Version(),
              QString(TARVEX_VERSION_STRING) + "." + QString::number(TARVEX_VERSION_BUILD));
}

TEST(NombreArchivo, Tabla) {
    const struct {
        const char* nombre;
        bool valido;
    } casos[] = {
        {"Clientes", true},
        {"Clientes 2024", true},
        {"Clientes.2024", true},
        {"Año nuevo ñandú", true},
        {"", false},
        {"   ", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"a..b", false},
        {"a\tb", false},
        {"a\nb", false},
        {"a:b", false},
        {"a*b", false},
        {"a?b", false},
        {"a\"b", false},
        {"a<b", false},
        {"a|b", false},
        {"fin.", false},
        {" inicio", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NombreArchivoValido(QString::fromUtf8(c.nombre)), c.valido) << c.nombre;
    EXPECT_FALSE(NombreArchivoValido(QString(QChar(0x7F))));
    EXPECT_FALSE(NombreArchivoValido(QString(201, QLatin1Char('x'))));
    EXPECT_TRUE(NombreArchivoValido(QString(200, QLatin1Char('x'))));
    EXPECT_FALSE(MotivoNombreInvalido("a/b").isEmpty());
}

// Byte-size text, busy cursors, file versions and the check of typed names.
#include "common/uEntorno.h"
#include "common/uMyScreen.h"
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

// A value of up to 1024 in a unit stays in that unit, and only a value strictly above 1024 moves
// up: 1024 gives "1024 bytes" and 1025 gives "1 KB". Numbers keep at most two decimals with
// trailing zeros dropped, so 1152 / 1024 = 1.125 gives "1.13". 5 * 2^30 + 2^29 gives "5.5 GB", and
// 0 leaves only " bytes".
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
    // The separator follows the default QLocale. EXPECT rather than ASSERT keeps the restore
    // running even when the check fails, so later tests see the old locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(TamanoTexto(1536), "1,5 KB");
    QLocale::setDefault(antes);
}

TEST(FormatoDosDecimales, RedondeaLejosDeCero) {
    // There is no leading zero, no trailing zeros, and zero gives empty text. 1.005 is held as a
    // double slightly below 1.005, so the expected "1.01" shows the rounding is not a plain round
    // of the binary value.
    EXPECT_EQ(FormatoDosDecimales(0.125), ".13");
    EXPECT_EQ(FormatoDosDecimales(1.005), "1.01");
    EXPECT_EQ(FormatoDosDecimales(2.999), "3");
    EXPECT_EQ(FormatoDosDecimales(0.0), "");
}

// Screens of one environment share a cursor state. The most recent request shows, and Normal
// withdraws only the caller's own request, so after b.Normal() a's earlier Reloj is visible again.
TEST(MyScreen, LaUltimaPeticionSeVeYCadaPantallaDevuelveLaSuya) {
    const TEntorno entorno;
    TMyScreen a(entorno), b(entorno);
    // Message processing is switched off here; the CursorReloj test shows that call turns it back
    // on.
    a.SetProcesarMensajes(false);
    b.SetProcesarMensajes(false);
    a.Reloj();
    EXPECT_EQ(a.CursorVisible(), TCursorPantalla::Reloj);
    b.AppStart();
    EXPECT_EQ(a.CursorVisible(), TCursorPantalla::AppStart);
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::AppStart);
    b.Normal();
    EXPECT_EQ(b.CursorVisible(), TCursorPantalla::Reloj);
    a.Normal();
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::Normal);
}

TEST(MyScreen, LasPantallasDeUnProgramaNoVenLasDeOtro) {
    const TEntorno uno, otro;
    // Cursor is a shared pointer, so the copy shares the same state, and c's requests stack with
    // a's.
    const TEntorno copia = uno; // the same program's environment, handed on by value
    TMyScreen a(uno), b(otro), c(copia);
    for (TMyScreen* p : {&a, &b, &c})
        p->SetProcesarMensajes(false);
    a.Reloj();
    b.AppStart();
    EXPECT_EQ(uno.Cursor->Visible(), TCursorPantalla::Reloj);
    EXPECT_EQ(otro.Cursor->Visible(), TCursorPantalla::AppStart);
    c.AppStart();
    EXPECT_EQ(uno.Cursor->Visible(), TCursorPantalla::AppStart) << "a copy shares the state";
    c.Normal();
    // c has withdrawn its AppStart, and a's Reloj is still pending on the shared state.
    EXPECT_EQ(uno.Cursor->Visible(), TCursorPantalla::Reloj);
    a.Normal();
    b.Normal();
    EXPECT_EQ(uno.Cursor->Visible(), TCursorPantalla::Normal);
    EXPECT_EQ(otro.Cursor->Visible(), TCursorPantalla::Normal);
}

// A screen holds its own reference to the environment's state, so the state outlives the
// environment. Destroying a screen withdraws that screen's request.
TEST(MyScreen, UnaPantallaQueSeVaRetiraSuPeticion) {
    std::shared_ptr<TCursorPrograma> estado;
    {
        TEntorno entorno;
        estado = entorno.Cursor;
        TMyScreen a(entorno);
        a.SetProcesarMensajes(false);
        a.AppStart();
        {
            TMyScreen b(entorno);
            b.SetProcesarMensajes(false);
            b.Reloj();
            EXPECT_EQ(estado->Visible(), TCursorPantalla::Reloj);
        }
        EXPECT_EQ(estado->Visible(), TCursorPantalla::AppStart);
    }
    // The screen kept the state alive past its environment and withdrew its request.
    EXPECT_EQ(estado->Visible(), TCursorPantalla::Normal);

    // A screen of an environment without a state keeps one of its own.
    TEntorno sinEstado;
    // With a null Cursor the screen uses a state of its own and must not touch the earlier shared
    // one.
    sinEstado.Cursor.reset();
    TMyScreen d(sinEstado);
    d.SetProcesarMensajes(false);
    d.Reloj();
    EXPECT_EQ(d.CursorVisible(), TCursorPantalla::Reloj);
    EXPECT_EQ(estado->Visible(), TCursorPantalla::Normal);
    d.Normal();
    EXPECT_EQ(d.CursorVisible(), TCursorPantalla::Normal);
}

// TCursorOcupado guards nest. When the inner one ends, the outer one's hourglass remains, and
// stack unwinding from the exception still brings back the normal cursor.
TEST(CursorOcupado, VuelveAlCursorAnteriorAunConExcepcion) {
    const TEntorno entorno;
    TMyScreen p(entorno);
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
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::Normal);
}

// CursorReloj both sets the hourglass and turns message processing back on. CursorNormal clears
// the hourglass on the screen and in the shared state.
TEST(CursorReloj, PoneYQuitaElCursorDeLaPantalla) {
    const TEntorno entorno;
    TMyScreen p(entorno);
    p.SetProcesarMensajes(false);
    CursorReloj(p);
    EXPECT_EQ(p.Cursor(), TCursorPantalla::Reloj);
    EXPECT_TRUE(p.ProcesarMensajes());
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::Reloj);
    CursorNormal(p);
    EXPECT_EQ(p.Cursor(), TCursorPantalla::Normal);
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::Normal);
}

TEST(OlvixFileVersion, LeeLaMarcaDelArchivo) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("programa");
    // An ELF header and junk come before the mark and more bytes after it, so the reader must find
    // the mark wherever it sits in the file.
    QByteArray bytes("\x7f"
                     "ELF basura");
    bytes += TOlvixFileVersion::Marca({1, 2, 3, 4});
    bytes += "mas";
    ASSERT_TRUE(testsupport::WriteFile(archivo, bytes));
    TOlvixFileVersion v(archivo);
    EXPECT_EQ(v.Version(), "1.2.3.4");
    EXPECT_EQ(v.FileVersion(), (TFileVersion{1, 2, 3, 4}));
    // The prefix is put in front of the dotted version.
    v.SetPrefijo("v");
    EXPECT_EQ(v.Version(), "v1.2.3.4");
}

TEST(OlvixFileVersion, SinVersionONoLegible) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("sin");
    // A mark-like text with only two version parts is refused, as is a file that does not exist.
    // Both raise EVersionError from the constructor.
    ASSERT_TRUE(testsupport::WriteFile(archivo, "\x01TarvexFileVersion=1.2;"));
    EXPECT_THROW(TOlvixFileVersion{archivo}, EVersionError);
    EXPECT_THROW(TOlvixFileVersion{dir.filePath("no-existe")}, EVersionError);
    // A default-built reader reports all four parts as zero.
    TOlvixFileVersion vacio;
    EXPECT_EQ(vacio.Version(), "0.0.0.0");
}

TEST(OlvixFileVersion, ElProgramaLlevaSuVersion) {
    // The test binary itself must carry the mark of the version it was built with, shown as the
    // version string, a dot and the build number.
    TOlvixFileVersion v(QCoreApplication::applicationFilePath());
    EXPECT_EQ(v.FileVersion(), TOlvixFileVersion::VersionCompilada());
    EXPECT_EQ(v.Version(),
              QString(TARVEX_VERSION_STRING) + "." + QString::number(TARVEX_VERSION_BUILD));
}

// Accented letters, digits, inner spaces and inner dots are accepted. Refused are blank text, path
// separators, "..", control and reserved characters, a trailing dot and a leading space.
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
    // 200 characters is the longest name accepted, and 201 is refused.
    EXPECT_FALSE(NombreArchivoValido(QString(201, QLatin1Char('x'))));
    EXPECT_TRUE(NombreArchivoValido(QString(200, QLatin1Char('x'))));
    // An invalid name also has a non-empty reason for the user.
    EXPECT_FALSE(MotivoNombreInvalido("a/b").isEmpty());
}

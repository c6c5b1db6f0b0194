// Message boxes: flag decoding, the scripted presenter, error and exception texts, formats.
#include "common/uMyMessage.h"

#include "EntornoPrueba.h"

#include "common/uEntorno.h"

#include "platform/uExcepcion.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Inherits the base constructors only so the tests have a concrete class whose name must appear in
// the "Clase:" line of exception texts.
class EPrueba : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

// One expected decoding: the buttons in display order, the icon, and the answers given as the
// default and on escape.
struct CasoFlags {
    int flags;
    std::vector<int> botones;
    TIconoMensaje icono;
    int predeterminado;
    int escape;
};

} // namespace

// Worked example from the table: 4 alone selects Yes/No (the 4+32 row), 48 the warning icon and
// 256 the second button. So 308 = 256+48+4 gives Yes/No with a warning and No as default. 512
// picks the third button, so 3+512 defaults to Cancel. 768 would be a fourth, which one-button
// flags do not have, so it falls back to OK.
TEST(DecodificarCaja, FlagsDelPrograma) {
    const CasoFlags casos[] = {
        {0, {mb::IdOk}, TIconoMensaje::Ninguno, mb::IdOk, mb::IdOk},
        {16, {mb::IdOk}, TIconoMensaje::Error, mb::IdOk, mb::IdOk},
        {48, {mb::IdOk}, TIconoMensaje::Advertencia, mb::IdOk, mb::IdOk},
        {64, {mb::IdOk}, TIconoMensaje::Informacion, mb::IdOk, mb::IdOk},
        {308, {mb::IdYes, mb::IdNo}, TIconoMensaje::Advertencia, mb::IdNo, mb::IdNo},
        {4 + 32, {mb::IdYes, mb::IdNo}, TIconoMensaje::Pregunta, mb::IdYes, mb::IdNo},
        {1, {mb::IdOk, mb::IdCancel}, TIconoMensaje::Ninguno, mb::IdOk, mb::IdCancel},
        {3 + 512,
         {mb::IdYes, mb::IdNo, mb::IdCancel},
         TIconoMensaje::Ninguno,
         mb::IdCancel,
         mb::IdCancel},
        {2,
         {mb::IdAbort, mb::IdRetry, mb::IdIgnore},
         TIconoMensaje::Ninguno,
         mb::IdAbort,
         mb::IdIgnore},
        {5 + 256, {mb::IdRetry, mb::IdCancel}, TIconoMensaje::Ninguno, mb::IdCancel, mb::IdCancel},
        {6,
         {mb::IdCancel, mb::IdTryAgain, mb::IdContinue},
         TIconoMensaje::Ninguno,
         mb::IdCancel,
         mb::IdCancel},
        // A default past the last button falls back to the first.
        {0 + 768, {mb::IdOk}, TIconoMensaje::Ninguno, mb::IdOk, mb::IdOk},
    };
    for (const CasoFlags& c : casos) {
        SCOPED_TRACE(c.flags);
        const TCajaMensaje caja = DecodificarCaja("t", "c", c.flags);
        EXPECT_EQ(caja.botones, c.botones);
        EXPECT_EQ(caja.icono, c.icono);
        EXPECT_EQ(caja.predeterminado, c.predeterminado);
        EXPECT_EQ(caja.escape, c.escape);
    }
}

TEST(EsRespuestaPositiva, SoloLasAfirmativas) {
    // Sweeps answer ids 0 to 14. Of these, only OK, Yes, Continue, All and YesToAll must count as
    // positive.
    for (int r = 0; r <= 14; ++r) {
        const bool esperado = r == mb::IdOk || r == mb::IdYes || r == mb::IdContinue ||
                              r == mb::IdAll || r == mb::IdYesToAll;
        EXPECT_EQ(EsRespuestaPositiva(r), esperado) << r;
    }
}

class MensajesTest : public ::testing::Test {
protected:
    // The display name is the title used when an error box gets none of its own. guion is declared
    // before entorno and msg, so it exists when EntornoCon and TMyMessage are built from it.
    void SetUp() override { QGuiApplication::setApplicationDisplayName("Tarvex Mailing"); }
    TPresentadorGuion guion;
    const TEntorno entorno = testsupport::EntornoCon(guion);
    const TMyMessage msg{entorno};
};

TEST_F(MensajesTest, ConfirmacionDevuelveElBotonPulsado) {
    // Queued answers are consumed in order: the first box gets Yes (6) and the second No (7).
    guion.Responder(mb::IdYes);
    guion.Responder(mb::IdNo);
    const int si = msg.ShowMsg("¿Eliminar?", "Confirmar", 308);
    const int no = msg.ShowMsg("¿Eliminar?", "Confirmar", 308);
    EXPECT_EQ(si, 6);
    EXPECT_EQ(no, 7);
    EXPECT_TRUE(EsRespuestaPositiva(si));
    EXPECT_FALSE(EsRespuestaPositiva(no));
    // Without an answer the default button (No) is taken.
    EXPECT_EQ(msg.ShowMsg("¿Eliminar?", "Confirmar", 308), 7);
    ASSERT_EQ(guion.Cajas().size(), 3u);
    EXPECT_EQ(guion.Cajas()[0].titulo, "Confirmar");
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
}

TEST_F(MensajesTest, ErroresConTituloDeLaAplicacionOPropio) {
    msg.ShowMsgError("Uno");
    msg.ShowMsgError("Dos", "Propio");
    // The overloads take an optional title and optional values. Without a title, the application
    // display name is used. Every error box carries flags 16.
    msg.ShowMsgError("Tres %d de %s", TValores{3, "cuatro"});
    msg.ShowMsgError("%.8x", "Hex", TValores{255});
    ASSERT_EQ(guion.Cajas().size(), 4u);
    EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
    EXPECT_EQ(guion.Cajas()[1].titulo, "Propio");
    EXPECT_EQ(guion.Cajas()[2].texto, "Tres 3 de cuatro");
    EXPECT_EQ(guion.Cajas()[3].texto, "000000FF");
    for (const auto& c : guion.Cajas())
        EXPECT_EQ(c.flags, 16);
}

TEST_F(MensajesTest, FormatoQueNoCorrespondeNoMuestraNada) {
    // A format with too few values, or a value of the wrong type, throws before any box is built,
    // so nothing is recorded.
    EXPECT_THROW(msg.ShowMsgError("Faltan %s y %d", TValores{"uno"}), EFormatoError);
    EXPECT_THROW(msg.ShowMsgError("Tipo %d", TValores{"texto"}), EFormatoError);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(MensajesTest, TextoDeExcepcion) {
    // Even an empty system message is shown quoted, followed by the class name. The parts are
    // joined with CR LF.
    msg.ShowExcepcion(EPrueba(std::string()), "No se pudo");
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              "No se pudo\r\n\r\nMensaje de error (sistema): \"\"\r\nClase: EPrueba");
    EXPECT_EQ(guion.Cajas()[0].flags, 16);
    EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
}

TEST_F(MensajesTest, ElMensajeDeLaExcepcionNuncaEsFormato) {
    // Only the caller's text is a format. The exception's own "%" sequences are copied literally,
    // so only "Fila %d" takes the 7.
    msg.ShowExcepcion(EPrueba(std::string("100% de %d %s")), "Fila %d", TValores{7});
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              "Fila 7\r\n\r\nMensaje de error (sistema): \"100% de %d %s\"\r\nClase: EPrueba");
}

TEST(Formato, Directivas) {
    // "-" left-justifies within the width, and a bare width pads on the left. On x, a precision
    // zero-pads to that many digits in upper-case hex. "%%" is a literal percent. A lone "%" or an
    // unknown letter throws.
    EXPECT_EQ(Formato("%-5s|", TValores{"Err"}), "Err  |");
    EXPECT_EQ(Formato("%5s|", TValores{"ab"}), "   ab|");
    EXPECT_EQ(Formato("%.8x", TValores{0x1a2b}), "00001A2B");
    EXPECT_EQ(Formato("%d%%", TValores{-12}), "-12%");
    EXPECT_EQ(Formato("sin nada", TValores{}), "sin nada");
    EXPECT_THROW(Formato("%", TValores{}), EFormatoError);
    EXPECT_THROW(Formato("%q", TValores{1}), EFormatoError);
}

// The message texts read the shared formatter more loosely than the log does: every directive
// letter in either case, real numbers as Qt writes them, arguments left over ignored, widths and
// lengths counted in UTF-16 units.
TEST(Formato, LecturaDeLosMensajes) {
    // The tests below show that the four-byte sequence counts as two UTF-16 units: "%6s" pads cara
    // with one space, and "%.3s" keeps "a" plus that sequence. So cara is five units.
    const QString cara = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                           "bc");
    struct Caso {
        const char* formato;
        TValores valores;
        QString esperado;
    };
    // Leftover values are ignored. "%.s" means precision zero, giving nothing. -1 under u or x is
    // read as a 64-bit unsigned value. The precision in "%.5d" pads the digits, not the sign.
    // "%0005d" pads with spaces, its zeros being read as width 5. "%.0f" rounds 2.5 up to 3.
    const Caso casos[] = {
        {"%s", {"a", "b"}, "a"},
        {"%d y %s", {3, "x", 4}, "3 y x"},
        {"%.s|", {"abc"}, "|"},
        {"%6s|", {cara}, " " + cara + "|"},
        {"%.3s", {cara}, QString::fromUtf8("a\xF0\x9F\x98\x80")},
        {"%u", {-1}, "18446744073709551615"},
        {"%x", {-1}, "FFFFFFFFFFFFFFFF"},
        {"%.5d", {-42}, "-00042"},
        {"%D %S %U", {5, "t", 7}, "5 t 7"},
        {"%f", {1.5}, "1.50"},
        {"%F", {2}, "2.00"},
        {"%g", {1.0 / 3.0}, "0.333333333333333"},
        {"%G", {1e20}, "1e+20"},
        {"%e", {12345.678}, "1.23e+04"},
        {"%.0f", {2.5}, "3"},
        {"%8.2f|", {3.14159}, "    3.14|"},
        {"%-8.1e|", {3.14159}, "3.1e+00 |"},
        {"%0005d", {7}, "    7"},
        {"%.99999s", {"ab"}, "ab"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Formato(c.formato, c.valores), c.esperado) << c.formato;
    // A width of 12345 is honoured in full. The rejected list shows that 123456 is too large, as
    // is a precision of 100000 while 99999 is accepted.
    EXPECT_EQ(Formato("%12345s", TValores{"a"}).size(), 12345);

    // Rejected: oversized widths and precisions, a string given to f, a real to d or s, too few
    // values, a doubled "-" flag, and a dangling ".".
    const std::pair<const char*, TValores> rechazados[] = {
        {"%123456s", {"a"}}, {"%.100000s", {"ab"}}, {"%f", {"t"}},    {"%d", {1.5}},
        {"%s", {1.5}},       {"%s%s", {"a"}},       {"%--5s", {"a"}}, {"%.", {1}},
    };
    for (const auto& [formato, valores] : rechazados)
        EXPECT_THROW(Formato(formato, valores), EFormatoError) << formato;
}

// A message shows its boxes on its environment's presenter, read at each box; while the
// environment has none they go to the console: the box on the standard error output, answered
// with its default button, nothing waiting for a user.
TEST(PresentadorGuion, ElDelEntornoRecibeLasCajas) {
    // A default-built environment has no presenter, so the first boxes go to the console.
    TEntorno entorno;
    const TMyMessage msg(entorno);

    // The console form is "[title] text" on one line, followed by any detail as given, its CR LF
    // kept.
    testing::internal::CaptureStderr();
    const int sinPresentador =
        msg.ShowMsg(QStringLiteral("¿Borrar todo?"), QStringLiteral("Confirmar"), mb::Confirm);
    msg.ShowMsgDetalle(QStringLiteral("Faltan"), QStringLiteral("uno\r\ndos"),
                       QStringLiteral("Lista"), mb::YesNo);
    const std::string consola = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sinPresentador, mb::IdNo); // the default button of the confirmation
    EXPECT_NE(consola.find("[Confirmar] ¿Borrar todo?\n"), std::string::npos) << consola;
    EXPECT_NE(consola.find("[Lista] Faltan\nuno\r\ndos\n"), std::string::npos) << consola;

    TPresentadorGuion primero, segundo;
    entorno.Presentador = &primero;
    primero.Responder(mb::IdYes);
    EXPECT_EQ(msg.ShowMsg(QStringLiteral("¿Seguir?"), QStringLiteral("t"), mb::Confirm), mb::IdYes);
    ASSERT_EQ(primero.Cajas().size(), 1u);
    EXPECT_EQ(primero.Cajas()[0].texto, QStringLiteral("¿Seguir?"));
    EXPECT_EQ(primero.Cajas()[0].botones, (std::vector<int>{mb::IdYes, mb::IdNo}));

    // The presenter changed after the message was built gets the next box.
    entorno.Presentador = &segundo;
    msg.ShowMsgError(QStringLiteral("después"));
    EXPECT_EQ(primero.Cajas().size(), 1u);
    ASSERT_EQ(segundo.Cajas().size(), 1u);
    EXPECT_EQ(segundo.Cajas()[0].texto, QStringLiteral("después"));
    EXPECT_EQ(segundo.Cajas()[0].flags, mb::Error);
}

// Message boxes: flag decoding, the scripted presenter, error and exception texts, formats.
#include "common/uMyMessage.h"

#include "platform/uExcepcion.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class EPrueba : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

struct CasoFlags {
    int flags;
    std::vector<int> botones;
    TIconoMensaje icono;
    int predeterminado;
    int escape;
};

} // namespace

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
    for (int r = 0; r <= 14; ++r) {
        const bool esperado = r == mb::IdOk || r == mb::IdYes || r == mb::IdContinue ||
                              r == mb::IdAll || r == mb::IdYesToAll;
        EXPECT_EQ(EsRespuestaPositiva(r), esperado) << r;
    }
}

class MensajesTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::setApplicationDisplayName("Tarvex Mailing"); }
    TPresentadorGuion guion;
    TMyMessage msg;
};

TEST_F(MensajesTest, ConfirmacionDevuelveElBotonPulsado) {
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
    EXPECT_THROW(msg.ShowMsgError("Faltan %s y %d", TValores{"uno"}), EFormatoError);
    EXPECT_THROW(msg.ShowMsgError("Tipo %d", TValores{"texto"}), EFormatoError);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(MensajesTest, TextoDeExcepcion) {
    msg.ShowExcepcion(EPrueba(std::string()), "No se pudo");
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              "No se pudo\r\n\r\nMensaje de error (sistema): \"\"\r\nClase: EPrueba");
    EXPECT_EQ(guion.Cajas()[0].flags, 16);
    EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
}

TEST_F(MensajesTest, ElMensajeDeLaExcepcionNuncaEsFormato) {
    msg.ShowExcepcion(EPrueba(std::string("100% de %d %s")), "Fila %d", TValores{7});
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              "Fila 7\r\n\r\nMensaje de error (sistema): \"100% de %d %s\"\r\nClase: EPrueba");
}

TEST(Formato, Directivas) {
    EXPECT_EQ(Formato("%-5s|", TValores{"Err"}), "Err  |");
    EXPECT_EQ(Formato("%5s|", TValores{"ab"}), "   ab|");
    EXPECT_EQ(Formato("%.8x", TValores{0x1a2b}), "00001A2B");
    EXPECT_EQ(Formato("%d%%", TValores{-12}), "-12%");
    EXPECT_EQ(Formato("sin nada", TValores{}), "sin nada");
    EXPECT_THROW(Formato("%", TValores{}), EFormatoError);
    EXPECT_THROW(Formato("%q", TValores{1}), EFormatoError);
}

TEST(PresentadorGuion, SeInstalaMientrasVive) {
    IPresentadorMensajes* antes = PresentadorMensajes();
    {
        TPresentadorGuion g;
        EXPECT_EQ(PresentadorMensajes(), &g);
    }
    EXPECT_EQ(PresentadorMensajes(), antes);
}

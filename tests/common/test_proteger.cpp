// The guard of window commands: what it logs, what the box shows and what it returns, for each
// kind of exception a command may raise.
#include "common/uProteger.h"

#include "EntornoPrueba.h"

#include "logging/uquilLogMgr.h"
#include "logging_test_support.h"
#include "platform/uExcepcion.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Inherits every constructor of ETarvexError. Its distinct type lets the cases check that the
// guard reports the thrown object's own class, EPruebaGuarda, and not the base class name.
class EPruebaGuarda : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

// First field of every expected log entry and first paragraph of every expected box text below, so
// each case's expectations are built from it.
const QString kContexto = QStringLiteral("No se pudo guardar la campaña.");

/// The program's log for the test, with a writer that keeps what it is given.
struct GuardaTest : ::testing::Test {
    // Points at the writer after the log takes ownership of it in SetUp, so it is only usable
    // while that log is the global one.
    testlog::TRecordingWriter* escritor = nullptr;
    TPresentadorGuion presentador;
    // Declared after presentador, so member initialization order builds the recording presenter
    // first, and the environment can send its boxes there.
    const TEntorno entorno = testsupport::EntornoCon(presentador);

    void SetUp() override {
        auto log = std::make_unique<quil::TquilLog>(quil::llInfo, quil::TLogTopic{0});
        escritor = log->RegisterLogWriter(std::make_unique<testlog::TRecordingWriter>());
        // An ASSERT here stops the test before the cases run; otherwise their expected log lines
        // would go missing for an unrelated reason.
        ASSERT_TRUE(quil::AssignGlobalLog(std::move(log)));
    }
    // Freeing the global log after each test lets the next SetUp assign a new one.
    void TearDown() override { quil::FreeGlobalLog(); }
};

// One command and everything the guard should do with it. termina is the expected return, log the
// entries it adds with fields split by \r, caja the box text also handed to a window's
// destination, and mensaje the bare message. An empty caja means neither a box nor a destination
// call.
struct CasoGuarda {
    const char* nombre;
    std::function<void()> comando;
    bool termina;
    std::vector<std::string> log;
    QString caja; ///< empty: no box
    QString mensaje;
};

} // namespace

// Each case runs twice, once with the program's error box and once with a callback. For
// std::out_of_range the entry is context, \r, out_of_range, \r, message, and the box adds a blank
// line, the quoted message and the class. A thrown int has no class or message, so its entry has
// two fields only.
TEST_F(GuardaTest, UnaPoliticaParaCadaExcepcion) {
    const CasoGuarda casos[] = {
        {"sin excepción", [] {}, true, {}, QString(), QString()},
        {"de la biblioteca estándar",
         [] { throw std::out_of_range("índice 7 fuera de la lista"); },
         false,
         {"No se pudo guardar la campaña.\rout_of_range\ríndice 7 fuera de la lista"},
         QString::fromUtf8("No se pudo guardar la campaña.\r\n\r\nMensaje de error (sistema): "
                           "\"índice 7 fuera de la lista\"\r\nClase: out_of_range"),
         QString::fromUtf8("índice 7 fuera de la lista")},
        {"nuestra, con su clase",
         [] { throw EPruebaGuarda(QStringLiteral("la base está bloqueada")); },
         false,
         {"No se pudo guardar la campaña.\rEPruebaGuarda\rla base está bloqueada"},
         QString::fromUtf8("No se pudo guardar la campaña.\r\n\r\nMensaje de error (sistema): "
                           "\"la base está bloqueada\"\r\nClase: EPruebaGuarda"),
         QString::fromUtf8("la base está bloqueada")},
        {"desconocida",
         [] { throw 42; },
         false,
         {"No se pudo guardar la campaña.\rExcepción desconocida"},
         QString::fromUtf8("No se pudo guardar la campaña.\r\n\r\nOcurrió un error desconocido."),
         QString::fromUtf8("Ocurrió un error desconocido.")},
    };
    for (const CasoGuarda& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        presentador.Limpiar();
        // Entries already logged before this case are skipped, so each case compares only what its
        // own run added.
        const std::size_t antes = escritor->Count();

        // Through the error box of the program.
        EXPECT_EQ(EjecutarProtegido(kContexto, caso.comando, TMyMessage(entorno)), caso.termina);
        std::vector<std::string> registrado;
        for (std::size_t i = antes; i < escritor->Count(); ++i)
            registrado.push_back(escritor->Texts()[i]);
        EXPECT_EQ(registrado, caso.log);
        // Every entry this case added must be at error severity.
        for (std::size_t i = antes; i < escritor->Count(); ++i)
            EXPECT_EQ(escritor->Entries()[i].Severity, quil::lsError);
        if (caso.caja.isEmpty()) {
            EXPECT_TRUE(presentador.Cajas().empty());
        } else {
            ASSERT_EQ(presentador.Cajas().size(), 1u);
            EXPECT_EQ(presentador.Cajas()[0].texto, caso.caja);
            EXPECT_EQ(presentador.Cajas()[0].titulo, TituloAplicacion());
            EXPECT_EQ(presentador.Cajas()[0].flags, mb::Error);
        }

        // Through a window's own destination: the same texts, and no box of its own.
        presentador.Limpiar();
        // With a callback destination the failure arrives as a TFallaComando, and the presenter
        // must show nothing.
        std::vector<TFallaComando> recibidas;
        EXPECT_EQ(EjecutarProtegido(kContexto, caso.comando,
                                    [&](const TFallaComando& f) { recibidas.push_back(f); }),
                  caso.termina);
        EXPECT_TRUE(presentador.Cajas().empty());
        if (caso.caja.isEmpty()) {
            EXPECT_TRUE(recibidas.empty());
        } else {
            ASSERT_EQ(recibidas.size(), 1u);
            EXPECT_EQ(recibidas[0].texto, caso.caja);
            EXPECT_EQ(recibidas[0].mensaje, caso.mensaje);
        }
    }
}

// A destination that throws while reporting must not let that second exception escape. The guard
// still returns false and logs the first failure exactly once.
TEST_F(GuardaTest, UnaFallaAlMostrarNoSaleDelGuardia) {
    bool termina = true;
    EXPECT_NO_THROW(termina = EjecutarProtegido(
                        kContexto, [] { throw std::runtime_error("primera"); },
                        [](const TFallaComando&) { throw std::runtime_error("al mostrar"); }));
    EXPECT_FALSE(termina);
    // The command's failure is in the log even though it could not be shown.
    ASSERT_EQ(escritor->Count(), 1u);
    EXPECT_EQ(escritor->Texts()[0], "No se pudo guardar la campaña.\rruntime_error\rprimera");
}

// A plain TEST with no fixture, so no global log is assigned while it runs.
TEST(GuardaSinLog, SinLogDelProgramaTambienMuestra) {
    // Before the start-up set-up there is no log; the user is told all the same.
    TPresentadorGuion presentador;
    const TEntorno entorno = testsupport::EntornoCon(presentador);
    EXPECT_FALSE(EjecutarProtegido(
        kContexto, [] { throw 1; }, TMyMessage(entorno)));
    ASSERT_EQ(presentador.Cajas().size(), 1u);
    EXPECT_TRUE(presentador.Cajas()[0].texto.startsWith(kContexto));
}

#pragma once
// A data module over temporary folders: its own Documents folder and program folder (with the
// shipped scripts and translation file), a scripted presenter, a fixed clock and the program's
// log writing to the log folder.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"

#include "CarpetasPrueba.h"
#include "EntornoPrueba.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace datostest {

/// The fixed "now" of the tests.
inline QDateTime Ahora() {
    return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 400));
}

/// The texts of a log file's lines (what follows the time stamp, thread id and severity).
inline QStringList LineasLog(const QString& archivo) {
    QStringList r;
    const QString texto = QString::fromUtf8(testsupport::ReadFile(archivo));
    for (const QString& l : texto.split("\r\n", Qt::SkipEmptyParts))
        r << l.mid(39);
    return r;
}

/// The severities of a log file's lines ("Noti", "Info", "Err ").
inline QStringList SeveridadesLog(const QString& archivo) {
    QStringList r;
    const QString texto = QString::fromUtf8(testsupport::ReadFile(archivo));
    for (const QString& l : texto.split("\r\n", Qt::SkipEmptyParts))
        r << l.mid(33, 4);
    return r;
}

class DatosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quil::initGlobalLog(false); }
    static void TearDownTestSuite() { quil::doneGlobalLog(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QGuiApplication::setApplicationDisplayName("Tarvex Mailing");
        ASSERT_TRUE(testsupport::PrepararCarpetas(dir, {"tarvex.sql", "update.sql", "cxsp.ini"},
                                                  docs, app, entorno));
    }

    void TearDown() override { dm.reset(); }

    TdmMain& Crear() {
        entorno.Reloj = [this] { return ahora; };
        dm = std::make_unique<TdmMain>(entorno);
        return *dm;
    }

    /// The documents base folder.
    QString Base() const { return docs + "/Olvix/Tarvex/"; }
    QString Log() const { return Base() + "log/"; }
    QString Programa() const { return QString::fromStdString(quil::ProgramFileName()); }

    /// Creates a database with the shipped script and closes it; returns its path.
    QString NuevaBase(const QString& nombre) {
        TdmMain& m = dm ? *dm : Crear();
        TDatosBase d(&m);
        d.SetNombreBase(nombre);
        EXPECT_TRUE(m.CrearBase(d));
        m.CerrarBase();
        return d.RutaCompleta();
    }

    QTemporaryDir dir;
    QString docs, app;
    QDateTime ahora = Ahora();
    TPresentadorGuion guion;
    TEntorno entorno = testsupport::EntornoCon(guion);
    std::unique_ptr<TdmMain> dm;
};

} // namespace datostest

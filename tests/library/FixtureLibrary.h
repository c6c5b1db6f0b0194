#pragma once
// The templates and signatures folders of the test program's own Documents folder (the companion
// library finds the same folders by itself), emptied before every test, the program folder of the
// build (with the companion library) and a scripted presenter for the program's boxes.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "library/uFirmas.h"
#include "library/uPlantillas.h"
#include "logging/uquilLogAuto.h"

#include "EntornoPrueba.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace librarytest {

/// A small PNG picture of one colour.
inline QByteArray Png(const QColor& color) {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

inline void Escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    ASSERT_TRUE(testsupport::WriteFile(ruta, bytes)) << ruta.toStdString();
}

/// The names of a folder's entries, sorted.
inline QStringList Contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                   QDir::Name);
}

class LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quil::initGlobalLog(false); }
    static void TearDownTestSuite() { quil::doneGlobalLog(); }

    void SetUp() override {
        QGuiApplication::setApplicationDisplayName("Tarvex Mailing");
        entorno.Carpetas.Programa = testsupport::BinDir();
        for (const char* f : {"Plantillas", "Firmas"})
            QDir(entorno.Carpetas.DocumentosBase() + f).removeRecursively();
        QDir().mkpath(entorno.Carpetas.DocumentosBase());
        plantillas = entorno.Carpetas.Plantillas();
        firmas = entorno.Carpetas.Firmas();
    }

    void TearDown() override {
        listaPlantillas.reset();
        listaFirmas.reset();
        dm.reset();
    }

    TdmMain& Datos() {
        if (!dm)
            dm = std::make_unique<TdmMain>(entorno);
        return *dm;
    }

    /// The lists of the two folders, as the session makes them.
    TPlantillas& Plantillas() {
        if (!listaPlantillas)
            listaPlantillas = std::make_unique<TPlantillas>(
                &Datos(), [this] { return entorno.Carpetas.Plantillas(); });
        return *listaPlantillas;
    }
    TFirmas& Firmas() {
        if (!listaFirmas)
            listaFirmas =
                std::make_unique<TFirmas>(&Datos(), [this] { return entorno.Carpetas.Firmas(); });
        return *listaFirmas;
    }

    QString plantillas;
    QString firmas;
    TPresentadorGuion presentador;
    TEntorno entorno = testsupport::EntornoCon(presentador);
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TPlantillas> listaPlantillas;
    std::unique_ptr<TFirmas> listaFirmas;
};

} // namespace librarytest

#pragma once
// The main window over a data module with temporary folders: its own Documents folder and
// program folder (the shipped scripts, translation and version file), a scripted presenter, and
// the window's outside effects (open dialog, modal dialogs, opening files, ending the program)
// recorded instead of done.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "common/uUpdater.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "session/uSesion.h"
#include "shell/fMain.h"
#include "shell/uComandoCorreo.h"
#include "shell/uComandosBase.h"
#include "shell/uComandosEmpresas.h"
#include "shell/uComandosTransferencia.h"
#include "widgets/uRibbon.h"

#include "CarpetasPrueba.h"
#include "EntornoPrueba.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace shelltest {

class ShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quil::initGlobalLog(false); }
    static void TearDownTestSuite() { quil::doneGlobalLog(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testsupport::PrepararCarpetas(
            dir, {"tarvex.sql", "update.sql", "campaigns.sql", "cxsp.ini", "version.dat"}, docs,
            app, entorno));
        dm = std::make_unique<TdmMain>(entorno);
    }

    void TearDown() override {
        CerrarVentana();
        dm.reset();
    }

    /// Creates the main window with its outside effects recorded.
    TfrmMain& Ventana() {
        frm = std::make_unique<TfrmMain>(*dm, entorno);
        TEscritorio& s = entorno.Escritorio;
        s.elegirArchivo = [this](QWidget*, const TDialogoArchivo& d) {
            dialogos << QStringList{d.titulo, d.carpeta, d.filtro, d.extension,
                                    d.guardar ? QStringLiteral("guardar")
                                              : QStringLiteral("abrir")};
            return respuestaAbrir;
        };
        s.ejecutarModal = [this](QDialog& d) { return modal ? modal(d) : int(QDialog::Rejected); };
        s.abrirArchivo = [this](const QString& archivo) {
            abiertos << archivo;
            return true;
        };
        s.terminar = [this] { ++terminado; };
        return *frm;
    }

    /// Shows the window and lets its first activation (which opens the backstage view) run.
    void Mostrar(TfrmMain& v) {
        v.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    /// The ribbon button of a command, as the user sees it (nullptr when the ribbon has none).
    static TRibbonButton* BotonRibbon(TfrmMain& v, const QString& caption) {
        for (TRibbonButton* b : v.Ribbon().findChildren<TRibbonButton*>())
            if (b->defaultAction() == v.Accion(caption))
                return b;
        return nullptr;
    }

    void CerrarVentana() { frm.reset(); }

    /// The documents base folder.
    QString Base() const { return docs + "/Olvix/Tarvex/"; }

    /// Creates a database with the shipped script and `empresas` companies, and closes it;
    /// returns its path.
    QString NuevaBase(const QString& nombre, int empresas = 0) {
        TDatosBase d(dm.get());
        d.SetNombreBase(nombre);
        EXPECT_TRUE(dm->CrearBase(d));
        for (int i = 0; i < empresas; ++i)
            dm->fdcMain().exec(
                QStringLiteral("insert into Empresas (RAZON_SOCIAL) values ('Empresa %1')")
                    .arg(i + 1)
                    .toStdString());
        dm->CerrarBase();
        return d.RutaCompleta();
    }

    QTemporaryDir dir;
    QString docs, app;
    TPresentadorGuion guion;
    TRegistroEditores editores;
    TEntorno entorno = testsupport::EntornoCon(guion, editores);
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;

    QString respuestaAbrir;
    QList<QStringList> dialogos;
    std::function<int(QDialog&)> modal;
    QStringList abiertos;
    int terminado = 0;
};

} // namespace shelltest

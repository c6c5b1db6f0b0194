#pragma once
// The message editor's tests: a data module over temporary Documents and program folders (with
// the campaign script), scripted message boxes, a recording desktop notifier, and the address
// dialog, attachment dialog and desktop opener of the environment replaced by the test's own.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "data/uNotificaciones.h"
#include "editor/fDireccion.h"
#include "editor/fEditarMail.h"
#include "editor/fHTMLEditor.h"
#include "logging/uquilLogAuto.h"
#include "widgets/uEscritorio.h"

#include "CarpetasPrueba.h"
#include "EntornoPrueba.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace mensajetest {

/// The campaign owner of the tests: the campaigns folder and the database "Prueba.sdb".
class TDuenoPrueba : public TCampaignsOwner {
public:
    QString RutaCampaigns() const override { return FEntorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return QStringLiteral("Prueba.sdb"); }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    explicit TDuenoPrueba(const TEntorno& AEntorno) : FEntorno(AEntorno) {}
    const TEntorno& Entorno() const override { return FEntorno; }

private:
    const TEntorno& FEntorno;
};

/// Records the desktop notifications instead of showing them.
class TNotificadorFalso : public INotificador {
public:
    struct TLlamada {
        QString titulo, nombre, cuerpo;
    };
    bool Disponible() override { return true; }
    void Notificar(const QString& t, const QString& n, const QString& c,
                   const QDateTime&) override {
        llamadas.push_back({t, n, c});
    }
    std::vector<TLlamada> llamadas;
};

/// A recipient with every field filled.
inline TDatosCorreo Correo(const QString& correo, const QString& nombre = "Ana", int status = 0) {
    TDatosCorreo d;
    d.SetCorreo(correo);
    d.SetNombre(nombre);
    d.SetApellido(QString::fromUtf8("Pérez"));
    d.SetTitulo("Lic.");
    d.SetPuesto("Compras");
    d.SetRazonSocial("Aceros del Norte");
    d.SetRazonComercial("Aceros Norte");
    d.SetGiro("Metalurgia");
    d.SetStatus(status);
    return d;
}

/// Types the text into the widget one key at a time, as the keyboard would (any character).
inline void Teclear(QWidget* AWidget, const QString& ATexto) {
    for (const QChar c : ATexto) {
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(AWidget, &abajo);
        QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(AWidget, &arriba);
    }
}

class MensajeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quil::initGlobalLog(false); }
    static void TearDownTestSuite() { quil::doneGlobalLog(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QGuiApplication::setApplicationDisplayName("Tarvex Mailing");
        ASSERT_TRUE(
            testsupport::PrepararCarpetas(dir, {"campaigns.sql", "cxsp.ini"}, docs, app, entorno));
        entorno.Notificador = &notificador;
        dm = std::make_unique<TdmMain>(entorno);
        entorno.Escritorio.sonido = [](TSonido) {};
        // The attachment dialog answers from `elegidos`; any other file dialog is the real one.
        entorno.Escritorio.elegirArchivo = [this](QWidget* padre, const TDialogoArchivo& d) {
            if (d.etiqueta != TfrmEditarMail::DialogoAdjunto().etiqueta)
                return escritorio::ElegirArchivoConDialogo(padre, d);
            if (elegidos.empty())
                return QString();
            const QString r = elegidos.front();
            elegidos.pop_front();
            return r;
        };
        entorno.Escritorio.abrirArchivo = [this](const QString& archivo) {
            abiertas.push_back(QUrl::fromLocalFile(archivo));
            return true;
        };
        // The address dialog is the user's part; any other modal dialog runs as usual.
        entorno.Escritorio.ejecutarModal = [this](QDialog& d) {
            auto* direccion = qobject_cast<TfrmDireccion*>(&d);
            if (!direccion)
                return d.exec();
            ++dialogos;
            if (!usuario)
                return int(QDialog::Rejected);
            return usuario(*direccion);
        };
        guion.Limpiar();
    }

    void TearDown() override { dm.reset(); }

    /// The texts of the boxes shown so far.
    QStringList Textos() const {
        QStringList r;
        for (const TCajaMensaje& c : guion.Cajas())
            r << c.texto;
        return r;
    }

    QString Campanas() const { return entorno.Carpetas.Campaigns(); }

    QTemporaryDir dir;
    QString docs, app;
    TPresentadorGuion guion;
    TNotificadorFalso notificador;
    TRegistroEditores registro;
    TEntorno entorno = testsupport::EntornoCon(guion, registro);
    std::unique_ptr<TdmMain> dm;
    TDuenoPrueba dueno{entorno};
    /// The user's part in the address dialog (none: the dialog is cancelled).
    std::function<int(TfrmDireccion&)> usuario;
    int dialogos = 0;
    std::deque<QString> elegidos;
    std::vector<QUrl> abiertas;
};

} // namespace mensajetest

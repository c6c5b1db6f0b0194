#pragma once
// Campaign files in a temporary Documents folder, made with the campaign model, and a scripted
// presenter for every message box.
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace campaignsui {

/// The program folder with the campaign creation script.
inline QString ProgramFolder() {
    const QString bin = testsupport::BinDir();
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : bin;
}

class TDuenoPrueba : public TCampaignsOwner {
public:
    QString RutaCampaigns() const override { return entorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return "Clientes.sdb"; }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    const TEntorno& Entorno() const override { return entorno; }
    TEntorno entorno;
};

struct TDestinatario {
    QString correo;
    QString nombre;
    QString apellido;
    TTipoDireccion tipo = TTipoDireccion::tdPara;
};

/// While it lives, every modal window that opens is handed to the action (which inspects it)
/// and then closed, so a test never waits on a dialog.
class TGuardiaModal {
public:
    explicit TGuardiaModal(std::function<void(QWidget*)> AAccion = {})
        : FAccion(std::move(AAccion)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            ++FAbiertas;
            if (FAccion)
                FAccion(w);
            w->close();
        });
        FTimer.start(10);
    }
    /// How many modal windows opened.
    int Abiertas() const { return FAbiertas; }

private:
    QTimer FTimer;
    std::function<void(QWidget*)> FAccion;
    int FAbiertas = 0;
};

class CampaignsUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(docs.isValid());
        dueno.entorno.Carpetas = {ProgramFolder(), docs.path()};
        QGuiApplication::setApplicationDisplayName("Tarvex Mailing");
        dueno.entorno.TiempoEsperaCampaigns = 2000;
        dueno.entorno.RegistroCampaigns = [this](const QString& l) { registro << l; };
        dueno.entorno.Presentador = &guion;
        QDir().mkpath(Carpeta());
    }

    QString Carpeta() const { return dueno.entorno.Carpetas.Campaigns(); }
    QString Archivo(const QString& nombre) const { return Carpeta() + nombre + ".cam"; }

    /// Saves a campaign named after its subject, created at AFecha, with those recipients; the
    /// campaign status is then written as the sender would.
    QString Nueva(const QString& asunto, const QDateTime& fecha,
                  const QList<TDestinatario>& destinatarios, int status = 0) {
        TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c.Nueva(dueno.NombreBase());
        c.SetAsunto(asunto);
        c.SetNombreCampaign(asunto);
        c.SetFecha(fecha);
        c.SetBodyTexto("<html><body><p>Hola [NOMBRE]</p></body></html>");
        for (const TDestinatario& d : destinatarios) {
            TDatosCorreo r;
            r.SetCorreo(d.correo);
            r.SetNombre(d.nombre);
            r.SetApellido(d.apellido);
            r.SetRazonSocial("Aceros del Norte");
            c.Lista(d.tipo).Add(r);
        }
        EXPECT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
        const QString archivo = c.ArchivoCampaign();
        c.Cerrar();
        if (status != 0) {
            sqlite::Database db(archivo);
            db.prepare("update Campaigns set Status = ?1").bind(1, status).execute();
        }
        return archivo;
    }

    QTemporaryDir docs;
    TDuenoPrueba dueno;
    TPresentadorGuion guion;
    QStringList registro;
};

} // namespace campaignsui

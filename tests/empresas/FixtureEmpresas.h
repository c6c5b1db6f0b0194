#pragma once
// The main window over an open database whose companies a test writes row by row, with the
// companion library and the message editor replaced by recorders.
#include "FixtureShell.h"

#include "campaigns/uCampaigns.h"
#include "data/uGral.h"
#include "widgets/uGridBandas.h"

#include <QVariant>

#include <map>

namespace empresastest {

/// A window that stands for a message editor.
class TEditorFalso : public QWidget {
public:
    TEditorFalso() : QWidget(nullptr, Qt::Window) {}
};

class EmpresasTest : public shelltest::ShellTest {
protected:
    /// Creates the database "Clientes", runs `sql` on it, opens it in the window and shows it.
    TfrmMain& Abrir(const std::string& sql = {}) {
        const QString ruta = NuevaBase("Clientes");
        {
            sqlite::Database db(ruta);
            if (!sql.empty())
                db.exec(sql);
        }
        TfrmMain& v = Ventana();
        TEscritorio& s = entorno.Escritorio;
        s.abrirUrl = [this](const QUrl& u) {
            urls << u;
            return true;
        };
        s.sonido = [this](TSonido sonido) {
            EXPECT_EQ(sonido, TSonido::Asterisco);
            ++beeps;
        };
        entorno.Compania.seleccionarPersonas = [this](QWidget*, int maximo, uint8_t& p) {
            maximos << maximo;
            p = personas.Personas().bits();
            return respuestaPersonas;
        };
        v.AbridorEditorCorreo() = [this](const TPersonaSeleccionados* p,
                                         const TMapaCorreos* d) -> QWidget* {
            ++editoresAbiertos;
            editorPersonas = p ? std::optional<TPersonas>(p->Personas()) : std::nullopt;
            editorDestinatarios.clear();
            conDestinatarios = d != nullptr;
            if (d)
                for (const TDatosCorreo& c : *d)
                    editorDestinatarios.push_back(c);
            auto* w = new TEditorFalso;
            w->show();
            return w;
        };
        EXPECT_TRUE(v.ComandosBase().Abrir(ruta));
        return v;
    }

    TGridBandas& Grid() { return frm->Grid(); }

    /// Selects exactly the companies with these rowids.
    void Seleccionar(const std::vector<int64_t>& rowids) {
        Grid().LimpiarSeleccion();
        Grid().SeleccionarRowids(rowids);
    }

    /// A cell of the database (outside the window's data set).
    QVariant Valor(int64_t rowid, const char* campo) {
        sqlite::Statement st = dm->fdcMain().prepare(std::string("select ") + campo +
                                                     " from Empresas where rowid = ?1");
        st.bind(1, rowid);
        if (!st.step() || st.isNull(0))
            return {};
        return QString::fromStdString(st.getString(0));
    }

    int Cuenta() {
        sqlite::Statement st = dm->fdcMain().prepare("select count(*) from Empresas");
        st.step();
        return int(st.getInt64(0));
    }

    QList<QUrl> urls;
    int beeps = 0;
    QList<int> maximos;
    TPersonaSeleccionados personas;
    bool respuestaPersonas = true;
    int editoresAbiertos = 0;
    std::optional<TPersonas> editorPersonas;
    bool conDestinatarios = false;
    std::vector<TDatosCorreo> editorDestinatarios;
};

} // namespace empresastest

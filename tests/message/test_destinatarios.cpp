// The recipient list frame: display texts, finding and removing by address, the index error,
// the change event, adds and edits through the address dialog, and whole lists at once.
#include "FixtureMensaje.h"
#include "Hijos.h"

#include "editor/fDestinatarios.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace mensajetest;

namespace {

// Each test gets a fresh recipient frame on the fixture's environment. Every change event it fires
// is recorded, in order, in `eventos`. The address dialog is driven through the fixture's
// `usuario`, and each time it opens is counted in `dialogos`.
class DestinatariosTest : public MensajeTest {
protected:
    void SetUp() override {
        MensajeTest::SetUp();
        connect();
    }
    // Connected in SetUp, after the base SetUp, so every event a test body causes is recorded.
    // Each event also checks that its sender is this frame. A second frame, such as `otro` below,
    // is not connected, so its adds leave `eventos` alone.
    void connect() {
        QObject::connect(&fra, &TfraDestinatarios::OnDestinatariosChangeEvent,
                         [this](QObject* s, TDestinatarioAccion a) {
                             EXPECT_EQ(s, &fra);
                             eventos.push_back(a);
                         });
    }
    // Reads the display text of a row from the frame's child model "memCorreos". The tiles show
    // the same text.
    QString Texto(int fila) const {
        return Hijo<TModeloDestinatarios>(&fra, "memCorreos")
            ->index(fila)
            .data(Qt::DisplayRole)
            .toString();
    }

    TfraDestinatarios fra{entorno};
    std::vector<TDestinatarioAccion> eventos;
};

} // namespace

// Three forms of add give two display forms. With a name, the row shows "Name <address>". Without
// one, it shows the bare address. An address parsed from a quoted name that holds a comma shows
// the name without the quotes. Each of the three adds fires its own daAgregar.
TEST_F(DestinatariosTest, VacioYTextosDeLosTiles) {
    EXPECT_EQ(fra.Count(), 0);
    EXPECT_EQ(Hijo<TTileView>(&fra, "grdListaDBWEV")->TextoVacio(), "<Sin destinatarios>");
    fra.Agregar("Ana", "ana@x.mx");
    fra.Agregar("", "luis@x.mx");
    fra.Agregar(TDireccionCorreo::Leer(QString::fromUtf8("\"López, Eva\" <eva@x.mx>")));
    EXPECT_EQ(Texto(0), "Ana <ana@x.mx>");
    EXPECT_EQ(Texto(1), "luis@x.mx");
    EXPECT_EQ(Texto(2), QString::fromUtf8("López, Eva <eva@x.mx>"));
    EXPECT_EQ(eventos, std::vector<TDestinatarioAccion>(3, TDestinatarioAccion::daAgregar));
}

// An empty address is refused through both overloads: no row is added and no event fires. The test
// requires two boxes and checks the text and flags of the second.
TEST_F(DestinatariosTest, SinDireccionNoSeAgrega) {
    fra.Agregar("Ana", "");
    fra.Agregar(Correo(""));
    EXPECT_EQ(fra.Count(), 0);
    EXPECT_TRUE(eventos.empty());
    ASSERT_EQ(guion.Cajas().size(), 2u);
    EXPECT_EQ(guion.Cajas()[1].texto, QString::fromUtf8("No hay dirección de correo electrónico"));
    EXPECT_EQ(guion.Cajas()[1].flags, 16);
}

TEST_F(DestinatariosTest, ExisteIgnoraMayusculasEliminarNo) {
    fra.Agregar("Ana", "ana@x.mx");
    fra.Agregar("Luis", "luis@x.mx");
    fra.Agregar("Eva", "eva@x.mx");
    EXPECT_TRUE(fra.Existe("LUIS@X.MX"));
    EXPECT_EQ(fra.Actual(), 1) << "the row found becomes current";
    EXPECT_FALSE(fra.Existe("nadie@x.mx"));
    eventos.clear();
    fra.Eliminar("LUIS@X.MX");
    EXPECT_EQ(fra.Count(), 3);
    EXPECT_TRUE(eventos.empty());
    fra.Eliminar("luis@x.mx");
    EXPECT_EQ(fra.Count(), 2);
    EXPECT_EQ(fra.getItem(1), "eva@x.mx");
    EXPECT_EQ(eventos, std::vector<TDestinatarioAccion>{TDestinatarioAccion::daQuitar});
}

// After three adds the current row is the last one added, row 2. getItem takes 0 to Count()-1.
// Index 3 throws EListError with the index in its message, and -1 throws as well.
TEST_F(DestinatariosTest, getItemFueraDeIndice) {
    for (const char* c : {"a@x.mx", "b@x.mx", "c@x.mx"})
        fra.Agregar("", c);
    EXPECT_EQ(fra.getItem(2), "c@x.mx");
    EXPECT_EQ(fra.Actual(), 2);
    try {
        fra.getItem(3);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.mensaje(), "Correo fuera de indice: 3");
    }
    EXPECT_THROW(fra.getItem(-1), EListError);
}

// QuitarTodos fires exactly one daQuitar whether the list is empty or holds two rows.
TEST_F(DestinatariosTest, QuitarTodosAvisaUnaVez) {
    fra.QuitarTodos();
    EXPECT_EQ(eventos, std::vector<TDestinatarioAccion>{TDestinatarioAccion::daQuitar});
    fra.Agregar("", "a@x.mx");
    fra.Agregar("", "b@x.mx");
    eventos.clear();
    fra.QuitarTodos();
    EXPECT_EQ(fra.Count(), 0);
    EXPECT_EQ(eventos, std::vector<TDestinatarioAccion>{TDestinatarioAccion::daQuitar});
}

// Adding through the dialog: a double click on the empty list opens the empty dialog; the
// address is added in lower case with status 0, a second time too when it is already there.
TEST_F(DestinatariosTest, AgregarPorElDialogo) {
    // The frame has to be shown with a real size so that the tile view's viewport can take the
    // double click.
    fra.resize(400, 60);
    fra.show();
    usuario = [](TfrmDireccion& d) {
        EXPECT_EQ(d.Correo(), "");
        EXPECT_EQ(d.Nombre(), "");
        d.SetCorreo("Ana@X.mx");
        d.SetNombre("Ana");
        d.btnAceptarClick();
        return d.result();
    };
    // QTest clicks at the centre of the viewport. In an empty list that is empty space, which
    // takes the add path.
    QTest::mouseDClick(Hijo<TTileView>(&fra, "grdListaDBWEV")->viewport(), Qt::LeftButton);
    ASSERT_EQ(dialogos, 1);
    ASSERT_EQ(fra.Count(), 1);
    EXPECT_EQ(Texto(0), "Ana <ana@x.mx>");
    EXPECT_EQ(fra.DatosCorreo(0).Status(), 0);
    emit Hijo<QAction>(&fra, "mnAgregar")->triggered();
    EXPECT_EQ(fra.Count(), 2) << "the dialog path does not look for the address";
    EXPECT_EQ(fra.PrimerRepetido(), 1);
    // With no `usuario` the fixture returns Rejected, so Agregar() adds nothing.
    usuario = nullptr; // cancelled
    fra.Agregar();
    EXPECT_EQ(fra.Count(), 2);
}

// An edit in the dialog stores the fields, sets the status back to 0 and marks the recipient
// as changed by the user, so that the save writes it whole; the row stays the one loaded.
TEST_F(DestinatariosTest, EditarPorElDialogo) {
    // Row 1 is loaded with status 1 and row id 12. Row 0 has status 2, which lets the test show
    // that the edit touches only the current row.
    TDatosCorreo cargado = Correo("ana@x.mx", "Ana", 1);
    cargado.Setrowid(12);
    fra.Agregar(Correo("luis@x.mx", "Luis", 2));
    fra.Agregar(cargado);
    EXPECT_FALSE(fra.DatosCorreo(1).CambiadoPorUsuario());
    usuario = [](TfrmDireccion& d) {
        EXPECT_EQ(d.Correo(), "ana@x.mx");
        EXPECT_EQ(d.RazonSocial(), "Aceros del Norte");
        d.SetRazonSocial("Grupo Sur");
        d.SetRazonComercial("Sur");
        d.btnAceptarClick();
        return d.result();
    };
    eventos.clear();
    // Editar works on the current row, so row 1 is chosen first.
    fra.SetActual(1);
    fra.Editar();
    const TDatosCorreo d = fra.DatosCorreo(1);
    EXPECT_EQ(d.RazonSocial(), "Grupo Sur");
    EXPECT_EQ(d.RazonComercial(), "Sur");
    EXPECT_EQ(d.Nombre(), "Ana");
    EXPECT_EQ(d.Status(), 0);
    EXPECT_TRUE(d.CambiadoPorUsuario());
    EXPECT_EQ(d.rowid(), 12);
    EXPECT_TRUE(eventos.empty()) << "an edit fires no event";
    EXPECT_EQ(fra.DatosCorreo(0).Status(), 2) << "the other row is untouched";
    EXPECT_FALSE(fra.DatosCorreo(0).CambiadoPorUsuario());

    // A null `usuario` cancels the dialog. The values from the earlier edit must survive.
    usuario = nullptr;
    fra.Editar();
    EXPECT_EQ(fra.DatosCorreo(1).RazonSocial(), "Grupo Sur") << "cancel changes nothing";
}

// The keyboard reaches the address dialog as the double click does: Enter on the list edits
// the current recipient, and on an empty list adds one.
TEST_F(DestinatariosTest, EnterEnLaListaAbreElDialogo) {
    fra.resize(400, 60);
    fra.show();
    // The key clicks go to the tile view, so it must hold the focus.
    auto* vista = Hijo<TTileView>(&fra, "grdListaDBWEV");
    vista->setFocus();
    QStringList vistos;
    usuario = [&vistos](TfrmDireccion& d) {
        vistos << d.Correo();
        d.SetCorreo(d.Correo().isEmpty() ? "ana@x.mx" : d.Correo());
        d.SetPuesto("Compras");
        d.btnAceptarClick();
        return d.result();
    };
    // Both Return and Enter are tried. Each round clears the list and the dialog count, so both
    // rounds start empty.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(tecla == Qt::Key_Return ? "Return" : "Enter");
        fra.QuitarTodos();
        vistos.clear();
        dialogos = 0;
        QTest::keyClick(vista, tecla);
        ASSERT_EQ(dialogos, 1) << "an empty list adds";
        ASSERT_EQ(fra.Count(), 1);
        // Luis becomes row 1 and is made current, so the second key press edits him. `vistos` then
        // holds "" from the add and his address from the edit.
        fra.Agregar(Correo("luis@x.mx", "Luis", 1));
        fra.SetActual(1);
        QTest::keyClick(vista, tecla);
        EXPECT_EQ(dialogos, 2);
        EXPECT_EQ(vistos, (QStringList{"", "luis@x.mx"}));
        EXPECT_EQ(fra.Count(), 2) << "the current recipient is edited, none added";
        EXPECT_EQ(fra.DatosCorreo(1).Status(), 0);
        EXPECT_TRUE(fra.DatosCorreo(1).CambiadoPorUsuario());
    }
}

// Editar on an empty list still opens the dialog, but an accepted result adds no row. Enter on an
// empty list goes to the add path instead.
TEST_F(DestinatariosTest, EditarListaVaciaNoCambiaNada) {
    usuario = [](TfrmDireccion& d) {
        d.SetCorreo("ana@x.mx");
        d.btnAceptarClick();
        return d.result();
    };
    fra.Editar();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(fra.Count(), 0);
}

// The address keeps all 255 characters (240 plus 15). The name is cut from 150 to 100 characters
// and the trade name from 300 to 200. The other fields are kept as they are.
TEST_F(DestinatariosTest, LaDireccionNuncaSeCorta) {
    const QString larga = QString(240, 'a') + "@empresa.com.mx";
    TDatosCorreo d = Correo(larga, QString(150, 'n'));
    d.SetRazonComercial(QString(300, 'c'));
    fra.Agregar(d);
    const TDatosCorreo r = fra.DatosCorreo(0);
    EXPECT_EQ(r.Correo(), larga);
    EXPECT_EQ(r.Nombre().size(), 100);
    EXPECT_EQ(r.RazonComercial().size(), 200);
    EXPECT_EQ(r.Giro(), "Metalurgia");
}

// getItem returns the address as it was entered. DatosCorreo() with no argument reads the current
// row: the address in lower case, kind tdPara, and row id 0 for a recipient that was not loaded.
TEST_F(DestinatariosTest, DatosCorreoEnMinusculasTipoPara) {
    fra.Agregar("Ana", "Ana@X.MX");
    EXPECT_EQ(fra.getItem(0), "Ana@X.MX") << "stored as given";
    const TDatosCorreo d = fra.DatosCorreo();
    EXPECT_EQ(d.Correo(), "ana@x.mx");
    EXPECT_EQ(d.TipoMail(), TTipoDireccion::tdPara);
    EXPECT_EQ(d.rowid(), 0);
}

TEST_F(DestinatariosTest, MenuSegunLaLista) {
    emit Hijo<QMenu>(&fra, "ppDestinatarios")->aboutToShow();
    EXPECT_TRUE(Hijo<QAction>(&fra, "mnAgregar")->isEnabled());
    EXPECT_FALSE(Hijo<QAction>(&fra, "mnQuitar")->isEnabled());
    EXPECT_FALSE(Hijo<QAction>(&fra, "mnQuitartodos")->isEnabled());
    fra.Agregar("", "a@x.mx");
    fra.Agregar("", "b@x.mx");
    emit Hijo<QMenu>(&fra, "ppDestinatarios")->aboutToShow();
    EXPECT_TRUE(Hijo<QAction>(&fra, "mnQuitar")->isEnabled());
    fra.SetActual(0);
    emit Hijo<QAction>(&fra, "mnQuitar")->triggered();
    EXPECT_EQ(fra.Count(), 1);
    EXPECT_EQ(fra.getItem(0), "b@x.mx");
    emit Hijo<QAction>(&fra, "mnQuitartodos")->triggered();
    EXPECT_EQ(fra.Count(), 0);
    EXPECT_TRUE(guion.Cajas().empty()) << "removing asks nothing";
}

// AgregarDesde copies only the name and address. The trade data is left empty and status 2 becomes
// 0. No change event fires, and the current row is row 0.
TEST_F(DestinatariosTest, AgregarDesdeCopiaNombreYDireccion) {
    TfraDestinatarios otro(entorno);
    otro.Agregar(Correo("ana@x.mx", "Ana", 2));
    otro.Agregar("", "luis@x.mx");
    eventos.clear();
    fra.AgregarDesde(otro);
    EXPECT_TRUE(eventos.empty());
    ASSERT_EQ(fra.Count(), 2);
    EXPECT_EQ(fra.Actual(), 0);
    EXPECT_EQ(fra.DatosCorreo(0).Nombre(), "Ana");
    EXPECT_EQ(fra.DatosCorreo(0).RazonSocial(), "");
    EXPECT_EQ(fra.DatosCorreo(0).Status(), 0);
}

// A whole list goes in at once (one insertion, one event), in its order, keeping statuses and
// row ids; the list stays usable with tens of thousands of recipients.
TEST_F(DestinatariosTest, UnaListaGrandeDeUnaVez) {
    // Row i gets address persona{i}@empresa{i % 97}, status i % 3 and row id i + 1.
    TMapaCorreos lista(TTipoDireccion::tdPara);
    lista.Reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        TDatosCorreo d = Correo(QStringLiteral("persona%1@empresa%2.mx").arg(i).arg(i % 97),
                                QStringLiteral("Persona %1").arg(i), i % 3);
        d.Setrowid(i + 1);
        lista.Add(std::move(d));
    }
    // Counts rowsInserted on the frame's model. The whole list must arrive in one insertion.
    int inserciones = 0;
    QObject::connect(Hijo<TModeloDestinatarios>(&fra, "memCorreos"),
                     &QAbstractItemModel::rowsInserted, [&inserciones] { ++inserciones; });
    fra.resize(600, 60);
    fra.show();
    fra.Agregar(lista);
    // Lets the shown view handle its queued events before the checks.
    QApplication::processEvents();
    EXPECT_EQ(fra.Count(), 20000);
    EXPECT_EQ(inserciones, 1);
    EXPECT_EQ(eventos, std::vector<TDestinatarioAccion>{TDestinatarioAccion::daAgregar});
    EXPECT_TRUE(Hijo<TTileView>(&fra, "grdListaDBWEV")->uniformItemSizes());
    // For i = 19999: 19999 % 97 = 17, giving empresa17, and 19999 % 3 = 1, giving status 1. Row
    // 19997 has 19997 % 3 = 2. Row 19998 has row id 19998 + 1 = 19999.
    EXPECT_EQ(fra.DatosCorreo(19999).Correo(), "persona19999@empresa17.mx");
    EXPECT_EQ(fra.DatosCorreo(19999).Status(), 1);
    EXPECT_EQ(fra.DatosCorreo(19997).Status(), 2);
    EXPECT_EQ(fra.DatosCorreo(19998).rowid(), 19999);
    // -1 means no address repeats. Each of the 20000 addresses is distinct because i is in it.
    EXPECT_EQ(fra.PrimerRepetido(), -1);
    // 15000 % 97 = 62, so the upper-case address matches row 15000 without regard to case, and
    // that row becomes current.
    EXPECT_TRUE(fra.Existe("PERSONA15000@EMPRESA62.MX"));
    EXPECT_EQ(fra.Actual(), 15000);
}

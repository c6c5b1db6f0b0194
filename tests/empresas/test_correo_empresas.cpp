// "Enviar correo": no selection, the chooser of executives, the recipients handed to the
// editor, the addresses left out, and the editor joining the list of open editors.
#include "FixtureEmpresas.h"
#include "PartesEditor.h"

#include "editor/fDestinatarios.h"
#include "editor/fEditarMail.h"
#include "editor/uAbrirEditor.h"

#include <QFile>
#include <QTest>

#include <set>

using namespace empresastest;

namespace {

const char* const kEmpresas =
    "insert into Empresas (rowid, RAZON_SOCIAL, EJECUTIVO_NOMBRE_1, EJECUTIVO_EMAIL_1,"
    " EJECUTIVO_EMAIL_STATUS_1, EJECUTIVO_NOMBRE_3, EJECUTIVO_EMAIL_3, EJECUTIVO_EMAIL_STATUS_3)"
    " values (1, 'Uno', 'Ana', 'Ana@Uno.mx', 1, 'Beto', 'beto@uno.mx', 0),"
    " (2, 'Dos', 'Caro', 'ANA@uno.MX', 1, 'Dario', 'ana@uno.mx', 1),"
    " (3, 'Tres', 'Eva', 'eva@tres.mx', null, 'Fer', '', 1),"
    " (4, 'Cuatro', 'Gil', 'gil@cuatro' || char(10) || '.mx', 1, 'Hugo', 'hugo@cuatro.mx', 1)";

/// What the program's log file holds now.
QString Registro() {
    const quil::TquilLogToDisk* disco = quil::quilLogDiskWriter();
    if (!disco)
        return {};
    QFile f(QString::fromStdString(disco->LogFileName()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList Correos(const std::vector<TDatosCorreo>& d) {
    QStringList r;
    for (const TDatosCorreo& c : d)
        r << c.Correo() + "=" + c.Nombre();
    return r;
}

} // namespace

TEST_F(EmpresasTest, CorreoSinSeleccionAbreUnEditorVacio) {
    TfrmMain& v = Abrir(kEmpresas);
    v.Accion("Enviar correo")->trigger();
    EXPECT_TRUE(maximos.isEmpty()) << "the chooser is not asked";
    EXPECT_EQ(editoresAbiertos, 1);
    EXPECT_FALSE(editorPersonas);
    EXPECT_FALSE(conDestinatarios);
    EXPECT_EQ(v.FormList().size(), 1);
}

TEST_F(EmpresasTest, CorreoCanceladoNoAbreNada) {
    TfrmMain& v = Abrir(kEmpresas);
    Seleccionar({1, 2});
    personas.Assign(TPersonas(0b000101));
    respuestaPersonas = false;
    v.Accion("Enviar correo")->trigger();
    EXPECT_EQ(maximos, QList<int>{6});
    EXPECT_EQ(editoresAbiertos, 0);
    EXPECT_TRUE(v.FormList().isEmpty());
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(EmpresasTest, CorreoConLasDireccionesUtilizables) {
    TfrmMain& v = Abrir(kEmpresas);
    Seleccionar({1, 2, 3, 4});
    personas.Assign(TPersonas(0b000101)); // executives 1 and 3
    v.Accion("Enviar correo")->trigger();
    ASSERT_EQ(editoresAbiertos, 1);
    ASSERT_TRUE(editorPersonas);
    EXPECT_EQ(editorPersonas->bits(), 0b000101);
    // lower case, once each, executive 1 before executive 3; false, Null and empty are not
    // used, an address with a line break is left out and the user is told
    EXPECT_EQ(Correos(editorDestinatarios), (QStringList{"ana@uno.mx=Ana", "hugo@cuatro.mx=Hugo"}));
    // The box names the company and the address, in details the user can copy.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
        "Una dirección de correo no se agregó a los destinatarios porque no es válida.\r\n"))
        << guion.Cajas()[0].texto.toStdString();
    EXPECT_EQ(guion.Cajas()[0].detalle, "Cuatro (ID 4): gil@cuatro .mx");
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Warning);
    EXPECT_EQ(v.FormList().size(), 1);

    // the chooser confirms with no executive: the editor opens with no recipient
    personas.Assign(TPersonas());
    v.Accion("Enviar correo")->trigger();
    EXPECT_EQ(editoresAbiertos, 2);
    EXPECT_TRUE(conDestinatarios);
    EXPECT_TRUE(editorDestinatarios.empty());
    EXPECT_EQ(v.FormList().size(), 2);

    // closing an editor takes it off the list
    v.FormList()[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(v.FormList().size(), 1);
}

TEST_F(EmpresasTest, CorreoNombraCadaEmpresaCuyaDireccionSeOmite) {
    // the same address in three companies (the first with a name that looks like a pattern),
    // and one company with a refused address for two executives
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL, EJECUTIVO_EMAIL_1,"
                        " EJECUTIVO_EMAIL_STATUS_1, EJECUTIVO_EMAIL_3, EJECUTIVO_EMAIL_STATUS_3)"
                        " values (1, 'Uno %3', 'ventas.uno.mx', 1, null, null),"
                        " (2, 'Dos', 'VENTAS.uno.mx', 1, 'bien@dos.mx', 1),"
                        " (3, 'Tres', 'ventas.uno.mx', 1, null, null),"
                        " (4, 'Cuatro', 'sin arroba', 1, 'Sin Arroba', 1),"
                        " (5, 'Cinco', 'bien@cinco.mx', 1, null, null)");
    Mostrar(v);
    v.Backstage().ClosePopup();
    v.Accion("Seleccionar todas las empresas")->trigger();
    personas.Assign(TPersonas(0b000101));
    QTest::mouseClick(BotonRibbon(v, "Enviar correo"), Qt::LeftButton);
    ASSERT_EQ(editoresAbiertos, 1);
    EXPECT_EQ(editorDestinatarios.size(), 2u);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_TRUE(guion.Cajas()[0].texto.startsWith("4 direcciones de correo no se agregaron"))
        << guion.Cajas()[0].texto.toStdString();
    const QString lista =
        "Uno %3 (ID 1): ventas.uno.mx\r\nDos (ID 2): VENTAS.uno.mx\r\nTres (ID 3): "
        "ventas.uno.mx\r\nCuatro (ID 4): sin arroba";
    EXPECT_EQ(guion.Cajas()[0].detalle, lista);
    // the log names them as well
    const QString registro = Registro();
    for (const QString& linea : lista.split("\r\n"))
        EXPECT_TRUE(registro.contains(linea)) << linea.toStdString();
}

TEST_F(EmpresasTest, CorreoConMilesDeDireccionesOmitidasLasDejaTodasEnElRegistro) {
    const int n = 2500;
    TfrmMain& v =
        Abrir("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
              std::to_string(n) +
              ") insert into Empresas (rowid, RAZON_SOCIAL, EJECUTIVO_EMAIL_1,"
              " EJECUTIVO_EMAIL_STATUS_1) select i, 'Empresa ' || i, 'correo' || i ||"
              " '.acme.mx', 1 from n");
    v.Accion("Seleccionar todas las empresas")->trigger();
    personas.Assign(TPersonas(0b000001));
    v.Accion("Enviar correo")->trigger();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    const TCajaMensaje& caja = guion.Cajas()[0];
    const QString archivo = QString::fromStdString(quil::quilLogDiskWriter()->LogFileName());
    // the box stays short: the first ones, how many more, and the file that holds them all
    EXPECT_TRUE(caja.texto.startsWith("2,500 direcciones de correo no se agregaron"))
        << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains(archivo)) << caja.texto.toStdString();
    const QStringList lineas = caja.detalle.split("\r\n");
    ASSERT_EQ(lineas.size(), TComandoCorreo::kOmitidasEnAviso + 1);
    EXPECT_EQ(lineas.first(), "Empresa 1 (ID 1): correo1.acme.mx");
    EXPECT_EQ(lineas.at(TComandoCorreo::kOmitidasEnAviso - 1),
              "Empresa 100 (ID 100): correo100.acme.mx");
    EXPECT_EQ(lineas.last(), "… y 2,400 más, en el registro del programa: " + archivo);
    // and every one of them is in that file
    const QString registro = Registro();
    std::set<int> nombradas;
    for (const QString& linea : registro.split("\r\n")) {
        const qsizetype ini = linea.indexOf("(ID ");
        if (ini >= 0 && linea.contains("): correo"))
            nombradas.insert(linea.mid(ini + 4, linea.indexOf(')', ini) - ini - 4).toInt());
    }
    EXPECT_EQ(nombradas.size(), size_t(n));
    EXPECT_EQ(*nombradas.begin(), 1);
    EXPECT_EQ(*nombradas.rbegin(), n);
}

TEST_F(EmpresasTest, CorreoSoloConLasEmpresasSeleccionadas) {
    TfrmMain& v = Abrir(kEmpresas);
    Grid().Agrupar(Grid().Modelo().IndiceColumna("RAZON_SOCIAL"));
    Grid().ExpandirTodo(true);
    Grid().LimpiarSeleccion();
    // a range from a group row: the group rows are no companies
    Grid().Modelo().SeleccionarRango(0, Grid().Modelo().FilasVista() - 1);
    EXPECT_EQ(v.Seleccionados(), 4);
    personas.Assign(TPersonas(0b000001));
    v.Accion("Enviar correo")->trigger();
    // in the grid's order (grouped by name: Cuatro, Dos, Tres, Uno)
    EXPECT_EQ(Correos(editorDestinatarios), (QStringList{"ana@uno.mx=Caro"}));
}

TEST_F(EmpresasTest, CorreoAbreElEditorDeMensajes) {
    TfrmMain& v = Abrir(kEmpresas);
    // the real message editor
    v.AbridorEditorCorreo() = [this, &v](const TPersonaSeleccionados* p,
                                         const TMapaCorreos* d) -> QWidget* {
        return ShowMailEditor(entorno, dm.get(), p, d, v.Sesion().PropietarioCampaigns());
    };
    Seleccionar({1, 4});
    personas.Assign(TPersonas(0b000101));
    v.Accion("Enviar correo")->trigger();
    ASSERT_EQ(v.FormList().size(), 1);
    auto* editor = qobject_cast<TfrmEditarMail*>(v.FormList()[0]);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(testsupport::FraPara(*editor)->Count(), 2);
    // closing the main window is refused while it is open
    guion.Limpiar();
    EXPECT_FALSE(v.close());
    EXPECT_EQ(guion.Cajas().size(), 1u);
    QPointer<TfrmEditarMail> vigilado(editor);
    guion.Responder(mb::IdYes); // close it although it holds recipients
    editor->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.FormList().isEmpty());
    EXPECT_TRUE(vigilado.isNull());
}

// The delivery log window: the header, the recipients' texts and colours, and the changes made
// from it while the sender program writes the same campaign file.
#include "campaigns/fBitacora.h"
#include "campaigns/fGridCorreos.h"
#include "campaigns/uModeloCorreos.h"

#include "EnviadorDoble.h"
#include "FixtureCampaignsUi.h"
#include "HijosVentana.h"
#include "SinNombreAccesible.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace campaignsui;
using testsupport::Hijo;

namespace {

// Creation time of the fixture campaign; the header tests expect its day, short month name and
// year in lblFecha.
const QDateTime kCreada(QDate(2024, 3, 5), QTime(14, 30));

/// One value of one recipient row, read through a connection of its own.
QVariant ValorFila(const QString& archivo, const QString& correo, const char* columna) {
    // A connection of its own reads what is on disk rather than what the window's model holds, so
    // a test can tell a write to the file from a change in the grid.
    sqlite::Database db(archivo);
    sqlite::Statement st =
        db.prepare(std::string("select ") + columna + " from Correos where Correo = ?1");
    st.bind(1, correo);
    // No matching row gives the text "<sin fila>", which the delete tests compare against to show
    // that the row left the file.
    if (!st.step())
        return QStringLiteral("<sin fila>");
    // SQL NULL comes back as an invalid QVariant, kept apart from an empty string.
    if (st.isNull(0))
        return QVariant();
    // A column of type code 1 is read as a 64-bit integer so that it equals QVariant(qint64(n)) in
    // the assertions; every other non-null value is read as text.
    if (st.columnType(0) == 1)
        return QVariant(qint64(st.getInt64(0)));
    return QVariant(st.getText(0));
}

// Each test starts from one saved campaign of four recipients (two Para, one CC, one CCO) and
// opens the delivery log over it through Abrir.
class FrmBitacoraTest : public CampaignsUiTest {
protected:
    void SetUp() override {
        CampaignsUiTest::SetUp();
        // Nueva sets both the subject and the campaign name from the first argument, so Abrir's
        // default name finds this file.
        archivo = Nueva("Oferta de marzo", kCreada,
                        {{"ana@aceros.mx", "Ana", "Pérez"},
                         {"beto@aceros.mx", "Beto", "Ramírez"},
                         {"carla@vidrios.mx", "Carla", "Soto", TTipoDireccion::tdCC},
                         {"dora@papel.mx", "Dora", "Luna", TTipoDireccion::tdCCO}});
    }
    void TearDown() override {
        // The window goes before the base fixture's teardown, so it lets go of the campaign file
        // while the temporary folder still exists.
        w.reset();
        CampaignsUiTest::TearDown();
    }

    TfrmBitacora& Abrir(const QString& nombre = "Oferta de marzo") {
        // A new window replaces any earlier one; the campaign is loaded by SetNombreCampaign,
        // which throws ECampaignError for a name with no file.
        w = std::make_unique<TfrmBitacora>(nullptr, &dueno);
        w->SetNombreCampaign(nombre);
        return *w;
    }
    // Children are found by object name, so renaming a widget in the form breaks these helpers.
    TModeloCorreos& M() { return *Hijo<TModeloCorreos>(*w, "grdCorreosDBTV"); }
    TGridCorreos& Grid() { return *Hijo<TGridCorreos>(*w, "grdCorreos"); }
    QString Etiqueta(const char* nombre) { return Hijo<QLabel>(*w, nombre)->text(); }
    QToolButton* Boton(const char* nombre) { return Hijo<QToolButton>(*w, nombre); }
    QMenu& Popup() { return *Hijo<QMenu>(*w, "ppCorreos"); }
    // Linear search on the e-mail column; -1 means the recipient is not in the model, which the
    // delete tests use to show a row left the grid.
    int FilaDe(const QString& correo) {
        for (int i = 0; i < M().rowCount(); ++i)
            if (Texto(i, TModeloCorreos::colCorreo) == correo)
                return i;
        return -1;
    }
    QString Texto(int fila, int columna) { return M().index(fila, columna).data().toString(); }
    QString Status(const QString& correo) {
        return Texto(FilaDe(correo), TModeloCorreos::colStatus);
    }
    QString Mensaje(const QString& correo) {
        return M().index(FilaDe(correo), 0).data(TModeloCorreos::MensajeRole).toString();
    }
    // The grid's current row is the one Reenviar and Eliminar act on.
    void Actual(const QString& correo) { Grid().SetFilaActual(FilaDe(correo)); }

    QString archivo;
    std::unique_ptr<TfrmBitacora> w;
};

TEST_F(FrmBitacoraTest, WindowAndHeaderOfANewCampaign) {
    TfrmBitacora& b = Abrir();
    EXPECT_EQ(b.windowTitle(), QString::fromUtf8("Bitacora de campaña"));
    // Minimum equal to maximum means the window cannot be resized.
    EXPECT_EQ(b.size(), QSize(858, 470));
    EXPECT_EQ(b.minimumSize(), b.maximumSize());
    EXPECT_EQ(b.NombreCampaign(), "Oferta de marzo");
    EXPECT_EQ(Etiqueta("lblCampaign"), "Oferta de marzo");
    // The month name comes from the default locale, so the expected text is built the same way
    // instead of being written out.
    EXPECT_EQ(Etiqueta("lblFecha"),
              "Fecha: 05-" + QLocale().monthName(3, QLocale::ShortFormat) + "-2024");
    EXPECT_EQ(Etiqueta("lblFechaEnviado"), QString::fromUtf8("Aun no se ha terminado su envío"));
    EXPECT_EQ(Etiqueta("lblStatus"), "Pendiente por enviar");
    // The bar starts shown, and SetBarra changes what Barra reports.
    EXPECT_TRUE(b.Barra());
    b.SetBarra(false);
    EXPECT_FALSE(b.Barra());

    // Every recipient of the three kinds, "Por enviar" in blue; the shown columns.
    ASSERT_EQ(M().rowCount(), 4);
    // Every recipient starts at status 0, whose text is "Por enviar" and whose foreground is the
    // blue checked here.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Texto(i, TModeloCorreos::colStatus), "Por enviar");
        EXPECT_EQ(M().index(i, TModeloCorreos::colNombre).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(41, 128, 185));
        EXPECT_EQ(Texto(i, TModeloCorreos::colFechaEnvio), "");
    }
    // colTipoMail is not among the shown columns, yet its text is still read through the model.
    EXPECT_EQ(Texto(FilaDe("carla@vidrios.mx"), TModeloCorreos::colTipoMail), "CC");
    EXPECT_EQ(Texto(FilaDe("dora@papel.mx"), TModeloCorreos::colTipoMail), "CCO");
    QStringList mostradas;
    // Only five columns stay visible; the rest remain in the model and are read by other tests.
    for (int c = 0; c < TModeloCorreos::kColumnas; ++c)
        if (!Grid().isColumnHidden(c))
            mostradas << M().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(mostradas, QStringList({"Status", "Nombre", "Apellido", "Correo", "Enviado el"}));
    // The navigator counts from 1: the first of four rows is current on opening.
    EXPECT_EQ(b.TextoNavegador(), "1 de 4");
}

TEST_F(FrmBitacoraTest, HeaderOfEveryCampaignStatus) {
    const struct {
        int status;
        const char* texto;
    } casos[] = {{0, "Pendiente por enviar"},
                 {1, "En proceso de envio"},
                 {2, "Enviada correctamente"},
                 {3, "Enviada con errores"},
                 {9, "Estado desconocido (9)"}};
    for (const auto& c : casos) {
        {
            // The sender double lives only inside this block, so its connection is closed before
            // the window reads the file.
            TEnviadorDoble enviador(archivo);
            // Only statuses 2 and above get a real sent date, and only then does the header show
            // "Enviada:" with that date.
            enviador.StatusCampaign(c.status, c.status >= 2 ? "2024-03-07 09:15:00.000"
                                                            : "1899-12-30 00:00:00.000");
        }
        // Abrir builds a new window each pass, so every status is read from the file anew.
        Abrir();
        EXPECT_EQ(Etiqueta("lblStatus"), c.texto) << c.status;
        EXPECT_EQ(Etiqueta("lblFechaEnviado"),
                  c.status >= 2
                      ? "Enviada: 07-" + QLocale().monthName(3, QLocale::ShortFormat) + "-2024"
                      : QString::fromUtf8("Aun no se ha terminado su envío"))
            << c.status;
    }
}

TEST_F(FrmBitacoraTest, StatusTextsAndColours) {
    const struct {
        QVariant status;
        const char* texto;
        QColor color;
    } casos[] = {{0, "Por enviar", QColor(41, 128, 185)},
                 {1, "Enviado", QColor(22, 160, 133)},
                 {2, "Error", QColor(192, 57, 43)},
                 {4, "4", QColor()},
                 {QVariant(), "", QColor()}};
    for (const auto& c : casos) {
        // Both are static and need no window: an unknown value shows its own number with no
        // colour, and a null shows nothing.
        EXPECT_EQ(TModeloCorreos::TextoStatus(c.status), c.texto);
        EXPECT_EQ(TModeloCorreos::ColorStatus(c.status), c.color) << c.texto;
    }
    // Values the sender wrote, as the grid shows them.
    {
        TEnviadorDoble enviador(archivo);
        // Values outside 0 to 2, and a NULL, written straight into the file as another program
        // could.
        enviador.Ejecutar("update Correos set Status = 4 where Correo = 'ana@aceros.mx'");
        enviador.Ejecutar("update Correos set Status = NULL where Correo = 'beto@aceros.mx'");
    }
    Abrir();
    EXPECT_EQ(Status("ana@aceros.mx"), "4");
    EXPECT_EQ(Status("beto@aceros.mx"), "");
    // No ForegroundRole value means the view keeps its default text colour for that row.
    EXPECT_FALSE(M().index(FilaDe("ana@aceros.mx"), 0).data(Qt::ForegroundRole).isValid());
}

TEST_F(FrmBitacoraTest, RefreshShowsWhatTheSenderWroteButNotTheHeader) {
    Abrir();
    TEnviadorDoble enviador(archivo);
    enviador.StatusCampaign(1, "1899-12-30 00:00:00.000");
    // MarcarEnviado and MarcarError return the rows changed; 1 confirms the recipient's row was
    // found.
    ASSERT_EQ(enviador.MarcarEnviado("ana@aceros.mx", 0, "2024-03-06 10:20:00.000",
                                     "ventas@tarvex.mx", "Entregado al servidor"),
              1);
    ASSERT_EQ(enviador.MarcarError("carla@vidrios.mx", 1, "2024-03-06 10:21:00.000",
                                   "550 Mailbox unavailable", 5, "El buzón no existe"),
              1);
    // Not seen until the rows are read again.
    EXPECT_EQ(Status("ana@aceros.mx"), "Por enviar");
    // Making carla current before the refresh lets the test check that re-reading keeps the
    // current row.
    Actual("carla@vidrios.mx");
    // Refresh re-reads the recipient rows only; the campaign header keeps what it showed on
    // opening.
    Boton("btnActualizar")->click();
    EXPECT_EQ(Status("ana@aceros.mx"), "Enviado");
    EXPECT_EQ(Mensaje("ana@aceros.mx"), "Entregado al servidor");
    // The delivery time is shown as "dd/MM/yyyy HH:mm" in the default locale.
    EXPECT_EQ(Texto(FilaDe("ana@aceros.mx"), TModeloCorreos::colFechaEnvio),
              QLocale().toString(QDateTime(QDate(2024, 3, 6), QTime(10, 20)), "dd/MM/yyyy HH:mm"));
    EXPECT_EQ(Texto(FilaDe("ana@aceros.mx"), TModeloCorreos::colEnviadoDesde), "ventas@tarvex.mx");
    EXPECT_EQ(Status("carla@vidrios.mx"), "Error");
    EXPECT_EQ(Mensaje("carla@vidrios.mx"), QString::fromUtf8("El buzón no existe"));
    EXPECT_EQ(Texto(FilaDe("carla@vidrios.mx"), TModeloCorreos::colError),
              "550 Mailbox unavailable");
    EXPECT_EQ(M().index(FilaDe("carla@vidrios.mx"), 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(192, 57, 43));
    EXPECT_EQ(Status("beto@aceros.mx"), "Por enviar");
    // The current recipient stays current; the header is as it was when opened.
    EXPECT_EQ(Grid().FilaActual(), FilaDe("carla@vidrios.mx"));
    EXPECT_EQ(Etiqueta("lblStatus"), "Pendiente por enviar");
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(FrmBitacoraTest, ResendPutsAFailedRecipientBackAndKeepsItsDeliveryColumns) {
    {
        TEnviadorDoble enviador(archivo);
        // A failed delivery with its date, error text, error type 3 and message, all of which
        // resend must leave alone.
        enviador.MarcarError("beto@aceros.mx", 0, "2024-03-06 10:21:00.000", "Buzón lleno", 3,
                             "Reintentar más tarde");
    }
    Abrir();
    Actual("beto@aceros.mx");
    EXPECT_EQ(Status("beto@aceros.mx"), "Error");
    Boton("btnReenviar")->click();
    EXPECT_TRUE(guion.Cajas().empty()); // no question
    // Resend only sets Status back to 0; FechaEnvio, Error, TipoError and Mensaje stay as the
    // failure left them.
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "Status"), QVariant(qint64(0)));
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "FechaEnvio"), "2024-03-06 10:21:00.000");
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "Error"), QString::fromUtf8("Buzón lleno"));
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "TipoError"), QVariant(qint64(3)));
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "Mensaje"),
              QString::fromUtf8("Reintentar más tarde"));
    EXPECT_EQ(Status("beto@aceros.mx"), "Por enviar");
    // The grid keeps showing the old delivery date after the resend.
    EXPECT_FALSE(Texto(FilaDe("beto@aceros.mx"), TModeloCorreos::colFechaEnvio).isEmpty());
    EXPECT_EQ(Mensaje("beto@aceros.mx"), QString::fromUtf8("Reintentar más tarde"));
    // The other rows are untouched.
    EXPECT_EQ(ValorFila(archivo, "ana@aceros.mx", "Status"), QVariant(qint64(0)));
}

TEST_F(FrmBitacoraTest, DeleteAskedAnsweredNoThenYes) {
    Abrir();
    Actual("beto@aceros.mx");
    // The scripted presenter gives this answer to the next message box.
    guion.Responder(mb::IdNo);
    Boton("btnEliminar")->click();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, QString::fromUtf8("¿Eliminar este correo?"));
    EXPECT_EQ(guion.Cajas()[0].titulo, QString::fromUtf8("Campaña"));
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
    // Answering No leaves both the grid and the file unchanged.
    EXPECT_EQ(M().rowCount(), 4);
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "Status"), QVariant(qint64(0)));

    guion.Limpiar();
    guion.Responder(mb::IdYes);
    // The slot called directly behaves as the button click did.
    w->btnEliminarClick();
    // The row is deleted from the file, not merely hidden.
    EXPECT_EQ(ValorFila(archivo, "beto@aceros.mx", "Status"), "<sin fila>");
    EXPECT_EQ(M().rowCount(), 3);
    EXPECT_EQ(FilaDe("beto@aceros.mx"), -1);
    // After a delete the current row may move, so the expected text is built from whichever row is
    // current.
    EXPECT_EQ(w->TextoNavegador(), QString("%1 de 3").arg(Grid().FilaActual() + 1));

    // The navigator's delete button asks its own question.
    guion.Limpiar();
    guion.Responder(mb::IdYes);
    Actual("ana@aceros.mx");
    // navEliminar asks a question of its own, with the same flags as btnEliminar's.
    Boton("navEliminar")->click();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
    EXPECT_EQ(ValorFila(archivo, "ana@aceros.mx", "Status"), "<sin fila>");
    EXPECT_EQ(M().rowCount(), 2);
}

TEST_F(FrmBitacoraTest, EmptyListAsksButChangesNothing) {
    Nueva("Sin destinatarios", kCreada, {});
    Abrir("Sin destinatarios");
    EXPECT_EQ(M().rowCount(), 0);
    EXPECT_EQ(w->TextoNavegador(), "0 de 0");
    // With no rows navEliminar is disabled.
    EXPECT_FALSE(Boton("navEliminar")->isEnabled());
    // Resend with no current row neither writes nor shows a box.
    w->btnReenviarClick();
    EXPECT_TRUE(guion.Cajas().empty());
    guion.Responder(mb::IdYes);
    w->btnEliminarClick();
    // Answered Yes, Eliminar still finds nothing to delete and reports no error.
    ASSERT_EQ(guion.Cajas().size(), 1u); // the question only
    w->btnActualizarClick();
    EXPECT_EQ(guion.Cajas().size(), 1u);
}

TEST_F(FrmBitacoraTest, ChangeOfARowThatWentAwaySaysSo) {
    Abrir();
    {
        // Another connection removes ana's row while the window still shows it.
        TEnviadorDoble otro(archivo);
        otro.Ejecutar("delete from Correos where Correo = 'ana@aceros.mx'");
    }
    Actual("ana@aceros.mx");
    // Resending a row that is gone shows an Error box instead of writing.
    w->btnReenviarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains(QString::fromUtf8("ya no está en la campaña")));
    // The row stays shown until the list is read again; nothing was written.
    EXPECT_EQ(M().rowCount(), 4);

    guion.Limpiar();
    guion.Responder(mb::IdYes);
    // Eliminar asks first (box 0), then reports the missing row (box 1).
    w->btnEliminarClick();
    ASSERT_EQ(guion.Cajas().size(), 2u);
    EXPECT_TRUE(guion.Cajas()[1].texto.contains(QString::fromUtf8("ya no está en la campaña")));
    // Only a refresh drops the vanished row from the grid.
    w->btnActualizarClick();
    EXPECT_EQ(M().rowCount(), 3);
}

TEST_F(FrmBitacoraTest, LockOfTheSenderMakesAChangeWaitThenFailWithNothingLost) {
    // Set before Abrir, so the campaign it opens waits 200 ms on a lock, as the assertion after
    // opening confirms.
    dueno.entorno.TiempoEsperaCampaigns = 200;
    {
        TEnviadorDoble enviador(archivo);
        enviador.MarcarError("ana@aceros.mx", 0, "2024-03-06 10:21:00.000", "Buzón lleno", 3,
                             "Reintentar");
    }
    Abrir();
    ASSERT_EQ(w->Campaign()->dmCampaigns().TiempoEspera(), 200);
    Actual("ana@aceros.mx");

    // A lock shorter than the time-out: the change waits for it and is made.
    {
        TEnviadorDoble enviador(archivo);
        // A 60 ms lock, shorter than the 200 ms wait: the resend blocks until it ends, then
        // writes.
        enviador.BloquearDurante(60);
        w->btnReenviarClick();
        // The locking sender is waited for before the file is checked.
        enviador.Esperar();
    }
    EXPECT_TRUE(guion.Cajas().empty());
    EXPECT_EQ(ValorFila(archivo, "ana@aceros.mx", "Status"), QVariant(qint64(0)));

    // A lock that outlasts it: a clear message, and the file and the grid keep the row.
    {
        TEnviadorDoble enviador(archivo);
        // A second failure, so there is something to resend; the refresh below makes the grid show
        // it as Error.
        enviador.MarcarError("ana@aceros.mx", 0, "2024-03-06 10:25:00.000", "Buzón lleno", 3,
                             "Otra vez");
        w->btnActualizarClick();
        Actual("ana@aceros.mx");
        // This lock is held until Liberar, outlasting the 200 ms wait for both commands.
        enviador.Bloquear();
        w->btnReenviarClick();
        // Yes lets the delete go past its question and reach the locked file.
        guion.Responder(mb::IdYes);
        w->btnEliminarClick();
        enviador.Liberar();
    }
    // Three boxes: the resend error, the delete question and the delete error, so indices 0 and 2
    // are the errors.
    ASSERT_EQ(guion.Cajas().size(), 3u);
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_EQ(guion.Cajas()[i].flags, mb::Error);
        EXPECT_TRUE(guion.Cajas()[i].texto.contains(QString::fromUtf8("está en uso")))
            << guion.Cajas()[i].texto.toStdString();
    }
    // The file still has Status 2 and the second message: neither change was written.
    EXPECT_EQ(ValorFila(archivo, "ana@aceros.mx", "Status"), QVariant(qint64(2)));
    EXPECT_EQ(ValorFila(archivo, "ana@aceros.mx", "Mensaje"), "Otra vez");
    EXPECT_EQ(Status("ana@aceros.mx"), "Error");
    EXPECT_EQ(M().rowCount(), 4);
}

TEST_F(FrmBitacoraTest, NavigatorMovesAndCounts) {
    Abrir();
    // Shown so that the grid has a height from which rows per page are counted; with four or more
    // per page, a page step lands on the first or last row.
    w->show(); // a page holds every row
    QCoreApplication::processEvents();
    ASSERT_GE(Grid().FilasPorPagina(), 4);
    EXPECT_EQ(w->TextoNavegador(), "1 de 4");
    EXPECT_FALSE(Boton("navPrimero")->isEnabled());
    EXPECT_TRUE(Boton("navSiguiente")->isEnabled());
    Boton("navUltimo")->click();
    EXPECT_EQ(w->TextoNavegador(), "4 de 4");
    EXPECT_FALSE(Boton("navSiguiente")->isEnabled());
    EXPECT_FALSE(Boton("navPaginaSiguiente")->isEnabled());
    Boton("navAnterior")->click();
    EXPECT_EQ(w->TextoNavegador(), "3 de 4");
    // From row 3 a page back reaches row 1, since one page holds every row.
    Boton("navPaginaAnterior")->click();
    EXPECT_EQ(w->TextoNavegador(), "1 de 4");
    Boton("navPaginaSiguiente")->click();
    EXPECT_EQ(w->TextoNavegador(), "4 de 4");
    Boton("navPrimero")->click();
    Boton("navSiguiente")->click();
    EXPECT_EQ(w->TextoNavegador(), "2 de 4");
    for (const char* b : {"navPrimero", "navPaginaAnterior", "navAnterior", "navSiguiente",
                          "navPaginaSiguiente", "navUltimo", "navEliminar"})
        EXPECT_FALSE(Boton(b)->toolTip().isEmpty()) << b;
}

TEST_F(FrmBitacoraTest, PopupHoldsTheThreeCommands) {
    Abrir();
    QStringList textos;
    for (QAction* a : Popup().actions())
        textos << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(textos, QStringList({"&Reenviar", "Eliminar", "-", "Actualizar"}));
    // "Eliminar" of the popup asks like the button.
    guion.Responder(mb::IdNo);
    // Index 1 is Eliminar; the separator counts as an action too.
    Popup().actions()[1]->trigger();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, QString::fromUtf8("¿Eliminar este correo?"));
}

// The buttons show a picture only: a screen reader reads what each one does.
TEST_F(FrmBitacoraTest, PictureButtonsHaveAccessibleNames) {
    Abrir();
    w->show();
    const std::pair<const char*, const char*> botones[] = {
        {"btnReenviar", "Reenviar"},
        {"btnEliminar", "Eliminar"},
        {"btnActualizar", "Actualizar"},
        {"navPrimero", "Primero"},
        {"navPaginaAnterior", "Página anterior"},
        {"navAnterior", "Anterior"},
        {"navSiguiente", "Siguiente"},
        {"navPaginaSiguiente", "Página siguiente"},
        {"navUltimo", "Último"},
        {"navEliminar", "Eliminar"},
    };
    for (const auto& [nombre, texto] : botones) {
        SCOPED_TRACE(nombre);
        // The name comes from Qt's accessibility interface, which is what a screen reader asks.
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(Boton(nombre));
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(QAccessible::Name), QString::fromUtf8(texto));
    }
}

TEST_F(FrmBitacoraTest, LoadingAMissingCampaignRaises) {
    // Built directly rather than through Abrir, so the throwing call can be wrapped in
    // EXPECT_THROW.
    w = std::make_unique<TfrmBitacora>(nullptr, &dueno);
    EXPECT_THROW(w->SetNombreCampaign("No existe"), ECampaignError);
    // A failed load creates no file.
    EXPECT_FALSE(QFileInfo::exists(Archivo("No existe")));
}

} // namespace

TEST_F(FrmBitacoraTest, TypingFindsARecipientByName) {
    // Typing searches from the window's first row and from a row made current; each search in
    // a window of its own, so that the typed letters do not run into the previous ones.
    const struct {
        const char* actual; // nullptr: as opened
        const char* tecleado;
        const char* encontrado;
    } casos[] = {{nullptr, "Car", "carla@vidrios.mx"},
                 {nullptr, "dora", "dora@papel.mx"},
                 {"dora@papel.mx", "Be", "beto@aceros.mx"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        Abrir();
        if (c.actual)
            Actual(c.actual);
        // QAbstractItemView's type-ahead search; "dora" finding Dora shows it ignores case.
        Grid().keyboardSearch(QString::fromUtf8(c.tecleado));
        EXPECT_EQ(Grid().FilaActual(), FilaDe(c.encontrado));
        // Destroying the window between cases also closes its campaign before the next Abrir.
        w.reset();
    }
}

// Every control of the delivery log has a name for a screen reader.
TEST_F(FrmBitacoraTest, EveryControlHasAName) {
    TfrmBitacora& b = Abrir();
    b.show();
    // Joined names of the controls without an accessible name; empty means none, and a failure
    // prints which ones.
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(b).join(", ").toStdString(), "");
}

// The buttons of the bar and of the navigator are reached with Tab and run with Space; a click
// on one leaves the focus in the grid.
TEST_F(FrmBitacoraTest, TheButtonsAreReachedWithTabAndRunWithSpace) {
    TfrmBitacora& b = Abrir();
    b.show();
    b.activateWindow();
    // Key events need an active window; the test stops here if it never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    Grid().setFocus();
    Actual("ana@aceros.mx");
    QTest::mouseClick(Boton("navUltimo"), Qt::LeftButton);
    EXPECT_EQ(b.TextoNavegador(), "4 de 4");
    // The click moved the row but did not take the focus away from the grid.
    EXPECT_TRUE(Grid().hasFocus()) << "a click keeps the focus in the grid";

    // Tab walks the grid's cells first; once out of it, a middle row is made current so that
    // every step of the navigator can be taken.
    QStringList alcanzados;
    // At most 60 presses, stopping early if the focus leaves the application, so the loop ends
    // even if Tab keeps cycling.
    for (int i = 0; i < 60 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The first time the focus leaves the grid, row 1 is made current so that the first,
        // previous, next and last buttons are all enabled and can take the focus.
        if (QApplication::focusWidget() != &Grid() && alcanzados.isEmpty())
            Grid().SetFilaActual(1);
        if (QApplication::focusWidget() != &Grid())
            alcanzados << QApplication::focusWidget()->objectName();
    }
    for (const char* nombre :
         {"btnReenviar", "btnEliminar", "btnActualizar", "navPrimero", "navPaginaAnterior",
          "navAnterior", "navSiguiente", "navPaginaSiguiente", "navUltimo", "navEliminar"})
        EXPECT_TRUE(alcanzados.contains(nombre)) << nombre;

    // Focus given as Tab would give it, so Space acts on this button.
    Boton("navPrimero")->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Boton("navPrimero")->hasFocus());
    QTest::keyClick(Boton("navPrimero"), Qt::Key_Space);
    EXPECT_EQ(b.TextoNavegador(), "1 de 4");
    // No, so Space on Eliminar only asks.
    guion.Responder(mb::IdNo);
    Boton("btnEliminar")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Boton("btnEliminar"), Qt::Key_Space);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, QString::fromUtf8("¿Eliminar este correo?"));
}

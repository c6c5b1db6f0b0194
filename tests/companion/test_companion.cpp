// The companion-library calls of the program and the library's dialogs, through the real
// libtarvex01.so of the program folder: loading by absolute path, missing exports, the company
// editor on its own connection, the address command and the chooser of executives.
#include "EntornoPrueba.h"
#include "GuionModal.h"
#include "SinNombreAccesible.h"
#include "TestSupport.h"

#include "campaigns/uCampaigns.h"
#include "campaigns/uEditorCampaign.h"
#include "common/uDLL.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/uCamposEmpresa.h"
#include "data/uGral.h"
#include "data/uSeleccionPersonas.h"
#include "platform/uSQLite.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

using testsupport::TGuionModal;

namespace {

// Finds the named child of the given type. A missing one adds a failure naming it and returns
// null, so the test goes on instead of stopping there.
template <class T> T* Hijo(QWidget* padre, const QString& nombre) {
    T* w = padre->findChild<T*>(nombre);
    EXPECT_NE(w, nullptr) << nombre.toStdString();
    return w;
}

// Sets the text only when the line edit exists; a missing one has already been reported by Hijo.
void Escribir(QDialog* d, const char* campo, const QString& texto) {
    if (QLineEdit* e = Hijo<QLineEdit>(d, campo))
        e->setText(texto);
}

/// A company database made by the creation script of the program folder.
class Tarvex01 : public ::testing::Test {
protected:
    // Each test gets a new database in its own temporary folder, built by the program's creation
    // script. The program folder points at the build's folder, where the real companion library
    // must already be.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        entorno.Carpetas.Programa = testsupport::BinDir();
        ASSERT_TRUE(QFile::exists(RutaBibliotecaCompania(entorno)))
            << RutaBibliotecaCompania(entorno).toStdString();
        FRuta = FDir.filePath("Clientes.sdb");
        sqlite::OpenOptions crear;
        crear.mode = sqlite::OpenMode::ReadWriteCreate;
        FDb.open(FRuta, crear);
        FDb.runScriptFile(entorno.Carpetas.App() + "tarvex.sql");
    }

    // Builds the column list and placeholders from the map's keys, then binds in the same sorted
    // key order, so each value meets its column: for keys A and B the text is "insert into
    // Empresas (A, B) values (?, ?)". A null QVariant binds as NULL and a QString as text;
    // anything else binds as an integer, so "True" is stored as text and 2 as an integer.
    int64_t Insertar(const std::map<std::string, QVariant>& valores) {
        std::string nombres, marcas;
        for (const auto& [nombre, valor] : valores) {
            nombres += (nombres.empty() ? "" : ", ") + nombre;
            marcas += marcas.empty() ? "?" : ", ?";
        }
        sqlite::Statement st =
            FDb.prepare("insert into Empresas (" + nombres + ") values (" + marcas + ")");
        int i = 1;
        for (const auto& [nombre, valor] : valores) {
            if (valor.isNull())
                st.bind(i++, nullptr);
            else if (valor.typeId() == QMetaType::QString)
                st.bind(i++, valor.toString());
            else
                st.bind(i++, int64_t(valor.toLongLong()));
        }
        st.execute();
        // The rowid SQLite gave the new row.
        return FDb.lastInsertRowid();
    }

    /// A stored value: NULL as an invalid QVariant, integers as qlonglong, texts as QString.
    QVariant Valor(int64_t rowid, const char* columna) {
        // The column name is pasted into the SQL text because it cannot be a bound parameter; the
        // row itself is found by rowid.
        sqlite::Statement st =
            FDb.prepare(std::string("select ") + columna + " from Empresas where rowid = ?");
        st.bind(1, rowid);
        // A missing row and a NULL value both give an invalid QVariant, which the tests check with
        // isValid.
        if (!st.step() || st.isNull(0))
            return {};
        // An integer storage class comes back as qlonglong, and any other is read as text. So
        // "255" stored as text compares equal only to a QString.
        if (st.columnType(0) == SQLITE_INTEGER)
            return qlonglong(st.getInt64(0));
        return st.getText(0);
    }

    // Number of companies in the table, read through the test's own connection.
    int64_t Cuenta() {
        sqlite::Statement st = FDb.prepare("select count(*) from Empresas");
        st.step();
        return st.getInt64(0);
    }

    QTemporaryDir FDir;
    QString FRuta;
    // The test's own connection, used to seed rows and read them back.
    sqlite::Database FDb;
    /// The program folder of the build, where the companion library is.
    TEntorno entorno;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading

TEST(CargaBiblioteca, SinLaBibliotecaEnLaCarpetaDelProgramaCadaLlamadaFallaConElTextoDelCargador) {
    // An empty folder is used as the program folder, so the library path points into it and
    // loading must fail.
    QTemporaryDir vacia;
    TEntorno entorno;
    entorno.Carpetas.Programa = vacia.path();
    const QString ruta = vacia.filePath("libtarvex01.so");
    EXPECT_EQ(RutaBibliotecaCompania(entorno), ruta);

    // Returns the EBibliotecaError's message, or a marker text when the call returns normally. A
    // call that does not throw then fails the checks below instead of ending the test. Any other
    // exception goes uncaught and fails the test.
    auto textoDe = [](auto&& llamada) {
        try {
            llamada();
        } catch (const EBibliotecaError& e) {
            return e.mensaje();
        }
        return QString("(sin excepción)");
    };
    TPersonaSeleccionados personas;
    TDatosCampaign campaign;
    QString nombre;
    const QStringList textos = {
        textoDe([&] { SeleccionarPersonas(entorno, nullptr, 6, personas); }),
        textoDe([&] { CambiarEmailStatus(entorno, nullptr, "x.sdb", QString()); }),
        textoDe([&] { EditarCampaign(entorno, nullptr, campaign); }),
        textoDe([&] { EditarPlantilla(entorno, nullptr, nombre); }),
        textoDe([&] { EditarFirma(entorno, nullptr, nombre); }),
    };
    // Every message names the full path and carries the loader's own text; either usual wording of
    // a missing file is accepted.
    for (const QString& t : textos) {
        EXPECT_TRUE(t.contains(ruta)) << t.toStdString();
        EXPECT_TRUE(t.contains("No such file", Qt::CaseInsensitive) ||
                    t.contains("cannot open", Qt::CaseInsensitive))
            << t.toStdString();
    }

    // The company editor shows the same text in an error box and answers false.
    TPresentadorGuion presentador;
    // Uses the same empty program folder, but boxes go to the recording presenter.
    TEntorno conCajas = testsupport::EntornoCon(presentador);
    conCajas.Carpetas = entorno.Carpetas;
    int32_t id = 7;
    // Unlike the other calls, the company editor does not throw. It shows the loader's text in an
    // error box, returns false and leaves the id as it was.
    EXPECT_FALSE(EditarEmpresa(conCajas, nullptr, "x.sdb", QString(), id));
    EXPECT_EQ(id, 7);
    ASSERT_EQ(presentador.Cajas().size(), 1u);
    EXPECT_EQ(presentador.Cajas()[0].icono, TIconoMensaje::Error);
    EXPECT_TRUE(presentador.Cajas()[0].texto.contains(ruta));
}

TEST_F(Tarvex01, UnaExportQueLaBibliotecaNoTieneFallaConElTextoDelCargador) {
    // A library that offers only the executive chooser.
    entorno.Carpetas.Programa = TARVEX_BIBLIOTECA_INCOMPLETA;
    // Each absent export must raise EBibliotecaError whose message names both the export and the
    // library path. Reaching ADD_FAILURE means the call returned instead.
    for (const char* exportacion : {"EditarPlantilla", "EditarFirma", "CambiarEmailStatus"}) {
        QString nombre;
        try {
            if (std::string(exportacion) == "EditarPlantilla")
                EditarPlantilla(entorno, nullptr, nombre);
            else if (std::string(exportacion) == "EditarFirma")
                EditarFirma(entorno, nullptr, nombre);
            else
                CambiarEmailStatus(entorno, nullptr, FRuta, QString());
            ADD_FAILURE() << exportacion << " did not raise";
        } catch (const EBibliotecaError& e) {
            EXPECT_TRUE(e.mensaje().contains(exportacion)) << e.what();
            EXPECT_TRUE(e.mensaje().contains(RutaBibliotecaCompania(entorno))) << e.what();
        }
    }
    // The exports it has still answer after a failed call.
    TPersonaSeleccionados personas;
    // Failed lookups do not spoil the loaded library. The export it has still runs and fills in
    // ePersona2, the one answer it gives.
    EXPECT_TRUE(SeleccionarPersonas(entorno, nullptr, 6, personas));
    EXPECT_EQ(personas.Personas(), TPersonas{ePersona2});
}

// For a database path that does not exist, the library's exception reaches the caller as
// ETarvexError, and no file is left behind.
TEST_F(Tarvex01, LasExcepcionesDeLaBibliotecaLleganAlPrograma) {
    const QString faltante = FDir.filePath("no-existe.sdb");
    EXPECT_THROW(CambiarEmailStatus(entorno, nullptr, faltante, QString()), ETarvexError);
    EXPECT_FALSE(QFile::exists(faltante));

    TPresentadorGuion presentador;
    TEntorno conCajas = testsupport::EntornoCon(presentador);
    conCajas.Carpetas = entorno.Carpetas;
    int32_t id = 1;
    // The company editor instead catches the failure, shows a box naming the path and returns
    // false.
    EXPECT_FALSE(EditarEmpresa(conCajas, nullptr, faltante, QString(), id));
    ASSERT_EQ(presentador.Cajas().size(), 1u);
    EXPECT_TRUE(presentador.Cajas()[0].texto.contains(faltante));
    EXPECT_FALSE(QFile::exists(faltante)) << "the editor must never create a database";
}

// ---------------------------------------------------------------------------------------------
// Company editor

TEST_F(Tarvex01, AgregarDevuelveElRowidDeLaEmpresaNueva) {
    // A company is already present, so the rowid of each new one must be above it.
    const int64_t otra = Insertar({{"RAZON_SOCIAL", "Existente"}});
    // Any id that names no company adds one: 0, a negative id, a rowid not in use.
    for (int32_t idInicial : {0, -5, 999}) {
        SCOPED_TRACE(idInicial);
        // Each pass gets a new script; its destructor fails the pass if a step was not reached or
        // an unexpected window appeared.
        TGuionModal guion;
        guion.Dialogo("frmEditarEmpresa", [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QString("Agregar empresa"));
            EXPECT_EQ(Hijo<QLineEdit>(d, "RAZON_SOCIAL")->maxLength(), 255);
            EXPECT_EQ(Hijo<QLineEdit>(d, "CP")->maxLength(), 6);
            Escribir(d, "RAZON_SOCIAL", "Aceros del Norte");
            Escribir(d, "EJECUTIVO_NOMBRE_1", "Ana");
            // Stored with the surrounding blanks removed but the letter case kept.
            Escribir(d, "EJECUTIVO_EMAIL_1", "  Ana.Lopez@Example.com ");
            Hijo<QCheckBox>(d, "EXPORTADOR")->setChecked(true);
            Hijo<QSpinBox>(d, "NUMERO_TRABAJADORES")->setValue(25);
            TGuionModal::Pulsar(d, QDialogButtonBox::Save);
        });
        // Time bounds around the save with a millisecond of slack on each side, since the stored
        // time has millisecond precision.
        const QDateTime antes = QDateTime::currentDateTime().addMSecs(-1);
        int32_t id = idInicial;
        ASSERT_TRUE(EditarEmpresa(entorno, nullptr, FRuta, QString(), id));
        const QDateTime despues = QDateTime::currentDateTime().addMSecs(1);
        EXPECT_TRUE(guion.Terminado());
        EXPECT_TRUE(guion.Inesperados().isEmpty()) << guion.Inesperados().join('|').toStdString();
        ASSERT_GT(id, otra);
        EXPECT_EQ(Valor(id, "RAZON_SOCIAL"), QVariant("Aceros del Norte"));
        EXPECT_EQ(Valor(id, "EJECUTIVO_EMAIL_1"), QVariant("Ana.Lopez@Example.com"));
        // A filled address slot gets status 1, while an untouched slot keeps NULL for both address
        // and status.
        EXPECT_EQ(Valor(id, "EJECUTIVO_EMAIL_STATUS_1"), QVariant(qlonglong(1)));
        EXPECT_FALSE(Valor(id, "EJECUTIVO_EMAIL_STATUS_2").isValid());
        EXPECT_FALSE(Valor(id, "EJECUTIVO_EMAIL_2").isValid());
        EXPECT_EQ(Valor(id, "EXPORTADOR"), QVariant(qlonglong(1)));
        EXPECT_EQ(Valor(id, "IMPORTADOR"), QVariant(qlonglong(0)));
        EXPECT_EQ(Valor(id, "NUMERO_TRABAJADORES"), QVariant(qlonglong(25)));
        const QString fecha = Valor(id, "FECHA_ACTUALIZACION").toString();
        // Stored as text in yyyy-MM-dd HH:mm:ss.zzz form, which the next line parses back for the
        // time check.
        EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)")
                        .match(fecha)
                        .hasMatch())
            << fecha.toStdString();
        const QDateTime guardada = QDateTime::fromString(fecha, "yyyy-MM-dd HH:mm:ss.zzz");
        EXPECT_TRUE(guardada >= antes.addMSecs(-1) && guardada <= despues) << fecha.toStdString();
    }
    // One seeded company plus one added by each of the three passes gives 4.
    EXPECT_EQ(Cuenta(), 4);
}

TEST_F(Tarvex01, EditarUsaSuPropiaConexionYConservaLoQueNoEdita) {
    const QString largas(3000, QChar('x')); // longer than the field, from an older import
    // Flags are stored in forms other than 0 and 1: EXPORTADOR as the text "True" and IMPORTADOR
    // as 2, and both must show checked. After the save the flags are written as 1 and 0, while
    // Color and Calificacion keep their stored form and type.
    const int64_t rowid = Insertar({{"RAZON_SOCIAL", "Vieja"},
                                    {"EJECUTIVO_EMAIL_1", "viejo@x.com"},
                                    {"EJECUTIVO_EMAIL_STATUS_1", 0},
                                    {"EJECUTIVO_EMAIL_3", "c@x.com"},
                                    {"EJECUTIVO_EMAIL_STATUS_3", 1},
                                    {"EXPORTADOR", "True"},
                                    {"IMPORTADOR", 2},
                                    {"Color", "255"},
                                    {"Calificacion", 3},
                                    {"ORIGEN", "Importado"},
                                    {"OBSERVACIONES", largas}});
    // The test keeps its own connection open (with no statement running) while the library
    // writes through another one.
    TGuionModal guion;
    guion.Dialogo("frmEditarEmpresa", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString("Editar empresa"));
        EXPECT_TRUE(Hijo<QCheckBox>(d, "EXPORTADOR")->isChecked());
        EXPECT_TRUE(Hijo<QCheckBox>(d, "IMPORTADOR")->isChecked());
        // A NULL worker count shows as -1 and, left unchanged, is saved back as NULL.
        EXPECT_EQ(Hijo<QSpinBox>(d, "NUMERO_TRABAJADORES")->value(), -1);
        EXPECT_EQ(Hijo<QLineEdit>(d, "ORIGEN")->text(), QString("Importado"));
        EXPECT_EQ(Hijo<QPlainTextEdit>(d, "OBSERVACIONES")->toPlainText(), largas);
        Escribir(d, "RAZON_SOCIAL", "Nueva razón");
        Escribir(d, "EJECUTIVO_EMAIL_1", "nuevo@x.com");
        Escribir(d, "EJECUTIVO_EMAIL_2", "dos@x.com");
        Hijo<QCheckBox>(d, "IMPORTADOR")->setChecked(false);
        TGuionModal::Pulsar(d, QDialogButtonBox::Save);
    });
    // The editor takes an int32 id; this first rowid of an empty table fits it.
    int32_t id = int32_t(rowid);
    ASSERT_TRUE(EditarEmpresa(entorno, nullptr, FRuta, QString(), id));
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(id, rowid);
    // Editing updates the row in place and adds none.
    EXPECT_EQ(Cuenta(), 1);
    EXPECT_EQ(Valor(rowid, "RAZON_SOCIAL"), QVariant(QString("Nueva razón")));
    // A changed address keeps its status; an address where there was none becomes usable.
    EXPECT_EQ(Valor(rowid, "EJECUTIVO_EMAIL_STATUS_1"), QVariant(qlonglong(0)));
    EXPECT_EQ(Valor(rowid, "EJECUTIVO_EMAIL_STATUS_2"), QVariant(qlonglong(1)));
    // Slot 3 was not touched, so it keeps its status 1.
    EXPECT_EQ(Valor(rowid, "EJECUTIVO_EMAIL_STATUS_3"), QVariant(qlonglong(1)));
    EXPECT_EQ(Valor(rowid, "EXPORTADOR"), QVariant(qlonglong(1)));
    EXPECT_EQ(Valor(rowid, "IMPORTADOR"), QVariant(qlonglong(0)));
    EXPECT_EQ(Valor(rowid, "Color"), QVariant(QString("255")));
    EXPECT_EQ(Valor(rowid, "Calificacion"), QVariant(qlonglong(3)));
    EXPECT_EQ(Valor(rowid, "OBSERVACIONES"), QVariant(largas));
    EXPECT_FALSE(Valor(rowid, "NUMERO_TRABAJADORES").isValid());
    // A column the dialog showed empty is still NULL after the save.
    EXPECT_FALSE(Valor(rowid, "COLONIA").isValid());
    EXPECT_TRUE(Valor(rowid, "FECHA_ACTUALIZACION").isValid());
}

// An address with a blank inside is refused at save time. A box names the slot and the address,
// and the same dialog comes back with what was typed and slot 3's page current.
TEST_F(Tarvex01, UnCorreoInvalidoNoSeGuardaYElDialogoConservaLoEscrito) {
    TGuionModal guion;
    guion.Dialogo("frmEditarEmpresa", [](QDialog* d) {
        Escribir(d, "RAZON_SOCIAL", "Textiles Sur");
        Escribir(d, "EJECUTIVO_NOMBRE_3", "Juan");
        Escribir(d, "EJECUTIVO_EMAIL_3", "juan pérez@x.com");
        TGuionModal::Pulsar(d, QDialogButtonBox::Save);
    });
    // The error box step sits between two dialog steps because the editor stays open after
    // refusing.
    guion.Caja();
    guion.Dialogo("frmEditarEmpresa", [](QDialog* d) {
        EXPECT_EQ(Hijo<QLineEdit>(d, "RAZON_SOCIAL")->text(), QString("Textiles Sur"));
        EXPECT_EQ(Hijo<QLineEdit>(d, "EJECUTIVO_EMAIL_3")->text(), QString("juan pérez@x.com"));
        EXPECT_EQ(Hijo<QTabWidget>(d, "pgcEmpresa")
                      ->tabText(Hijo<QTabWidget>(d, "pgcEmpresa")->currentIndex()),
                  QString("Ejecutivo 3"));
        TGuionModal::Pulsar(d, QDialogButtonBox::Cancel);
    });
    int32_t id = 0;
    EXPECT_FALSE(EditarEmpresa(entorno, nullptr, FRuta, QString(), id));
    EXPECT_TRUE(guion.Terminado());
    ASSERT_EQ(guion.Cajas().size(), 1);
    EXPECT_TRUE(guion.Cajas()[0].contains("ejecutivo 3")) << guion.Cajas()[0].toStdString();
    EXPECT_TRUE(guion.Cajas()[0].contains("juan pérez@x.com"));
    // Cancelling after the refusal returns false, leaves the id at 0 and saves nothing.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Cuenta(), 0);
}

TEST_F(Tarvex01, UnRowidNuevoQueNoCabeEnElIdSeRechazaSinGuardar) {
    // Takes the largest int32 rowid. SQLite gives the next row the largest rowid plus one,
    // 2147483648, which does not fit the int32 id, so the save is refused with a box and the count
    // stays 1.
    Insertar({{"rowid", qlonglong(2147483647)}, {"RAZON_SOCIAL", "Última"}});
    TGuionModal guion;
    guion.Dialogo("frmEditarEmpresa", [](QDialog* d) {
        Escribir(d, "RAZON_SOCIAL", "Una más");
        TGuionModal::Pulsar(d, QDialogButtonBox::Save);
    });
    guion.Caja();
    guion.Dialogo("frmEditarEmpresa",
                  [](QDialog* d) { TGuionModal::Pulsar(d, QDialogButtonBox::Cancel); });
    int32_t id = 0;
    EXPECT_FALSE(EditarEmpresa(entorno, nullptr, FRuta, QString(), id));
    EXPECT_TRUE(guion.Terminado());
    ASSERT_EQ(guion.Cajas().size(), 1);
    EXPECT_TRUE(guion.Cajas()[0].startsWith("No se pudo guardar la empresa"));
    EXPECT_EQ(Cuenta(), 1);
}

// ---------------------------------------------------------------------------------------------
// Disabling addresses

TEST_F(Tarvex01, CambiarEmailStatusDeshabilitaSinImportarMayusculasNiBlancos) {
    // Row a holds the same address twice, with other case and blanks, and slot 4 has a NULL
    // status. Row b holds it in capitals already disabled, plus another address in use.
    const int64_t a = Insertar({{"EJECUTIVO_EMAIL_1", "Ana@Example.COM"},
                                {"EJECUTIVO_EMAIL_STATUS_1", 1},
                                {"EJECUTIVO_EMAIL_4", " ana@example.com "},
                                {"EJECUTIVO_EMAIL_STATUS_4", QVariant()}});
    const int64_t b = Insertar({{"EJECUTIVO_EMAIL_2", "otro@x.com"},
                                {"EJECUTIVO_EMAIL_STATUS_2", 1},
                                {"EJECUTIVO_EMAIL_6", "ANA@EXAMPLE.COM"},
                                {"EJECUTIVO_EMAIL_STATUS_6", 0}});
    // Makes a step that fills the address list and presses Ok; several such steps retry the
    // dialog.
    auto escribir = [](const QString& texto) {
        return [texto](QDialog* d) {
            Hijo<QPlainTextEdit>(d, "memCorreos")->setPlainText(texto);
            TGuionModal::Pulsar(d, QDialogButtonBox::Ok);
        };
    };
    {
        TGuionModal guion;
        // Blanks, CRLF and the empty line are ignored, matching ignores case, and the unknown
        // address matches nothing. Only a's slots 1 and 4 change, giving 2, because b's slot 6 was
        // already 0.
        guion.Dialogo("frmCambiarEmailStatus", escribir("  ANA@example.com \r\n\nnadie@x.com\n"));
        guion.Caja();
        EXPECT_TRUE(CambiarEmailStatus(entorno, nullptr, FRuta, QString()));
        EXPECT_TRUE(guion.Terminado());
        ASSERT_EQ(guion.Cajas().size(), 1);
        EXPECT_EQ(guion.Cajas()[0], QString("Se deshabilitaron 2 correos de ejecutivos."));
    }
    EXPECT_EQ(Valor(a, "EJECUTIVO_EMAIL_STATUS_1"), QVariant(qlonglong(0)));
    EXPECT_EQ(Valor(a, "EJECUTIVO_EMAIL_STATUS_4"), QVariant(qlonglong(0)));
    EXPECT_EQ(Valor(b, "EJECUTIVO_EMAIL_STATUS_2"), QVariant(qlonglong(1)));
    EXPECT_EQ(Valor(b, "EJECUTIVO_EMAIL_STATUS_6"), QVariant(qlonglong(0)));
    // The stored address keeps its own case; only its status changes.
    EXPECT_EQ(Valor(a, "EJECUTIVO_EMAIL_1"), QVariant(QString("Ana@Example.COM")));

    // Nothing left to change: an empty list is refused, an address already disabled changes
    // nothing; the dialog stays open for another try until it is closed, and answers false.
    TGuionModal guion;
    // Whitespace and newlines alone count as an empty list.
    guion.Dialogo("frmCambiarEmailStatus", escribir(" \n "));
    guion.Caja();
    guion.Dialogo("frmCambiarEmailStatus", escribir("ana@example.com"));
    guion.Caja();
    guion.Dialogo("frmCambiarEmailStatus",
                  [](QDialog* d) { TGuionModal::Pulsar(d, QDialogButtonBox::Cancel); });
    EXPECT_FALSE(CambiarEmailStatus(entorno, nullptr, FRuta, QString()));
    EXPECT_TRUE(guion.Terminado());
    ASSERT_EQ(guion.Cajas().size(), 2);
    EXPECT_EQ(guion.Cajas()[0], QString("Escriba al menos una dirección de correo."));
    EXPECT_TRUE(guion.Cajas()[1].startsWith("Ninguna de las direcciones"));
    // b's other address is still usable after all three attempts.
    EXPECT_EQ(Valor(b, "EJECUTIVO_EMAIL_STATUS_2"), QVariant(qlonglong(1)));
}

// ---------------------------------------------------------------------------------------------
// Chooser of executives and campaign data

namespace {

// Enabled state of the six executive check boxes, first to sixth.
std::vector<bool> Habilitadas(QDialog* d) {
    std::vector<bool> r;
    for (int k = 1; k <= 6; ++k)
        r.push_back(Hijo<QCheckBox>(d, QString("chkEjecutivo%1").arg(k))->isEnabled());
    return r;
}

void Marcar(QDialog* d, int k, bool marcar) {
    Hijo<QCheckBox>(d, QString("chkEjecutivo%1").arg(k))->setChecked(marcar);
}

} // namespace

// With a limit of 2, once two boxes are checked the other four are disabled. Unchecking one
// enables all six again.
TEST_F(Tarvex01, SeleccionarPersonasNoDejaMarcarMasDelMaximo) {
    TGuionModal guion;
    guion.Dialogo("frmSeleccionarPersonas", [](QDialog* d) {
        EXPECT_EQ(Habilitadas(d), std::vector<bool>(6, true));
        Marcar(d, 1, true);
        Marcar(d, 3, true);
        EXPECT_EQ(Habilitadas(d), (std::vector<bool>{true, false, true, false, false, false}));
        Marcar(d, 3, false);
        EXPECT_EQ(Habilitadas(d), std::vector<bool>(6, true));
        Marcar(d, 6, true);
        TGuionModal::Pulsar(d, QDialogButtonBox::Ok);
    });
    TPersonaSeleccionados personas;
    ASSERT_TRUE(SeleccionarPersonas(entorno, nullptr, 2, personas));
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(personas.Personas(), (TPersonas{ePersona1, ePersona6}));
}

TEST_F(Tarvex01, SeleccionarPersonasSinLimiteAceptarVacioYCancelar) {
    struct Caso {
        int maximo;
        bool aceptar;
    };
    // A limit outside 1 to 6 allows all six.
    for (const Caso& c : {Caso{6, true}, Caso{0, true}, Caso{7, true}, Caso{6, false}}) {
        // Limits 0, 6 and 7 leave all six usable. Cancel returns false and leaves the selection
        // empty even with every box checked.
        SCOPED_TRACE(c.maximo);
        TGuionModal guion;
        guion.Dialogo("frmSeleccionarPersonas", [&](QDialog* d) {
            for (int k = 1; k <= 6; ++k)
                Marcar(d, k, true);
            EXPECT_EQ(Habilitadas(d), std::vector<bool>(6, true));
            if (c.aceptar)
                TGuionModal::Pulsar(d, QDialogButtonBox::Ok);
            else
                TGuionModal::Pulsar(d, QDialogButtonBox::Cancel);
        });
        TPersonaSeleccionados personas;
        EXPECT_EQ(SeleccionarPersonas(entorno, nullptr, c.maximo, personas), c.aceptar);
        EXPECT_EQ(personas.Count(), c.aceptar ? 6 : 0);
    }
    // Nothing chosen is a valid answer.
    TGuionModal guion;
    // Ok with nothing checked still returns true.
    guion.Dialogo("frmSeleccionarPersonas",
                  [](QDialog* d) { TGuionModal::Pulsar(d, QDialogButtonBox::Ok); });
    TPersonaSeleccionados personas;
    EXPECT_TRUE(SeleccionarPersonas(entorno, nullptr, 2, personas));
    EXPECT_EQ(personas.Count(), 0);
}

// For an existing campaign the name box is read-only, and even text set by code is not taken. The
// ePersona2 given beforehand plus box 4 gives both, and the new-campaign flag is kept.
TEST_F(Tarvex01, EditarCampaignSoloCambiaElNombreDeUnaCampanaNueva) {
    for (bool nueva : {true, false}) {
        SCOPED_TRACE(nueva);
        TDatosCampaign datos;
        datos.SetNombre("Promoción");
        datos.SetEsNueva(nueva);
        datos.Personas().Assign(TPersonas{ePersona2});
        TGuionModal guion;
        guion.Dialogo("frmEditarCampaign", [&](QDialog* d) {
            QLineEdit* nombre = Hijo<QLineEdit>(d, "txtNombre");
            EXPECT_EQ(nombre->text(), QString("Promoción"));
            EXPECT_EQ(nombre->isReadOnly(), !nueva);
            nombre->setText("Otoño");
            Marcar(d, 4, true);
            TGuionModal::Pulsar(d, QDialogButtonBox::Ok);
        });
        ASSERT_TRUE(EditarCampaign(entorno, nullptr, datos));
        EXPECT_EQ(datos.Nombre(), nueva ? QString("Otoño") : QString("Promoción"));
        EXPECT_EQ(datos.Personas().Personas(), (TPersonas{ePersona2, ePersona4}));
        EXPECT_EQ(datos.EsNueva(), nueva);
    }
    // A new campaign needs a name; cancelling changes nothing.
    TDatosCampaign datos;
    // A new campaign with no name: Ok shows a box and the dialog stays open. Cancel then returns
    // false without applying the box checked earlier.
    datos.SetEsNueva(true);
    TGuionModal guion;
    guion.Dialogo("frmEditarCampaign", [](QDialog* d) {
        Marcar(d, 1, true);
        TGuionModal::Pulsar(d, QDialogButtonBox::Ok);
    });
    guion.Caja();
    guion.Dialogo("frmEditarCampaign",
                  [](QDialog* d) { TGuionModal::Pulsar(d, QDialogButtonBox::Cancel); });
    EXPECT_FALSE(EditarCampaign(entorno, nullptr, datos));
    EXPECT_EQ(guion.Cajas(), QStringList{"Escriba el nombre de la campaña."});
    EXPECT_EQ(datos.Personas().Count(), 0);
}

// Every control of the library's windows has a name for a screen reader: each page of the
// company editor, the address-status window, the choice of persons and the campaign editor.
TEST_F(Tarvex01, CadaControlDeLasVentanasTieneNombre) {
    // Lists the controls without an accessible name; an empty text means every control has one.
    auto sinNombre = [](QDialog* d) {
        return testsupport::ControlesSinNombreAccesible(*d).join(", ").toStdString();
    };
    TGuionModal guion;
    guion.Dialogo("frmEditarEmpresa", [&](QDialog* d) {
        auto* paginas = d->findChild<QTabWidget*>();
        ASSERT_NE(paginas, nullptr);
        // Each page is made current in turn, so the controls of every page are checked.
        for (int p = 0; p < paginas->count(); ++p) {
            paginas->setCurrentIndex(p);
            EXPECT_EQ(sinNombre(d), "") << paginas->tabText(p).toStdString();
        }
        TGuionModal::Pulsar(d, QDialogButtonBox::Cancel);
    });
    int32_t id = 0;
    // The answers are not checked here. Each step is queued just before the call that opens its
    // dialog, and one script serves all four calls.
    EditarEmpresa(entorno, nullptr, FRuta, QString(), id);
    guion.Dialogo("frmCambiarEmailStatus", [&](QDialog* d) {
        EXPECT_EQ(sinNombre(d), "");
        TGuionModal::Pulsar(d, QDialogButtonBox::Cancel);
    });
    CambiarEmailStatus(entorno, nullptr, FRuta, QString());
    guion.Dialogo("frmSeleccionarPersonas", [&](QDialog* d) {
        EXPECT_EQ(sinNombre(d), "");
        TGuionModal::Pulsar(d, QDialogButtonBox::Cancel);
    });
    TPersonaSeleccionados personas;
    SeleccionarPersonas(entorno, nullptr, 2, personas);
    guion.Dialogo("frmEditarCampaign", [&](QDialog* d) {
        EXPECT_EQ(sinNombre(d), "");
        TGuionModal::Pulsar(d, QDialogButtonBox::Cancel);
    });
    TDatosCampaign datos;
    datos.SetNombre("Promoción");
    datos.SetEsNueva(true);
    EditarCampaign(entorno, nullptr, datos);
    EXPECT_TRUE(guion.Terminado());
}

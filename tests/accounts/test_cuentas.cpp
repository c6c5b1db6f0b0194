// The accounts table wrapper and the sending settings over a company database made with the
// shipped creation script.
#include "FixtureCuentas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using cuentastest::CuentaDePrueba;

class Cuentas : public cuentastest::CuentasTest {
protected:
    /// The Orden values as another connection reads them, in rowid order.
    std::vector<int> Ordenes() {
        // A second connection is opened on the same file, so only values that Cuentas has already
        // committed are seen.
        sqlite::Database otra(ruta);
        sqlite::Statement st = otra.prepare("select Orden from Cuentas order by rowid");
        std::vector<int> r;
        while (st.step())
            r.push_back(st.getInt(0));
        return r;
    }
    QString Columna(const char* columna, int64_t rowid) {
        sqlite::Database otra(ruta);
        sqlite::Statement st = otra.prepare(std::string("select quote(") + columna +
                                            ") from Cuentas where rowid = ?1");
        st.bind(1, rowid);
        return st.step() ? st.getText(0) : QStringLiteral("<none>");
    }
};

// Agregar sets Orden to the row count after the insert. With Uno, Dos and Tres the values are 1, 2
// and 3. Deleting Dos leaves two rows, so Cuatro gets 2 + 1 = 3, the same as Tres.
TEST_F(Cuentas, AddingNumbersByRowCountAndDeletingLeavesGaps) {
    for (const char* n : {"Uno", "Dos", "Tres"})
        cuentas->Agregar(CuentaDePrueba(n));
    EXPECT_EQ(Ordenes(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cuentas->Actual(), 3); // the new row is current
    EXPECT_EQ(cuentas->Nombre(), QStringLiteral("Tres"));

    ASSERT_TRUE(cuentas->Locate(QStringLiteral("Dos")));
    cuentas->Delete();
    EXPECT_EQ(Ordenes(), (std::vector<int>{1, 3}));
    cuentas->Agregar(CuentaDePrueba("Cuatro"));
    // Numbered by row count: the same number as an existing account.
    EXPECT_EQ(Ordenes(), (std::vector<int>{1, 3, 3}));

    // After reopening, Fill lists the remaining names in the order that is checked below.
    cuentas->Abrir();
    QStringList nombres;
    cuentas->Fill(&nombres);
    EXPECT_EQ(nombres, (QStringList{"Uno", "Tres", "Cuatro"}));
}

// Each setter is read back through the separate connection, which shows that every write is stored
// at once. UseTLS is stored as 2 and sslvTLSv1_2 as 5, while sslvNinguna is stored as -1.
TEST_F(Cuentas, EveryFieldIsStoredAndReadBack) {
    cuentas->Agregar(CuentaDePrueba("Ventas", false));
    const int64_t id = cuentas->ID();
    EXPECT_EQ(Columna("Activa", id), "0");
    EXPECT_EQ(Columna("Clave", id), "'clave-Ventas'");
    EXPECT_EQ(Columna("UseTLS", id), "2");
    EXPECT_EQ(Columna("Encriptacion", id), "5");

    // Each property write is its own committed write: another connection sees it at once.
    cuentas->SetActiva(true);
    EXPECT_EQ(Columna("Activa", id), "1");
    cuentas->SetServidor(QStringLiteral("mail.otro.test"));
    EXPECT_EQ(Columna("Servidor", id), "'mail.otro.test'");
    cuentas->SetPuerto(65535);
    EXPECT_EQ(Columna("Puerto", id), "65535");
    cuentas->SetEncriptacion(sslvNinguna);
    EXPECT_EQ(Columna("Encriptacion", id), "-1");
    cuentas->SetNombre(QStringLiteral("Ventas 'México'"));
    // The name contains two single quotes, and quote() doubles each one inside the outer quotes.
    EXPECT_EQ(Columna("Nombre", id), "'Ventas ''México'''");

    // Reopening and locating by id reads the row back from the table rather than from the values
    // just written.
    cuentas->Abrir();
    ASSERT_TRUE(cuentas->Locate(id));
    const TCuenta c = cuentas->CuentaActual();
    EXPECT_TRUE(c.Activa);
    EXPECT_EQ(c.Nombre, QStringLiteral("Ventas 'México'"));
    EXPECT_EQ(c.Puerto, 65535);
    EXPECT_EQ(c.Encriptacion, sslvNinguna);
    EXPECT_EQ(c.UseTLS, utUseRequireTLS);
    EXPECT_TRUE(c.Autenticacion);
    EXPECT_TRUE(cuentas->UsaSSL());
}

// The copy is added after the last row and becomes current. Its Orden follows the same row-count
// rule: three rows give 3.
TEST_F(Cuentas, DuplicateCopiesTheCurrentRowAfterTheLast) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->Agregar(CuentaDePrueba("Dos"));
    ASSERT_TRUE(cuentas->Locate(QStringLiteral("Uno")));
    EXPECT_TRUE(cuentas->Duplicar());
    EXPECT_EQ(cuentas->Count(), 3);
    EXPECT_EQ(cuentas->Actual(), 3);
    const TCuenta copia = cuentas->CuentaActual();
    EXPECT_EQ(copia.Nombre, QStringLiteral("Uno"));
    EXPECT_EQ(copia.CorreoElectronico, QStringLiteral("uno@example.test"));
    EXPECT_EQ(copia.Clave, QStringLiteral("clave-Uno"));
    EXPECT_EQ(copia.Servidor, QStringLiteral("smtp.example.test"));
    EXPECT_EQ(copia.Orden, 3);
    EXPECT_EQ(Ordenes(), (std::vector<int>{1, 2, 3}));
}

// The rows are 1 "Ventas", 2 "ventas" and 3 "Ventas". Matching is exact and case-sensitive, so
// "Ventas" finds row 1 first and "ventas" finds row 2. "VENTAS", a trailing space and the empty
// name all miss and leave row 2 current. Locating by id works the same way: 9999 misses and row 1
// stays.
TEST_F(Cuentas, LocateFindsExactNamesAndIds) {
    cuentas->Agregar(CuentaDePrueba("Ventas"));
    const int64_t primera = cuentas->ID();
    cuentas->Agregar(CuentaDePrueba("ventas"));
    cuentas->Agregar(CuentaDePrueba("Ventas"));
    cuentas->Abrir();
    struct {
        const char* nombre;
        bool hay;
        int actual;
    } casos[] = {{"Ventas", true, 1},
                 {"ventas", true, 2},
                 {"VENTAS", false, 2},
                 {"Ventas ", false, 2},
                 {"", false, 2}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(cuentas->Locate(QString::fromUtf8(k.nombre)), k.hay);
        EXPECT_EQ(cuentas->Actual(), k.actual); // a miss leaves the current row
    }
    EXPECT_TRUE(cuentas->Locate(primera));
    EXPECT_EQ(cuentas->Actual(), 1);
    EXPECT_FALSE(cuentas->Locate(int64_t(9999)));
    EXPECT_EQ(cuentas->Actual(), 1);
}

// Next on the last row sets Eof but stays on C, and Prior goes back to B. Fill appends to the list
// it is given and does not clear it first.
TEST_F(Cuentas, NavigationFilterAndFill) {
    cuentas->Agregar(CuentaDePrueba("A"));
    cuentas->Agregar(CuentaDePrueba("B", false));
    cuentas->Agregar(CuentaDePrueba("C"));
    cuentas->First();
    EXPECT_EQ(cuentas->Nombre(), "A");
    cuentas->Next();
    cuentas->Next();
    EXPECT_FALSE(cuentas->Eof());
    cuentas->Next();
    EXPECT_TRUE(cuentas->Eof());
    EXPECT_EQ(cuentas->Nombre(), "C");
    cuentas->Prior();
    EXPECT_EQ(cuentas->Nombre(), "B");

    QStringList lista{"antes"};
    cuentas->Fill(&lista);
    EXPECT_EQ(lista, (QStringList{"antes", "A", "B", "C"}));
    EXPECT_EQ(cuentas->Nombre(), "B"); // the current row stays
    cuentas->Fill(nullptr);            // no list: nothing happens

    // Showing only active accounts hides B from Count, from the data set and from Locate, and
    // turning the filter off brings it back.
    cuentas->SetMostrarSoloActivas(true);
    EXPECT_TRUE(cuentas->MostrarSoloActivas());
    EXPECT_EQ(cuentas->Count(), 2);
    EXPECT_EQ(cuentas->Dataset()->rowCount(), 2);
    EXPECT_FALSE(cuentas->Locate(QStringLiteral("B")));
    cuentas->SetMostrarSoloActivas(false);
    EXPECT_EQ(cuentas->Count(), 3);
}

// Before any row exists, each call that needs a current row throws ECuentas. Closing the database
// closes the accounts and empties their data set. Opening, adding and reading settings then throw,
// and reopening the same file shows the committed row again.
TEST_F(Cuentas, DataErrorsReachTheCallerAndTheDatabaseClosingClosesTheAccounts) {
    // No current row: writing, deleting and testing raise a clean error.
    EXPECT_THROW(cuentas->SetNombre("x"), ECuentas);
    EXPECT_THROW(cuentas->Delete(), ECuentas);
    EXPECT_THROW(cuentas->Probar(), ECuentas);
    EXPECT_THROW(cuentas->Duplicar(), ECuentas);

    cuentas->Agregar(CuentaDePrueba("A"));
    EXPECT_TRUE(cuentas->Abierta());
    dm->CerrarBase();
    EXPECT_FALSE(cuentas->Abierta());
    EXPECT_EQ(cuentas->Count(), 0);
    EXPECT_EQ(cuentas->Dataset()->rowCount(), 0);
    EXPECT_THROW(cuentas->Abrir(), ECuentas);
    EXPECT_THROW(cuentas->Agregar(CuentaDePrueba("B")), ECuentas);
    EXPECT_THROW(opciones->RazonSocial(), ECuentas);

    ASSERT_TRUE(dm->AbrirBase(ruta));
    cuentas->Abrir();
    EXPECT_EQ(cuentas->Count(), 1);
}

// The rows are inserted behind the wrapper with NULL and text values. Orden 1 puts "Texto" first.
// The text 'True' and 'true' read as true, NULL Activa reads as false and shows Unchecked, NULL
// Puerto reads as 0, and NULL Encriptacion reads as sslvSSLv2.
TEST_F(Cuentas, StoredValuesOfOtherWritersAreRead) {
    dm->fdcMain().exec("insert into Cuentas (Activa, Orden, Nombre, Puerto, UseTLS, Encriptacion,"
                       " Autenticacion) values (NULL, 2, 'Nula', NULL, 1, NULL, 'true');"
                       "insert into Cuentas (Activa, Orden, Nombre, Encriptacion) "
                       "values ('True', 1, 'Texto', -1)");
    cuentas->Abrir();
    ASSERT_EQ(cuentas->Count(), 2);
    EXPECT_EQ(cuentas->Nombre(), "Texto"); // read in Orden order
    EXPECT_TRUE(cuentas->Activa());
    EXPECT_EQ(cuentas->Encriptacion(), sslvNinguna);
    cuentas->Next();
    EXPECT_FALSE(cuentas->Activa());
    EXPECT_EQ(cuentas->Dataset()->data(cuentas->Dataset()->index(1, int(TColumnaCuenta::Activa)),
                                       Qt::CheckStateRole),
              Qt::Unchecked);
    EXPECT_EQ(cuentas->Puerto(), 0);
    EXPECT_TRUE(cuentas->Autenticacion());
    EXPECT_EQ(cuentas->Encriptacion(), sslvSSLv2);
    // The password never shows in the data set.
    cuentas->First();
    cuentas->SetClave(QStringLiteral("muy-secreta"));
    // Data set row 0 is the first row in Orden order, which is the current row after First.
    const QModelIndex clave = cuentas->Dataset()->index(0, int(TColumnaCuenta::Clave));
    EXPECT_FALSE(cuentas->Dataset()->data(clave, Qt::DisplayRole).toString().contains("secreta"));
}

// Assign copies every field shown except Activa, which keeps the default false of a new TCuenta.
// The name tables are checked by index and size as they stand.
TEST(Cuenta, AssignCopiesAllButActiva) {
    TCuenta a;
    a.Activa = true;
    a.Nombre = "N";
    a.Clave = "K";
    a.Orden = 4;
    a.Puerto = 465;
    a.UseTLS = utUseImplicitTLS;
    a.Encriptacion = sslvNinguna;
    TCuenta b;
    b.Assign(a);
    EXPECT_FALSE(b.Activa);
    EXPECT_EQ(b.Nombre, "N");
    EXPECT_EQ(b.Clave, "K");
    EXPECT_EQ(b.Orden, 4);
    EXPECT_EQ(b.Puerto, 465);
    EXPECT_EQ(b.UseTLS, utUseImplicitTLS);
    EXPECT_EQ(b.Encriptacion, sslvNinguna);
    EXPECT_EQ(UseTLSNames[3], std::string("TLS Explisito"));
    EXPECT_EQ(TextosUseTLS().value(1), QStringLiteral("TLS Implícito"));
    EXPECT_EQ(TextosSSLVersion().size(), 6);
}

// ---- sending settings ---------------------------------------------------------------------

using Opciones = Cuentas;

// With no row in Opciones, every getter returns an empty value or zero. Setters are only buffered,
// so Guardar inserts a row only once something was set. A second Guardar updates that same row, so
// the count stays 1. The company name the data module reports comes from Razon_Social.
TEST_F(Opciones, ATableWithoutARowReadsEmptyAndSavingInsertsIt) {
    EXPECT_EQ(opciones->RazonSocial(), QString());
    EXPECT_EQ(opciones->CorreosBloque(), 0);
    EXPECT_FALSE(opciones->RespuestaLectura());
    EXPECT_EQ(opciones->CuentaPredeterminada(), 0);
    opciones->Guardar(); // nothing written: nothing stored
    sqlite::Database otra(ruta);
    auto filas = [&] {
        sqlite::Statement st = otra.prepare("select count(*) from Opciones");
        st.step();
        return st.getInt(0);
    };
    EXPECT_EQ(filas(), 0);

    opciones->SetRazonSocial(QStringLiteral("Olvix S.A."));
    opciones->SetCorreosBloque(50);
    opciones->SetCuentaPredeterminada(7);
    EXPECT_EQ(filas(), 0); // nothing until Guardar
    opciones->Guardar();
    EXPECT_EQ(filas(), 1);
    opciones->SetEsperaBloque(30);
    opciones->Guardar();
    EXPECT_EQ(filas(), 1);
    sqlite::Statement st = otra.prepare(
        "select Razon_Social, Correos_Bloque, Espera_Bloque, Cuenta_Predeterminada from Opciones");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getText(0), QStringLiteral("Olvix S.A."));
    EXPECT_EQ(st.getInt(1), 50);
    EXPECT_EQ(st.getInt(2), 30);
    EXPECT_EQ(st.getInt(3), 7);
    EXPECT_EQ(dm->Empresa(), QStringLiteral("Olvix S.A."));
}

// The flags read as true from the integer 2 and from the text 'true'. Al_Terminar_Campaign 1 maps
// to tmContinuar. Cancelar discards the pending name, and std::nullopt is saved as NULL.
// Minutos_PorEnviar keeps its stored 15 because it was never set.
TEST_F(Opciones, StoredValuesAndClearedAccount) {
    dm->fdcMain().exec("insert into Opciones (Razon_Social, Minutos_PorEnviar, Respuesta_Lectura, "
                       "Cambio_Automatico_Cuentas, Cuenta_Predeterminada, Al_Terminar_Campaign) "
                       "values ('X', 15, 2, 'true', 3, 1)");
    EXPECT_TRUE(opciones->RespuestaLectura());
    EXPECT_TRUE(opciones->CambioAutomatico());
    EXPECT_EQ(opciones->MinutosPorEnviar(), 15);
    EXPECT_EQ(opciones->CuentaPredeterminada(), 3);
    EXPECT_EQ(opciones->AlTerminarCampaign(), tmContinuar);

    // Cancelled edits are dropped.
    opciones->SetRazonSocial("Y");
    opciones->Cancelar();
    EXPECT_EQ(opciones->RazonSocial(), "X");

    opciones->SetRespuestaLectura(false);
    opciones->SetCuentaPredeterminada(std::nullopt);
    opciones->Guardar();
    sqlite::Database otra(ruta);
    sqlite::Statement st = otra.prepare(
        "select Respuesta_Lectura, quote(Cuenta_Predeterminada), Minutos_PorEnviar from Opciones");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 0);
    EXPECT_EQ(st.getText(1), "NULL");
    EXPECT_EQ(st.getInt(2), 15);
}

} // namespace

namespace {

// Numbers stored by another program beyond what the settings hold show as the nearest one they
// can hold, never as a number of the other sign that "Aceptar" would then store.
TEST_F(Opciones, NumerosAlmacenadosFueraDeRangoSeAcercanAlLimite) {
    // Stored values are clamped to the int range rather than cut to 32 bits. 3000000000 exceeds
    // INT_MAX, so it reads as INT_MAX. 4294967297 is 2^32 + 1, which would read as 1 if cut to 32
    // bits, but it also reads as INT_MAX. -3000000000 reads as INT_MIN.
    const struct {
        const char* almacenado;
        int leido;
    } casos[] = {
        {"3000000000", INT_MAX}, {"9223372036854775807", INT_MAX}, {"-3000000000", INT_MIN},
        {"4294967297", INT_MAX}, {"2147483647", INT_MAX},          {"-25", -25},
    };
    dm->fdcMain().exec("insert into Opciones (Razon_Social) values ('X')");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.almacenado);
        dm->fdcMain().exec(std::string("update Opciones set Correos_Bloque = ") + c.almacenado +
                           ", Total_Correos_Dia = " + c.almacenado +
                           ", Correos_Cambiar = " + c.almacenado);
        // Cerrar drops the loaded row, so each getter re-reads the value the update just stored.
        opciones->Cerrar();
        EXPECT_EQ(opciones->CorreosBloque(), c.leido);
        EXPECT_EQ(opciones->TotalCorreosDia(), c.leido);
        EXPECT_EQ(opciones->CorreosCambiar(), c.leido);
    }
}

} // namespace

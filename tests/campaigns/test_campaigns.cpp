// Campaign files and the campaign model: value forms, saving and loading, the sender program
// writing the same file, naming, listing and deleting.
#include "campaigns/uCampaigns.h"
#include "common/uRutas.h"

#include "EnviadorDoble.h"
#include "TestSupport.h"
#include "Vigia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using sqlite::Database;
using sqlite::Statement;

namespace {

/// The program folder with the creation script; beside tests-bin/ when the variable is not set.
QString ProgramFolder() {
    // BinDir gives an empty text when no folder was configured; the folder is then taken as
    // applicationDirPath()/../bin, beside the test executable's own folder.
    const QString bin = testsupport::BinDir();
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : bin;
}

// The owner handed to every campaign in these tests. The campaigns folder comes from its own
// entorno, the base name is fixed, and EditarCampaign only records what it was given and accepts
// it, so a test can read back the name and the new flag afterwards.
class TDuenoPrueba : public TCampaignsOwner {
public:
    // Computed from entorno on each call, not stored, so a change to the folders made by a test
    // shows in the next call.
    QString RutaCampaigns() const override { return entorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return "Clientes.sdb"; }
    // Returning true reports the edit as accepted; recibido and nueva are what
    // PlainTextAndCampaignEditorHandOver checks.
    bool EditarCampaign(TDatosCampaign& ADatos) override {
        recibido = ADatos.Nombre();
        nueva = ADatos.EsNueva();
        return true;
    }
    const TEntorno& Entorno() const override { return entorno; }
    QString recibido;
    // Filled by the fixture's SetUp. Tests also change its time-out, read deadline, save hook and
    // program folder on the fly, and they expect later saves of campaigns built earlier to see
    // those changes.
    TEntorno entorno;
    bool nueva = false;
};

// Builds a recipient with all eight texts set, so round trips can check every column. The address
// goes through SetCorreo, which stores it lowered, and the trade name is the company plus a fixed
// suffix.
TDatosCorreo Correo(const QString& correo, const QString& nombre = "Ana",
                    const QString& empresa = "Aceros del Norte", int status = 0) {
    TDatosCorreo d;
    d.SetCorreo(correo);
    d.SetNombre(nombre);
    d.SetApellido("Pérez");
    d.SetTitulo("Lic.");
    d.SetPuesto("Compras");
    d.SetRazonSocial(empresa);
    d.SetRazonComercial(empresa + " (comercial)");
    d.SetGiro("Metalurgia");
    d.SetStatus(status);
    return d;
}

/// One value read from a file through a connection of its own.
QVariant Valor(const QString& archivo, const char* sql) {
    // Opens a fresh connection for each call, so the value is what is committed in the file,
    // whatever the campaign under test holds in memory.
    Database db(archivo);
    Statement st = db.prepare(sql);
    // No row and a NULL value both give an invalid QVariant, which tests check with isValid().
    if (!st.step() || st.isNull(0))
        return QVariant();
    // Type code 1 is SQLite's integer storage class; reals, blobs and texts all come back as text
    // here.
    if (st.columnType(0) == 1)
        return QVariant(qint64(st.getInt64(0)));
    return QVariant(st.getText(0));
}

/// Every row of both tables, as text: the whole state of a campaign file.
QString Volcado(const QString& archivo) {
    // The text is compared before and after an operation. NULL is written as <null> so it never
    // equals an empty text, and the rowid is part of each line, so a row deleted and inserted
    // again shows as changed.
    Database db(archivo);
    QString texto;
    for (const char* sql : {"select rowid, * from Campaigns order by rowid",
                            "select rowid, * from Correos order by rowid"}) {
        Statement st = db.prepare(sql);
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c)
                texto += (st.isNull(c) ? QString("<null>") : st.getText(c)) + '|';
            texto += '\n';
        }
    }
    return texto;
}

// Each test gets its own temporary documents folder, a fresh owner and an empty log, so files and
// log lines from one test never reach another.
class CampaignsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(docs.isValid());
        // The program folder comes first and the documents folder second; Carpeta() derives the
        // campaigns folder from these.
        dueno.entorno.Carpetas = {ProgramFolder(), docs.path()};
        dueno.entorno.TiempoEsperaCampaigns = 2000;
        // Keeps every line a campaign or the list logs, so tests can count the files that were
        // skipped and look for their names.
        dueno.entorno.RegistroCampaigns = [this](const QString& l) { registro << l; };
        // Created up front because several tests write files into the folder before any campaign
        // is saved.
        QDir().mkpath(Carpeta());
    }
    // Ends in a separator, since tests build paths as Carpeta() plus a file name.
    QString Carpeta() const { return dueno.entorno.Carpetas.Campaigns(); }

    /// A saved campaign with two To recipients, one CC and one BCC.
    std::unique_ptr<TCampaign> Guardada(const QString& asunto = "Oferta de marzo") {
        // The campaign starts under the placeholder name and goes through Nueva. Its subject and
        // name are then set to the same text, so the file is named after the subject. The body
        // carries one merge field.
        auto c = std::make_unique<TCampaign>(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c->Nueva(dueno.NombreBase());
        c->SetAsunto(asunto);
        c->SetNombreCampaign(asunto);
        c->SetBodyTexto("<html><body><p>Hola [NOMBRE]</p></body></html>");
        c->Recipients().Add(Correo("ana@aceros.mx"));
        c->Recipients().Add(Correo("beto@aceros.mx", "Beto"));
        c->CCList().Add(Correo("carla@vidrios.mx", "Carla", "Vidrios SA"));
        c->BCCList().Add(Correo("dora@papel.mx", "Dora", "Papelera"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void;
        // a failed save is reported and the campaign is still returned.
        EXPECT_TRUE(c->Guardar()) << c->UltimoError().toStdString();
        return c;
    }

    // Declared before dueno, so its path exists when SetUp copies it into the owner's folders.
    QTemporaryDir docs;
    TDuenoPrueba dueno;
    QStringList registro;
};

// ---------------------------------------------------------------------------------------------
// Value forms

TEST(ValoresCampaign, FechaHoraTextAndZero) {
    // The zero value and an invalid QDateTime both turn into the zero text, so an unset date is
    // never written as an empty text.
    EXPECT_EQ(FechaHoraATexto(FechaHoraCero()), "1899-12-30 00:00:00.000");
    EXPECT_EQ(FechaHoraATexto(QDateTime()), "1899-12-30 00:00:00.000");
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 30, 7, 250));
    EXPECT_EQ(FechaHoraATexto(t), "2024-03-05 14:30:07.250");
    // For the form this program writes, the text converts back to the same value, exact to the
    // millisecond.
    EXPECT_EQ(TextoAFechaHora(QString("2024-03-05 14:30:07.250")), t);
    // Forms a sender may write, and texts that mean no date.
    EXPECT_EQ(TextoAFechaHora(QString("2024-03-05 14:30:07")), t.addMSecs(-250));
    // A T separator and a two-digit fraction are accepted: .25 is read as 250 milliseconds, which
    // equals t.
    EXPECT_EQ(TextoAFechaHora(QString("2024-03-05T14:30:07.25")), t);
    EXPECT_EQ(TextoAFechaHora(QString("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Unreadable texts, an impossible month and a trailing zone letter all give the zero value
    // instead of throwing, so a bad date from another program reads as unset.
    for (const char* cero : {"", "basura", "2024-13-05 10:00:00.000", "2024-03-05 14:30:07.250Z"})
        EXPECT_TRUE(EsFechaHoraCero(TextoAFechaHora(QString(cero)))) << cero;
    // A date earlier than the zero value also counts as zero.
    EXPECT_TRUE(EsFechaHoraCero(QDateTime(QDate(1800, 1, 1), QTime(0, 0))));
    EXPECT_FALSE(EsFechaHoraCero(t));
}

// The GUID text is upper case inside braces. Reading also accepts lower case but nothing else: a
// missing brace, a bad digit, a path text or a trailing blank each throws ECampaignError.
TEST(ValoresCampaign, GuidIsUpperCaseWithBracesAndReadStrictly) {
    const QUuid uid = QUuid::createUuid();
    const QString texto = GUIDATexto(uid);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                   "[0-9A-F]{12}\\}$")
                    .match(texto)
                    .hasMatch())
        << texto.toStdString();
    // A round trip through the text gives back the same UUID.
    EXPECT_EQ(TextoAGUID(texto), uid);
    EXPECT_EQ(TextoAGUID(texto.toLower()), uid);
    for (const char* malo :
         {"", "{}", "A1B2C3D4-0000-0000-0000-000000000000",
          "{A1B2C3D4-0000-0000-0000-00000000000G}", "{../../../etc/passwd-0000-0000-000000000}",
          "{A1B2C3D4-0000-0000-0000-000000000000} "})
        EXPECT_THROW(TextoAGUID(QString(malo)), ECampaignError) << malo;
}

TEST(ValoresCampaign, CommaTextQuotesOnlyWhatNeedsIt) {
    struct Caso {
        QStringList lista;
        QString texto;
    };
    // Only items holding a comma, a quote, a blank or a control character are quoted, and a quote
    // inside is doubled. Non-ASCII letters alone need no quotes, as the last case shows; each case
    // is checked in both directions.
    const Caso casos[] = {
        {{}, ""},
        {{"/home/u/a.pdf", "/home/u/Mis documentos/b.pdf"},
         "/home/u/a.pdf,\"/home/u/Mis documentos/b.pdf\""},
        {{"uno,dos.pdf"}, "\"uno,dos.pdf\""},
        {{"di \"hola\".txt"}, "\"di \"\"hola\"\".txt\""},
        {{"tab\there.txt", "línea\nnueva"}, "\"tab\there.txt\",\"línea\nnueva\""},
        {{"año/ñandú.pdf"}, "año/ñandú.pdf"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ListaATextoComas(c.lista), c.texto) << c.texto.toStdString();
        EXPECT_EQ(TextoComasALista(c.texto), c.lista) << c.texto.toStdString();
    }
    // Outside quotes, blanks split too.
    EXPECT_EQ(TextoComasALista("a b,c"), QStringList({"a", "b", "c"}));
    // Two commas in a row keep an empty item between them.
    EXPECT_EQ(TextoComasALista("a,,b"), QStringList({"a", "", "b"}));
}

TEST(ValoresCampaign, BodyLinesJoinedByCrLfWithOneAfterTheLast) {
    // Every line, the last one included, is followed by CR LF; an empty list gives the empty text.
    EXPECT_EQ(LineasATexto({"<p>", "hola", "</p>"}), "<p>\r\nhola\r\n</p>\r\n");
    EXPECT_EQ(LineasATexto({}), "");
    // Reading accepts CR LF and a lone LF alike, and the break after the last line adds no empty
    // item.
    EXPECT_EQ(TextoALineas("<p>\r\nhola\n</p>\r\n"), QStringList({"<p>", "hola", "</p>"}));
    // A lone CR also ends a line, so two in a row give an empty line between a and b.
    EXPECT_EQ(TextoALineas("a\r\rb"), QStringList({"a", "", "b"}));
}

// Each case fixes whether an address passes: it needs exactly one at sign, and blanks, commas and
// control characters are refused; the non-ASCII cases pin down which letter forms pass.
TEST(ValoresCampaign, AddressRule) {
    struct Caso {
        const char* correo;
        bool valido;
    };
    const Caso casos[] = {
        {"", false},
        {"ana", false},
        {"ana@@b.mx", false},
        {"a@b@c.mx", false},
        {"ana perez@b.mx", false},
        {"ana,p@b.mx", false},
        {"añ@b.mx", false},
        {"josé@b.mx", false},
        {"a\n@b.mx", false},
        {"a\r\nb@c.mx", false},
        {"a\x7f@b.mx", false},
        {"ana@b.mx", true},
        {"AÑ@B.MX", true},
        {"@", true},
        {"JOSÉ@B.MX", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TDatosCorreo::Validar(QString::fromUtf8(c.correo)), c.valido) << c.correo;
    // 250 letters plus the five of the domain make 255 characters and are refused, while 249 plus
    // five make 254 and pass, so 254 is the longest address accepted.
    const QString largo = QString(250, 'a') + "@b.mx";
    EXPECT_FALSE(TDatosCorreo::Validar(largo));
    EXPECT_TRUE(TDatosCorreo::Validar(QString(249, 'a') + "@b.mx"));
    TDatosCorreo d;
    // SetCorreo stores the address lowered, and the record's own Validar checks what it holds.
    d.SetCorreo("Ana@Aceros.MX");
    EXPECT_EQ(d.Correo(), "ana@aceros.mx");
    EXPECT_TRUE(d.Validar());
}

TEST(ValoresCampaign, SafeFileNames) {
    struct Caso {
        QString nombre;
        QString seguro;
    };
    const Caso casos[] = {
        {"Oferta de marzo", "Oferta de marzo"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"  espacios  ", "espacios"},
        {"", QString::fromUtf8(rsNuevaCampaign)},
        {"   ", QString::fromUtf8(rsNuevaCampaign)},
        {"línea\nnueva", "línea_nueva"},
        {"..", ".."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NombreArchivoSeguro(c.nombre), c.seguro) << c.nombre.toStdString();
    // Three hundred letters are cut to 120.
    EXPECT_EQ(NombreArchivoSeguro(QString(300, 'x')).size(), 120);
    // Letters of several bytes are cut to fit the file system's limit on a name.
    EXPECT_LE(NombreArchivoSeguro(QString(150, QChar(0x6F22))).toUtf8().size(), 200);
}

TEST(ValoresCampaign, MergeFieldsInOrder) {
    // The merge tags form a fixed list of seven, starting with the company-name tag and ending
    // with the line-of-business tag; the order is part of what is checked.
    EXPECT_STREQ(CamposCombinacion.front(), "[RAZON_SOCIAL]");
    EXPECT_STREQ(CamposCombinacion.back(), "[GIRO]");
    EXPECT_EQ(CamposCombinacion.size(), 7u);
}

// ---------------------------------------------------------------------------------------------
// Recipient lists

TEST(MapaCorreos, KeepsOrderRefusesDuplicatesAndSetsTheKind) {
    // A list made for CC stamps that kind on each record it takes, although Correo() sets no kind.
    TMapaCorreos m(TTipoDireccion::tdCC);
    m.Add(Correo("b@x.mx"));
    m.Add(Correo("a@x.mx"));
    m.Add(Correo("c@x.mx"));
    // Keys are compared without case: the upper-case form of an address already present raises
    // ECorreoDuplicado and leaves the count at three.
    EXPECT_THROW(m.Add(Correo("A@X.MX")), ECorreoDuplicado);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m[0].Correo(), "b@x.mx");
    EXPECT_EQ(m[1].TipoMail(), TTipoDireccion::tdCC);
    EXPECT_TRUE(m.ContainsKey("A@x.mx"));
    EXPECT_TRUE(m.Remove("b@x.mx"));
    // Removing an address that is already gone returns false instead of raising.
    EXPECT_FALSE(m.Remove("b@x.mx"));
    ASSERT_NE(m.Find("c@x.mx"), nullptr);
    EXPECT_EQ(m.Find("c@x.mx")->Correo(), "c@x.mx");
    // AddOrSetValue on an existing address replaces the record where it stands. With the first
    // address removed, the replaced record is now at index 0 and the count stays 2.
    m.AddOrSetValue(Correo("a@x.mx", "Otra"));
    EXPECT_EQ(m[0].Nombre(), "Otra");
    EXPECT_EQ(m.Count(), 2);
}

TEST(DatosCorreo, TextsKeepNullEmptyAndEveryCharacter) {
    // Every text of a record, set to each value in turn: what is read back is the same text,
    // null stays null and empty stays empty, and the other texts are untouched.
    const std::vector<std::pair<TCampoCorreo, const char*>> campos = {
        {TCampoCorreo::Titulo, "Lic."},       {TCampoCorreo::RazonComercial, "Comercial"},
        {TCampoCorreo::Giro, "Giro"},         {TCampoCorreo::Correo, "ana@x.mx"},
        {TCampoCorreo::RazonSocial, "Razón"}, {TCampoCorreo::Apellido, "Pérez"},
        {TCampoCorreo::Nombre, "Ana"},        {TCampoCorreo::Puesto, "Compras"}};
    // The values cover null, empty, a surrogate pair, a 200-letter text and 20000 two-byte letters
    // (40000 bytes of UTF-8), so texts of many lengths and byte widths pass through each field.
    const std::vector<QString> valores = {QString(),
                                          QString(""),
                                          "x",
                                          QString::fromUtf8("Ñandú Martínez"),
                                          QString::fromUtf8("日本語の会社"),
                                          QString::fromUtf8("emoji 😀 y más"),
                                          QString(200, QChar('a')),
                                          QString(20000, QChar(0x00E9))};
    // Each field first gets a text of its own, so a set that spilled into another field would show
    // up in the inner check.
    TDatosCorreo d;
    for (const auto& [campo, texto] : campos)
        d.SetTexto(campo, QString::fromUtf8(texto));
    for (const auto& [campo, texto] : campos) {
        for (const QString& v : valores) {
            d.SetTexto(campo, v);
            const QString leido = d.Texto(campo);
            EXPECT_EQ(leido, v) << int(campo);
            // Null and empty must be told apart for every field, not folded together.
            EXPECT_EQ(leido.isNull(), v.isNull()) << int(campo) << " " << v.size();
            EXPECT_EQ(d.EsNulo(campo), v.isNull());
            // For the null text, toUtf8().constData() points to an empty string, so Utf8 is
            // expected to be empty there.
            EXPECT_EQ(d.Utf8(campo), std::string_view(v.toUtf8().constData()));
            for (const auto& [otro, textoOtro] : campos) {
                if (otro != campo) {
                    ASSERT_EQ(d.Texto(otro), QString::fromUtf8(textoOtro)) << int(otro);
                }
            }
        }
        // The field gets its first text back before the next field is tried, which keeps the inner
        // check's expected values true.
        d.SetTexto(campo, QString::fromUtf8(texto));
    }
    // A text set from the record's own text, many times over.
    for (int i = 0; i < 100; ++i)
        d.SetNombre(d.Nombre() + QString::number(i % 10));
    // Each pass adds one digit, so three letters plus 100 digits make 103. The digits run 0 to 9
    // over and over, which is why the name now starts with the first letters plus 0123.
    EXPECT_EQ(d.Nombre().size(), 103);
    EXPECT_TRUE(d.Nombre().startsWith("Ana0123"));
    // The getters of a new record give null texts; SetCorreo lowers the address.
    const TDatosCorreo vacio;
    // A record that was never set gives null texts, unlike a record filled by AlmacenCorreos,
    // which gives empty ones.
    EXPECT_TRUE(vacio.Nombre().isNull());
    EXPECT_TRUE(vacio.Correo().isNull());
    TDatosCorreo e;
    e.SetCorreo(QString::fromUtf8("JOSÉ.Núñez@Ejemplo.MX"));
    // Lowering covers non-ASCII capitals too.
    EXPECT_EQ(e.Correo(), QString::fromUtf8("josé.núñez@ejemplo.mx"));
    // Bytes of a grid cell: as QString::fromUtf8 reads them; no bytes are the null text.
    const std::vector<std::pair<std::string_view, QString>> celdas = {
        {"Aceros", "Aceros"},
        {"Se\xC3\xB1"
         "ales",
         QString::fromUtf8("Señales")},
        {"Se\xF1"
         "ales",
         QString::fromUtf8("Se\xEF\xBF\xBD"
                           "ales")},
        {std::string_view(), QString()}};
    // SetTextoUtf8 decodes as QString::fromUtf8 does: a byte that is not UTF-8 becomes the
    // replacement character, and a view with no data gives the null text, not the empty one.
    for (const auto& [bytes, texto] : celdas) {
        e.SetTextoUtf8(TCampoCorreo::RazonSocial, bytes);
        EXPECT_EQ(e.RazonSocial(), texto);
        EXPECT_EQ(e.RazonSocial().isNull(), texto.isNull());
        EXPECT_EQ(e.Utf8(TCampoCorreo::RazonSocial), std::string_view(texto.toUtf8().constData()));
    }
    // Null and empty texts are the same data.
    TDatosCorreo f = e;
    // e's name was never set, so it is null. Giving the copy an empty name still compares equal
    // under MismosDatos, while a real letter does not.
    f.SetNombre("");
    EXPECT_TRUE(e.MismosDatos(f));
    f.SetNombre(QString::fromUtf8("Ñ"));
    EXPECT_FALSE(e.MismosDatos(f));
}

// Copy, assignment, self-assignment and move must each leave records that change alone; a later
// change to b must not reach a, which got b's texts through c.
TEST(DatosCorreo, CopiesAreIndependent) {
    TDatosCorreo a = Correo("ana@x.mx", QString::fromUtf8("Ána"));
    a.Setrowid(7);
    a.SetStatus(TCorreoStatus::csError);
    a.SetTipoMail(TTipoDireccion::tdCCO);
    TDatosCorreo b = a;
    b.SetNombre("Beatriz");
    EXPECT_EQ(a.Nombre(), QString::fromUtf8("Ána"));
    EXPECT_EQ(b.Nombre(), "Beatriz");
    EXPECT_EQ(b.Apellido(), QString::fromUtf8("Pérez"));
    EXPECT_EQ(b.rowid(), 7);
    EXPECT_EQ(b.Status(), int32_t(TCorreoStatus::csError));
    EXPECT_EQ(b.TipoMail(), TTipoDireccion::tdCCO);
    TDatosCorreo c;
    c = b;
    c = c; // assigned to itself
    a = std::move(c);
    EXPECT_EQ(a.Nombre(), "Beatriz");
    b.SetGiro("Otro giro");
    EXPECT_EQ(a.Giro(), "Metalurgia");
    // Asignar takes the texts, not the rowid, the status, the kind or the flag.
    TDatosCorreo d;
    // Asignar copies the eight texts only, so d keeps rowid 0, status 0 and its own change flag
    // set to true.
    d.SetCambiadoPorUsuario(true);
    d.Asignar(b);
    EXPECT_TRUE(d.MismosDatos(b));
    EXPECT_EQ(d.rowid(), 0);
    EXPECT_EQ(d.Status(), 0);
    EXPECT_TRUE(d.CambiadoPorUsuario());
    TDatosCorreo sinNombre;
    sinNombre.SetCorreo("x@y.mx");
    // A null text in the source is copied as null, not skipped, so d loses the name it took from
    // b.
    d.Asignar(sinNombre);
    EXPECT_TRUE(d.Nombre().isNull());
    EXPECT_EQ(d.Correo(), "x@y.mx");
}

TEST(AlmacenCorreos, FillsRecordsFromStoredBytes) {
    // Texts in TCampoCorreo order: title, trade name, line of business, address, company,
    // surname, name, position.
    struct Caso {
        // One byte view per text, kCamposCorreo of them, in TCampoCorreo order.
        std::array<std::string_view, kCamposCorreo> bytes;
        QString correo;
        QString nombre;
        QString razonSocial;
    };
    const std::vector<Caso> casos = {
        {{"Ing.", "Comercial", "Giro", "ana@x.mx", "Empresa", "Pérez", "Ana", "Compras"},
         "ana@x.mx",
         "Ana",
         "Empresa"},
        // Upper case and non-ASCII addresses are kept lowered.
        {{"", "", "", "BETO@X.MX", "", "", "Beto", ""}, "beto@x.mx", "Beto", ""},
        {{"", "", "", "JOSÉ@EJEMPLO.MX", "", "", "", ""},
         QString::fromUtf8("josé@ejemplo.mx"),
         "",
         ""},
        // Bytes that are not UTF-8 are read as Windows-1252.
        {{"", "", "", "n@x.mx",
          "Compa\xF1\xED"
          "a \x80",
          "",
          "Nu\xF1"
          "ez",
          ""},
         "n@x.mx",
         QString::fromUtf8("Nuñez"),
         QString::fromUtf8("Compañía €")},
        // A NULL column (an empty view) reads as an empty text, never as a null one.
        {{std::string_view(), std::string_view(), std::string_view(), "z@x.mx", std::string_view(),
          std::string_view(), std::string_view(), std::string_view()},
         "z@x.mx",
         "",
         ""},
    };
    // One filler serves every case, so nothing it keeps between calls may leak from one record
    // into the next.
    TAlmacenCorreos almacen;
    std::vector<TDatosCorreo> leidos;
    for (const Caso& caso : casos) {
        TDatosCorreo d;
        almacen.Llenar(d, caso.bytes);
        leidos.push_back(d);
    }
    for (size_t i = 0; i < casos.size(); ++i) {
        const TDatosCorreo& d = leidos[i];
        EXPECT_EQ(d.Correo(), casos[i].correo) << i;
        EXPECT_EQ(d.Nombre(), casos[i].nombre) << i;
        EXPECT_EQ(d.RazonSocial(), casos[i].razonSocial) << i;
        // After Llenar no text is null, whatever the bytes were.
        for (int c = 0; c < kCamposCorreo; ++c)
            EXPECT_FALSE(d.Texto(TCampoCorreo(c)).isNull()) << i << " " << c;
    }
    EXPECT_EQ(leidos[0].Apellido(), QString::fromUtf8("Pérez"));
    EXPECT_EQ(leidos[0].Puesto(), "Compras");
    EXPECT_EQ(leidos[0].Titulo(), "Ing.");
    EXPECT_EQ(leidos[0].Giro(), "Giro");
    EXPECT_EQ(leidos[0].RazonComercial(), "Comercial");
}

// The filler is destroyed at the end of the first block while the 20000 records it filled live on
// in v, so each record must keep what it read. The company text is shared by six records in a row
// (i / 6).
TEST(AlmacenCorreos, RecordsOutliveTheFillerAndChangeAlone) {
    // Enough records for several blocks, with texts repeated from one record to the next.
    std::vector<TDatosCorreo> v;
    std::vector<std::string> correos, empresas;
    {
        TAlmacenCorreos almacen;
        TDatosCorreo d;
        for (int i = 0; i < 20000; ++i) {
            correos.push_back("persona" + std::to_string(i) + "@empresa" + std::to_string(i / 6) +
                              ".com.mx");
            empresas.push_back("Empresa número " + std::to_string(i / 6) + ", S.A. de C.V.");
            almacen.Llenar(d, {"Lic.", "Comercial", "Autopartes", correos.back(), empresas.back(),
                               "Apellido", "Nombre " + std::to_string(i), "Gerente"});
            v.push_back(d);
        }
    }
    // Texts larger than a block, repeated from one record to the next.
    {
        TAlmacenCorreos almacen;
        // Texts of 100000 and 70000 bytes, each larger than a block, reused across fields and
        // across records.
        const std::string grande(100000, 'g'), otro(70000, 'o');
        TDatosCorreo a, b, c;
        almacen.Llenar(a, {"", "", grande, "a@x.mx", "", "", "", ""});
        almacen.Llenar(b, {otro, otro, grande, "b@x.mx", grande, otro, "", ""});
        almacen.Llenar(c, {otro, otro, grande, "c@x.mx", grande, otro, otro, grande});
        EXPECT_EQ(a.Utf8(TCampoCorreo::Giro), grande);
        EXPECT_EQ(b.Utf8(TCampoCorreo::Titulo), otro);
        EXPECT_EQ(b.Utf8(TCampoCorreo::RazonSocial), grande);
        EXPECT_EQ(c.Utf8(TCampoCorreo::Puesto), grande);
        EXPECT_EQ(c.Utf8(TCampoCorreo::Nombre), otro);
        EXPECT_EQ(c.Correo(), "c@x.mx");
    }
    // Read only after both fillers are gone.
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_EQ(v[i].Utf8(TCampoCorreo::Correo), correos[i]) << i;
        ASSERT_EQ(v[i].Utf8(TCampoCorreo::RazonSocial), empresas[i]) << i;
        ASSERT_EQ(v[i].Nombre(), QString("Nombre %1").arg(i)) << i;
        ASSERT_EQ(v[i].Giro(), "Autopartes") << i;
    }
    // A change of one text of one record leaves the records that shared it alone.
    v[6].SetRazonSocial("Otra");
    // Records 6, 7 and 8 all hold company 1, since 6/6, 7/6 and 8/6 are all 1; the change to
    // record 6 must not reach the other two.
    v[7].SetGiro(QString::fromUtf8("Metalurgía"));
    EXPECT_EQ(v[6].RazonSocial(), "Otra");
    EXPECT_EQ(v[7].RazonSocial(), QString::fromUtf8("Empresa número 1, S.A. de C.V."));
    EXPECT_EQ(v[8].RazonSocial(), QString::fromUtf8("Empresa número 1, S.A. de C.V."));
    EXPECT_EQ(v[6].Giro(), "Autopartes");
    EXPECT_EQ(v[7].Giro(), QString::fromUtf8("Metalurgía"));
    EXPECT_EQ(v[7].Nombre(), "Nombre 7");
    // Letting go of most records keeps the rest readable.
    v.erase(v.begin() + 10, v.end() - 10);
    // The erase keeps records 0 to 9 and the last ten, so v[9] is record 9 and the last one is
    // record 19999.
    EXPECT_EQ(v.back().Utf8(TCampoCorreo::Correo), correos.back());
    EXPECT_EQ(v[9].Nombre(), "Nombre 9");
}

// ---------------------------------------------------------------------------------------------
// The campaign object

TEST(MapaCorreos, RemovalsKeepOrderLookupsAndCopies) {
    // Removals between lookups, edits, additions and copies: what stays is always in the order
    // added, and every address is found at its record.
    TMapaCorreos m(TTipoDireccion::tdPara);
    // Twenty addresses; esperado tracks the order the list must keep.
    QStringList esperado;
    for (int i = 0; i < 20; ++i) {
        m.Add(Correo(QString("p%1@x.mx").arg(i)));
        esperado << QString("p%1@x.mx").arg(i);
    }
    // A copy taken before any change; it is checked at the end to be untouched.
    const TMapaCorreos antes = m;
    // Removes i = 0, 3, ..., 18 with upper-case keys: seven addresses, leaving 13. After each
    // removal, the next address must still be found at its record.
    for (int i = 0; i < 20; i += 3) {
        ASSERT_TRUE(m.Remove(QString("P%1@X.MX").arg(i)));
        esperado.removeOne(QString("p%1@x.mx").arg(i));
        EXPECT_FALSE(m.ContainsKey(QString("p%1@x.mx").arg(i)));
        ASSERT_NE(m.Find(QString("p%1@x.mx").arg(i + 1)), nullptr);
        EXPECT_EQ(m.Find(QString("p%1@x.mx").arg(i + 1))->Correo(), QString("p%1@x.mx").arg(i + 1));
        EXPECT_EQ(m.Count(), esperado.size());
    }
    // Already removed, so the result is false.
    EXPECT_FALSE(m.Remove("p0@x.mx"));
    m.AddOrSetValue(Correo("p4@x.mx", "Editada")); // keeps its place
    m.Add(Correo("p3@x.mx", "Otra vez"));          // a removed address comes back at the end
    esperado << "p3@x.mx";
    // p5 was never removed (5 is not a multiple of 3), so adding it again raises.
    EXPECT_THROW(m.Add(Correo("p5@x.mx")), ECorreoDuplicado);
    QStringList leidos;
    for (const TDatosCorreo& d : m)
        leidos << d.Correo();
    EXPECT_EQ(leidos, esperado);
    // Find must return the address of the element at the same index, so lookups and positions
    // still agree after removals.
    for (int i = 0; i < m.Count(); ++i)
        EXPECT_EQ(m.Find(m[i].Correo()), &m[i]) << i;
    EXPECT_EQ(m[int(esperado.indexOf("p4@x.mx"))].Nombre(), "Editada");
    EXPECT_EQ(m.Find("p3@x.mx")->Nombre(), "Otra vez");
    // More removals after the list was read, down to none.
    for (const QString& correo : esperado)
        EXPECT_TRUE(m.Remove(correo));
    // Every one of the 14 left (13 plus p3 added back) has been removed, so begin equals end.
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.begin(), m.end());
    // The copy taken first is untouched.
    ASSERT_EQ(antes.Count(), 20);
    EXPECT_EQ(antes[19].Correo(), "p19@x.mx");
    EXPECT_TRUE(antes.ContainsKey("p0@x.mx"));
}

TEST(MapaCorreos, LookupsHoldThroughGrowthAndChurn) {
    // Enough records for the index to grow several times while removals leave slots behind.
    TMapaCorreos m(TTipoDireccion::tdCCO);
    // The expected order is the odd addresses below 3000, then 3000 to 5999, then the even ones
    // below 1000 that were added back: 1500 + 3000 + 500 = 5000 records.
    std::vector<QString> vivos;
    // Seven domains spread the keys over different texts.
    auto correo = [](int i) { return QString("c%1@dominio%2.mx").arg(i).arg(i % 7); };
    for (int i = 0; i < 3000; ++i)
        m.Add(Correo(correo(i)));
    for (int i = 0; i < 3000; i += 2)
        ASSERT_TRUE(m.Remove(correo(i)));
    for (int i = 3000; i < 6000; ++i)
        m.Add(Correo(correo(i)));
    // Addresses added back go to the end, and no stale index entry may be used for them.
    for (int i = 0; i < 1000; i += 2)
        m.Add(Correo(correo(i), "De vuelta"));
    for (int i = 1; i < 3000; i += 2)
        vivos.push_back(correo(i));
    for (int i = 3000; i < 6000; ++i)
        vivos.push_back(correo(i));
    for (int i = 0; i < 1000; i += 2)
        vivos.push_back(correo(i));
    ASSERT_EQ(m.Count(), int(vivos.size()));
    for (int i = 0; i < m.Count(); ++i) {
        ASSERT_EQ(m[i].Correo(), vivos[size_t(i)]) << i;
        ASSERT_EQ(m.Find(vivos[size_t(i)]), &m[i]) << i;
    }
    // The even addresses from 1000 up stay removed.
    for (int i = 1000; i < 3000; i += 2)
        EXPECT_FALSE(m.ContainsKey(correo(i))) << i;
    EXPECT_EQ(m.Find(correo(998))->Nombre(), "De vuelta");
}

TEST_F(CampaignsTest, ManyRecipientsRemovedBeforeASaveAreDeleted) {
    // Fifty extras join the two To recipients, making 52 To rows. Removing the 25 even extras and
    // the first To recipient leaves 26.
    auto g = Guardada();
    for (int i = 0; i < 50; ++i)
        g->Recipients().Add(Correo(QString("extra%1@x.mx").arg(i)));
    ASSERT_TRUE(g->Guardar()) << g->UltimoError().toStdString();
    const QString nombre = g->NombreCampaign();
    g->Cerrar();
    TCampaign c(&dueno, nombre);
    c.Cargar();
    for (int i = 0; i < 50; i += 2)
        ASSERT_TRUE(c.Recipients().Remove(QString("extra%1@x.mx").arg(i)));
    c.Recipients().Remove("ana@aceros.mx");
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    const QString f = c.ArchivoCampaign();
    // 26 To rows, while CC and BCC keep one each: 28 rows in all.
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Tipo_Mail = 0").toInt(), 26);
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Correo = 'extra2@x.mx'").toInt(), 0);
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Correo = 'extra3@x.mx'").toInt(), 1);
    // Every record still knows its row: the next save writes nothing twice.
    c.Recipients().Remove("extra3@x.mx");
    // After one more removal there are 25 To rows plus two others, 27 in all, so no record was
    // inserted a second time.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 27);
    TCampaign l(&dueno, nombre);
    l.Cargar();
    EXPECT_EQ(l.Recipients().Count(), 25);
    // The first To recipient was removed, so the list now opens with the second.
    EXPECT_EQ(l.Recipients()[0].Correo(), "beto@aceros.mx");
}

TEST_F(CampaignsTest, NameAndSubjectOfANewCampaign) {
    // Before Nueva, the name passed in also serves as the subject.
    TCampaign c(&dueno, "Promoción");
    EXPECT_EQ(c.Asunto(), "Promoción");
    EXPECT_TRUE(c.EsNueva());
    // Nueva resets the name to the placeholder, clears the subject and sets the base.
    c.Nueva("Clientes.sdb");
    EXPECT_EQ(c.NombreCampaign(), QString::fromUtf8(rsNuevaCampaign));
    EXPECT_TRUE(c.Asunto().isEmpty());
    EXPECT_EQ(c.Base(), "Clientes.sdb");
    c.SetAsunto("Oferta");
    c.SetNombreCampaign("Otro nombre");
    EXPECT_EQ(c.Asunto(), "Oferta");
    // The campaign file follows the name, while the body file follows the UID text, so a new name
    // does not change the body file's name.
    EXPECT_EQ(c.ArchivoCampaign(), Carpeta() + "Otro nombre.cam");
    EXPECT_EQ(c.ArchivoCuerpo(), Carpeta() + c.UIDTexto() + ".html");
    EXPECT_EQ(c.UIDTexto(), c.UIDTexto().toUpper());
}

// Checks the stored form of each campaign column, and that a new recipient's sender columns are
// NULL.
TEST_F(CampaignsTest, FirstSaveWritesTheStoredForms) {
    TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
    c.Nueva("Clientes.sdb");
    c.SetAsunto("Oferta");
    c.SetBody({"<p>", "Hola</p>"});
    // The three personas are stored as one integer, 37 in the check below.
    c.SetPersonas(TPersonas{ePersona1, ePersona3, ePersona6});
    c.Attachments() << "/home/u/precios.pdf"
                    << "/home/u/Mis documentos/catalogo.pdf";
    c.Recipients().Add(Correo("ana@aceros.mx"));
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    // A successful save ends the new state.
    EXPECT_FALSE(c.EsNueva());

    const QString f = c.ArchivoCampaign();
    EXPECT_EQ(f, Carpeta() + QString::fromUtf8(rsNuevaCampaign) + ".cam");
    EXPECT_EQ(Valor(f, "select count(*) from Campaigns").toInt(), 1);
    EXPECT_EQ(Valor(f, "select Status from Campaigns").toInt(), 0);
    EXPECT_EQ(Valor(f, "select Fecha_Enviado from Campaigns").toString(),
              "1899-12-30 00:00:00.000");
    EXPECT_EQ(Valor(f, "select UID from Campaigns").toString(), c.UIDTexto());
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                    .match(Valor(f, "select Fecha from Campaigns").toString())
                    .hasMatch());
    EXPECT_EQ(Valor(f, "select Ejecutivos from Campaigns").toInt(), 37);
    // The path with a blank is quoted; the other is not.
    EXPECT_EQ(Valor(f, "select Adjuntos from Campaigns").toString(),
              "/home/u/precios.pdf,\"/home/u/Mis documentos/catalogo.pdf\"");
    // Each body line ends in CR LF, the last one included.
    EXPECT_EQ(Valor(f, "select Cuerpo from Campaigns").toString(), "<p>\r\nHola</p>\r\n");
    // ReplyTo was never set and is stored as an empty text, not NULL.
    EXPECT_EQ(Valor(f, "select ReplyTo from Campaigns").toString(), "");
    EXPECT_EQ(Valor(f, "select Base from Campaigns").toString(), "Clientes.sdb");
    EXPECT_EQ(Valor(f, "select Nombre_Campaign from Campaigns").toString(),
              QString::fromUtf8(rsNuevaCampaign));
    // Kind and status go in as integers, not texts, so SQL comparisons with numbers match them.
    EXPECT_EQ(Valor(f, "select typeof(Tipo_Mail) || typeof(Status) from Correos").toString(),
              "integerinteger");
    EXPECT_EQ(Valor(f, "select count(*) from Correos where FechaEnvio is null and Error is null "
                       "and TipoError is null and Enviado_Desde is null and Mensaje is null")
                  .toInt(),
              1);

    TCampaign leida(&dueno, c.NombreCampaign());
    leida.Cargar();
    EXPECT_EQ(leida.Attachments(), c.Attachments());
    EXPECT_EQ(leida.Personas(), c.Personas());
    EXPECT_EQ(leida.Body(), c.Body());
    EXPECT_EQ(leida.UID(), c.UID());
    // Compared with the value passed through the text form, since only that form is in the file.
    EXPECT_EQ(leida.Fecha(), TextoAFechaHora(FechaHoraATexto(c.Fecha())));
    EXPECT_TRUE(EsFechaHoraCero(leida.FechaEnviado()));
}

TEST_F(CampaignsTest, RecipientsOfTheThreeKindsRoundTrip) {
    auto c = Guardada();
    {
        // The block closes the sender's connection before the campaign is closed and loaded again.
        TEnviadorDoble enviador(c->ArchivoCampaign());
        // Kind 0 is the To list and kind 2 the BCC list, as the loaded kinds below show.
        enviador.MarcarEnviado("beto@aceros.mx", 0, "2024-03-05 14:30:07.250");
        enviador.MarcarError("dora@papel.mx", 2, "2024-03-05 14:31:00.000", "550", 5, "Rechazado");
    }
    c->Cerrar();
    TCampaign l(&dueno, c->NombreCampaign());
    l.Cargar();
    ASSERT_EQ(l.Recipients().Count(), 2);
    ASSERT_EQ(l.CCList().Count(), 1);
    ASSERT_EQ(l.BCCList().Count(), 1);
    const TDatosCorreo* beto = l.Recipients().Find("beto@aceros.mx");
    ASSERT_NE(beto, nullptr);
    EXPECT_EQ(beto->Status(), 1);
    EXPECT_EQ(beto->Nombre(), "Beto");
    EXPECT_EQ(beto->RazonSocial(), "Aceros del Norte");
    EXPECT_EQ(beto->RazonComercial(), "Aceros del Norte (comercial)");
    EXPECT_EQ(beto->TipoMail(), TTipoDireccion::tdPara);
    // Loaded records carry the rowid of the row they came from.
    EXPECT_NE(beto->rowid(), 0);
    const TDatosCorreo& carla = l.CCList()[0];
    EXPECT_EQ(carla.Correo(), "carla@vidrios.mx");
    EXPECT_EQ(carla.RazonSocial(), "Vidrios SA");
    EXPECT_EQ(carla.TipoMail(), TTipoDireccion::tdCC);
    EXPECT_EQ(carla.Giro(), "Metalurgia");
    EXPECT_EQ(carla.Titulo(), "Lic.");
    EXPECT_EQ(carla.Puesto(), "Compras");
    EXPECT_EQ(carla.Apellido(), "Pérez");
    EXPECT_EQ(l.BCCList()[0].Status(), 2);
    EXPECT_EQ(l.BCCList()[0].TipoMail(), TTipoDireccion::tdCCO);
    // An empty attachment list is stored as the empty text and loads as no attachment.
    EXPECT_EQ(Valor(l.ArchivoCampaign(), "select Adjuntos from Campaigns").toString(), "");
    EXPECT_TRUE(l.Attachments().isEmpty());
    EXPECT_EQ(l.Asunto(), "Oferta de marzo");
    EXPECT_EQ(l.Base(), "Clientes.sdb");
}

TEST_F(CampaignsTest, TextsOfEveryKindRoundTripAndOneEditWritesOneRow) {
    // Non-ASCII texts, a record with unset texts, and rows the sender or an older program wrote
    // with NULL texts, an upper-case address and bytes that are not UTF-8.
    TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
    c.Nueva(dueno.NombreBase());
    c.SetAsunto("Textos");
    c.Recipients().Add(Correo("ana@aceros.mx", QString::fromUtf8("Ána María"),
                              QString::fromUtf8("Señales y Diseño 日本")));
    TDatosCorreo soloCorreo;
    soloCorreo.SetCorreo("solo@x.mx");
    c.CCList().Add(soloCorreo);
    for (int i = 0; i < 3000; ++i)
        c.BCCList().Add(Correo(QString("b%1@x.mx").arg(i), QString::fromUtf8("Nómbre %1").arg(i),
                               QString("Empresa %1").arg(i / 6)));
    // 3000 BCC records, six to each company name, so many rows share texts.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    const QString f = c.ArchivoCampaign();
    // Unset texts are stored as empty texts, never as NULL.
    EXPECT_EQ(Valor(f, "select typeof(Nombre) || '|' || Nombre || '|' || typeof(Giro) from "
                       "Correos where Correo = 'solo@x.mx'")
                  .toString(),
              "text||text");
    // Non-ASCII text is stored as UTF-8 and read back unchanged.
    EXPECT_EQ(
        Valor(f, "select Razon_Social from Correos where Correo = 'ana@aceros.mx'").toString(),
        QString::fromUtf8("Señales y Diseño 日本"));
    c.Cerrar();
    {
        // Another connection adds one CC row with every text NULL, and one To row with an
        // upper-case address and text bytes that are not valid UTF-8.
        TEnviadorDoble otro(f);
        otro.Ejecutar(
            "insert into Correos (Tipo_Mail, Correo, Status) values (1, 'nulos@x.mx', 0)");
        otro.Ejecutar(
            "insert into Correos (Tipo_Mail, Correo, Nombre, Razon_Social, Status) values "
            "(0, 'MAYUS@X.MX', cast(X'4E75F1657A' as text), "
            "cast(X'436F6D7061F1ED6120B0' as text), 0)");
    }
    TCampaign l(&dueno, c.NombreCampaign());
    l.Cargar();
    // Two To rows now: the saved one plus the one inserted above.
    ASSERT_EQ(l.Recipients().Count(), 2);
    ASSERT_EQ(l.CCList().Count(), 2);
    ASSERT_EQ(l.BCCList().Count(), 3000);
    const TDatosCorreo* ana = l.Recipients().Find("ana@aceros.mx");
    ASSERT_NE(ana, nullptr);
    EXPECT_EQ(ana->Nombre(), QString::fromUtf8("Ána María"));
    EXPECT_EQ(ana->RazonSocial(), QString::fromUtf8("Señales y Diseño 日本"));
    EXPECT_EQ(ana->Apellido(), QString::fromUtf8("Pérez"));
    const TDatosCorreo* mayus = l.Recipients().Find("mayus@x.mx");
    ASSERT_NE(mayus, nullptr);
    // The upper-case address in the file is lowered when loaded.
    EXPECT_EQ(mayus->Correo(), "mayus@x.mx");
    EXPECT_EQ(mayus->Nombre(), QString::fromUtf8("Nuñez"));
    // The bytes that are not UTF-8 are read as Windows-1252, the way the AlmacenCorreos test
    // expects.
    EXPECT_EQ(mayus->RazonSocial(), QString::fromUtf8("Compañía °"));
    // Both the record saved with unset texts and the row with NULL texts load as empty texts, not
    // null ones.
    for (const char* correo : {"solo@x.mx", "nulos@x.mx"}) {
        const TDatosCorreo* d = l.CCList().Find(correo);
        ASSERT_NE(d, nullptr) << correo;
        EXPECT_FALSE(d->Nombre().isNull()) << correo;
        EXPECT_TRUE(d->Nombre().isEmpty()) << correo;
        EXPECT_TRUE(d->Giro().isEmpty()) << correo;
    }
    for (int i = 0; i < 3000; i += 250) {
        const TDatosCorreo& d = l.BCCList()[i];
        EXPECT_EQ(d.Correo(), QString("b%1@x.mx").arg(i));
        EXPECT_EQ(d.Nombre(), QString::fromUtf8("Nómbre %1").arg(i));
        EXPECT_EQ(d.RazonSocial(), QString("Empresa %1").arg(i / 6));
    }

    // A copy of a loaded list is its own: changing it leaves the campaign's list alone.
    TMapaCorreos copia = l.BCCList();
    // The copy gets its own records and index. Removals, edits and additions in it leave the
    // campaign's list at 3000, and lookups in each list return elements of that list.
    copia.Remove("b0@x.mx");
    TDatosCorreo otra = copia[0];
    otra.SetRazonSocial("Cambiada");
    copia.AddOrSetValue(otra);
    copia.Add(Correo("nuevo@x.mx"));
    EXPECT_EQ(l.BCCList().Count(), 3000);
    EXPECT_EQ(l.BCCList()[1].RazonSocial(), "Empresa 0");
    EXPECT_EQ(copia.Find("b1@x.mx")->RazonSocial(), "Cambiada");
    EXPECT_TRUE(l.BCCList().ContainsKey("b0@x.mx"));
    EXPECT_FALSE(l.BCCList().ContainsKey("nuevo@x.mx"));
    EXPECT_FALSE(copia.ContainsKey("b0@x.mx"));
    EXPECT_EQ(copia.Find("nuevo@x.mx"), &copia[copia.Count() - 1]);
    EXPECT_EQ(l.BCCList().Find("b2999@x.mx"), &l.BCCList()[2999]);

    // One field of one recipient that shares its company with five others: only its row
    // changes in the file, and nothing at all changes for the rows read with NULL texts or
    // with bytes that are not UTF-8.
    const QString antes = Volcado(f);
    // b7 shares its company with b6 and b8, since 6/6, 7/6 and 8/6 are all 1.
    TDatosCorreo b7 = *l.BCCList().Find("b7@x.mx");
    b7.SetRazonSocial(QString::fromUtf8("Nueva Razón"));
    l.BCCList().AddOrSetValue(b7);
    ASSERT_TRUE(l.Guardar()) << l.UltimoError().toStdString();
    const QString despues = Volcado(f);
    // Both dumps list rows by rowid, so line i is the same row before and after.
    const QStringList a = antes.split('\n'), b = despues.split('\n');
    ASSERT_EQ(a.size(), b.size());
    QStringList distintas;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            distintas << b[i];
    // Only b7's row may differ; on failure the whole dump is printed.
    ASSERT_EQ(distintas.size(), 1) << despues.toStdString();
    EXPECT_TRUE(distintas[0].contains(QString::fromUtf8("|Nueva Razón|")));
    EXPECT_TRUE(distintas[0].contains("|b7@x.mx|"));
    // The row written with NULL texts keeps them; the empty texts made on loading are not written
    // back.
    EXPECT_EQ(Valor(f, "select typeof(Nombre) from Correos where Correo = 'nulos@x.mx'").toString(),
              "null");
    // The bytes that are not UTF-8 stay as they were, because the save did not rewrite that row.
    EXPECT_EQ(Valor(f, "select hex(Nombre) from Correos where Correo = 'MAYUS@X.MX'").toString(),
              "4E75F1657A");
    EXPECT_EQ(l.BCCList().Find("b6@x.mx")->RazonSocial(), "Empresa 1");
    EXPECT_EQ(l.BCCList().Find("b8@x.mx")->RazonSocial(), "Empresa 1");

    // Removing most of the recipients of a loaded list, then saving and loading again.
    for (int i = 0; i < 3000; ++i) {
        // Keeps every hundredth record: 0, 100, ..., 2900, thirty in all.
        if (i % 100 != 0) {
            ASSERT_TRUE(l.BCCList().Remove(QString("B%1@X.MX").arg(i)));
        }
    }
    ASSERT_TRUE(l.Guardar()) << l.UltimoError().toStdString();
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Tipo_Mail = 2").toInt(), 30);
    l.Cerrar();
    TCampaign r(&dueno, c.NombreCampaign());
    r.Cargar();
    ASSERT_EQ(r.BCCList().Count(), 30);
    // The last one left is 2900, the 29th multiple of 100 after 0.
    EXPECT_EQ(r.BCCList()[29].Correo(), "b2900@x.mx");
    EXPECT_EQ(r.BCCList()[29].Nombre(), QString::fromUtf8("Nómbre 2900"));
}

TEST_F(CampaignsTest, UnknownKindsAreSkippedAndRepeatedAddressesRaise) {
    // The usual campaign of four recipients.
    auto c = Guardada();
    const QString f = c->ArchivoCampaign();
    c->Cerrar();
    {
        TEnviadorDoble otro(f);
        // Kind 5 belongs to none of the three lists.
        otro.Ejecutar("insert into Correos (Tipo_Mail, Correo, Status) values (5, 'x@y.mx', 0)");
        otro.Ejecutar("update Campaigns set Ejecutivos = 255");
    }
    TCampaign l(&dueno, c->NombreCampaign());
    l.Cargar();
    // The unknown kind is skipped on load, leaving the four known rows.
    EXPECT_EQ(l.Recipients().Count() + l.CCList().Count() + l.BCCList().Count(), 4);
    // 255 in the file loads as 63, the low six bits of 255.
    EXPECT_EQ(l.Personas().bits(), 63);
    l.Cerrar();

    {
        TEnviadorDoble otro(f);
        // A To row that repeats an existing address in other case. Its higher rowid puts it after
        // the two To rows already there.
        otro.Ejecutar(
            "insert into Correos (Tipo_Mail, Correo, Status) values (0, 'ANA@aceros.mx', 0)");
    }
    TCampaign d(&dueno, c->NombreCampaign());
    // The load stops at the repeat with ECorreoDuplicado.
    EXPECT_THROW(d.Cargar(), ECorreoDuplicado);
    EXPECT_EQ(d.Recipients().Count(), 2); // the rows read before the repeated one stay
    // Saving what was only partly read would delete the rest: it is refused.
    const QString antes = Volcado(f);
    // The file dump must match before and after, and the reason is reported in UltimoError.
    EXPECT_FALSE(d.Guardar());
    EXPECT_FALSE(d.UltimoError().isEmpty());
    EXPECT_EQ(Volcado(f), antes);
}

TEST_F(CampaignsTest, EmptyCampaignTableGetsItsRowAppended) {
    // A file made by the creation script alone.
    TdmCampaigns dm(dueno.Entorno());
    const QString f = Carpeta() + "Vacia.cam";
    // CrearCampaign runs only the creation script, so the Campaigns table has no row.
    ASSERT_TRUE(dm.CrearCampaign("Vacia", f));
    dm.CerrarCampaign();
    TCampaign c(&dueno, "Vacia");
    // Not new, because a file of that name exists.
    EXPECT_FALSE(c.EsNueva());
    // There is no campaign row to read, so the load throws.
    EXPECT_THROW(c.Cargar(), ECampaignError);
    c.Cerrar();
    c.SetAsunto("Asunto");
    c.Recipients().Add(Correo("ana@aceros.mx"));
    // The save appends the missing campaign row, with status 0.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    EXPECT_EQ(Valor(f, "select count(*) from Campaigns").toInt(), 1);
    EXPECT_EQ(Valor(f, "select Asunto from Campaigns").toString(), "Asunto");
    EXPECT_EQ(Valor(f, "select Status from Campaigns").toInt(), 0);
    c.Cerrar();
    // A second row is ignored.
    {
        TEnviadorDoble otro(f);
        // A second campaign row, whose UID is not a GUID and whose status is 3.
        otro.Ejecutar(
            "insert into Campaigns (UID, Asunto, Status) values ('no es un guid', 'Otra', 3)");
    }
    TCampaign l(&dueno, "Vacia");
    // Loading takes the first row only: no GUID error is raised, and the subject and status come
    // from that row.
    l.Cargar();
    EXPECT_EQ(l.Asunto(), "Asunto");
    EXPECT_EQ(l.Status(), TCampaignStatus::csPendiente);
}

// ---------------------------------------------------------------------------------------------
// Saving while the sender program works on the same file

TEST_F(CampaignsTest, SaveKeepsWhatTheSenderWroteMeanwhile) {
    auto g = Guardada();
    const QString nombre = g->NombreCampaign();
    g->Cerrar();
    // The sender's connection below stays open for the rest of the test. Each of its statements
    // commits on its own, so no lock is held between them.
    TCampaign c(&dueno, nombre);
    c.Cargar(); // the editor opens the campaign...
    TEnviadorDoble enviador(c.ArchivoCampaign());
    // ...and while it is open the sender sends two mails and starts the campaign.
    ASSERT_EQ(enviador.MarcarEnviado("ana@aceros.mx", 0, "2024-03-05 14:30:07.250"), 1);
    // Each call reports one row changed, which shows the row was matched by address and kind.
    ASSERT_EQ(enviador.MarcarError("carla@vidrios.mx", 1, "2024-03-05 14:30:09.000", "Buzón lleno",
                                   4, "452 buzón lleno"),
              1);
    ASSERT_EQ(enviador.MarcarEnviado("dora@papel.mx", 2, "2024-03-05 14:30:10.000"), 1);
    // Status 1 for the campaign row: sending has begun.
    ASSERT_EQ(enviador.StatusCampaign(1, "1899-12-30 00:00:00.000"), 1);

    // The user edits Beto's trade name, edits Dora in the address dialog (to be sent again),
    // removes nobody but adds Eva, and saves.
    TDatosCorreo beto = *c.Recipients().Find("beto@aceros.mx");
    // A plain edit without the change flag, so the sender's status on that row is kept.
    beto.SetRazonComercial("Aceros Nuevos");
    c.Recipients().AddOrSetValue(beto);
    TDatosCorreo dora = *c.BCCList().Find("dora@papel.mx");
    dora.SetPuesto("Dirección");
    dora.SetStatus(TCorreoStatus::csPorEnviar);
    // The change flag makes the save write the whole record, including its status and the sender's
    // columns.
    dora.SetCambiadoPorUsuario(true);
    c.BCCList().AddOrSetValue(dora);
    // A new address gets a new row with status 0.
    c.Recipients().Add(Correo("eva@aceros.mx", "Eva"));
    c.SetAsunto("Oferta de marzo (corregida)");
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();

    const QString f = c.ArchivoCampaign();
    // Ana stays sent with the sender's columns.
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'ana@aceros.mx'").toInt(), 1);
    EXPECT_EQ(Valor(f, "select FechaEnvio from Correos where Correo = 'ana@aceros.mx'").toString(),
              "2024-03-05 14:30:07.250");
    EXPECT_EQ(Valor(f, "select Mensaje from Correos where Correo = 'ana@aceros.mx'").toString(),
              "Entregado");
    EXPECT_EQ(
        Valor(f, "select Enviado_Desde from Correos where Correo = 'ana@aceros.mx'").toString(),
        "cuenta@envios.mx");
    // Carla keeps the failure the sender recorded, with its error columns.
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'carla@vidrios.mx'").toInt(), 2);
    EXPECT_EQ(Valor(f, "select Error from Correos where Correo = 'carla@vidrios.mx'").toString(),
              "Buzón lleno");
    EXPECT_EQ(Valor(f, "select TipoError from Correos where Correo = 'carla@vidrios.mx'").toInt(),
              4);
    // Beto's change is written; his status is untouched.
    EXPECT_EQ(
        Valor(f, "select Razon_Comercial from Correos where Correo = 'beto@aceros.mx'").toString(),
        "Aceros Nuevos");
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'beto@aceros.mx'").toInt(), 0);
    // Dora was changed by the user: written whole, to be sent again.
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'dora@papel.mx'").toInt(), 0);
    EXPECT_EQ(Valor(f, "select Puesto from Correos where Correo = 'dora@papel.mx'").toString(),
              "Dirección");
    EXPECT_FALSE(
        Valor(f, "select FechaEnvio from Correos where Correo = 'dora@papel.mx'").isValid());
    // Eva is new.
    EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 5);
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'eva@aceros.mx'").toInt(), 0);
    // The campaign row keeps the sender's status; the subject is the user's.
    EXPECT_EQ(Valor(f, "select Status from Campaigns").toInt(), 1);
    // After the save the campaign object holds the file's status.
    EXPECT_EQ(c.Status(), TCampaignStatus::csEnviando);
    EXPECT_EQ(Valor(f, "select Asunto from Campaigns").toString(), "Oferta de marzo (corregida)");
    // The records follow the file; the change flags are cleared.
    EXPECT_EQ(c.Recipients().Find("ana@aceros.mx")->Status(), 1);
    // Change flags are cleared once the records are written.
    EXPECT_FALSE(c.BCCList().Find("dora@papel.mx")->CambiadoPorUsuario());

    // Removing a recipient deletes its row, and only that one.
    c.CCList().Remove("carla@vidrios.mx");
    // The sender's connection is still open but idle, so this save is not blocked.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 4);
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Correo = 'carla@vidrios.mx'").toInt(),
              0);
    // The first To recipient's sent status survives this second save too.
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'ana@aceros.mx'").toInt(), 1);
}

/// Every row of table Correos as text, by rowid.
std::map<int64_t, QString> FilasPorRowid(const QString& archivo) {
    // Keyed by rowid, with the rowid column left out of the text, so each row is followed by its
    // identity.
    Database db(archivo);
    std::map<int64_t, QString> filas;
    Statement st = db.prepare("select rowid, * from Correos");
    while (st.step()) {
        QString texto;
        for (int c = 1; c < st.columnCount(); ++c)
            texto += (st.isNull(c) ? QString("<null>") : st.getText(c)) + '|';
        filas[st.getInt64(0)] = texto;
    }
    return filas;
}

// The raw bytes of the file; empty when it cannot be opened.
QByteArray Bytes(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(CampaignsTest, SaveWithoutChangesLeavesTheFileAsItWas) {
    auto g = Guardada();
    const QString f = g->ArchivoCampaign();
    // Right after the first save, and after a load.
    const QByteArray escrito = Bytes(f);
    // A save with no changes, right after the first one.
    ASSERT_TRUE(g->Guardar()) << g->UltimoError().toStdString();
    EXPECT_EQ(Bytes(f), escrito);
    const QString nombre = g->NombreCampaign();
    g->Cerrar();
    TCampaign c(&dueno, nombre);
    c.Cargar();
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    EXPECT_EQ(Bytes(f), escrito);
    // A change made through the campaign's own connection is what the file holds: saving
    // afterwards writes nothing more and keeps it.
    const std::optional<int64_t> ana = c.Find("ana@aceros.mx");
    ASSERT_TRUE(ana);
    // CambiarStatus writes through the campaign's own connection at once; csEnviados shows in the
    // record as status 1.
    ASSERT_TRUE(c.CambiarStatus(*ana, TCorreoStatus::csEnviados));
    const QByteArray cambiado = Bytes(f);
    // The record already matches the file, so this save writes nothing.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    EXPECT_EQ(Bytes(f), cambiado);
    EXPECT_EQ(c.Recipients().Find("ana@aceros.mx")->Status(), 1);
    c.Cerrar();

    // A row of a kind this program does not know is still deleted by a save.
    {
        TEnviadorDoble otro(f);
        // Kind 7 belongs to no list.
        otro.Ejecutar("insert into Correos (Tipo_Mail, Correo, Status) values (7, 'x@y.mx', 0)");
    }
    TCampaign l(&dueno, nombre);
    l.Cargar();
    ASSERT_TRUE(l.Guardar()) << l.UltimoError().toStdString();
    // Back to the four known rows.
    EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 4);
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Tipo_Mail = 7").toInt(), 0);
}

TEST_F(CampaignsTest, SaveAfterEditsChangesExactlyThoseRows) {
    // Once on the campaign just saved first, once on the campaign loaded again.
    for (const bool recargada : {false, true}) {
        SCOPED_TRACE(recargada ? "loaded" : "first saved");
        // Sixty recipients of kind i % 3, twenty per list.
        auto g = std::make_unique<TCampaign>(&dueno, QString::fromUtf8(rsNuevaCampaign));
        g->Nueva(dueno.NombreBase());
        g->SetNombreCampaign(recargada ? "Recargada" : "Primera");
        for (int i = 0; i < 60; ++i)
            g->Lista(TTipoDireccion(i % 3)).Add(Correo(QString("p%1@aceros.mx").arg(i)));
        ASSERT_TRUE(g->Guardar()) << g->UltimoError().toStdString();
        const QString f = g->ArchivoCampaign();
        // Moved into c so that one pointer serves both passes.
        std::unique_ptr<TCampaign> c = std::move(g);
        if (recargada) {
            const QString nombre = c->NombreCampaign();
            c->Cerrar();
            c = std::make_unique<TCampaign>(&dueno, nombre);
            c->Cargar();
        }
        const std::map<int64_t, QString> antes = FilasPorRowid(f);
        // Gives the rowid the record holds after the last save or load.
        auto rowid = [&](TTipoDireccion t, const QString& correo) {
            return c->Lista(t).Find(correo)->rowid();
        };
        // An edited trade name, a recipient edited to be sent again, one removed, one added.
        TDatosCorreo editado = *c->Recipients().Find("p3@aceros.mx");
        editado.SetRazonComercial("Aceros Nuevos");
        c->Recipients().AddOrSetValue(editado);
        // By i % 3, p3 is kind 0, p4 is kind 1 and p5 is kind 2.
        TDatosCorreo reenviado = *c->CCList().Find("p4@aceros.mx");
        reenviado.SetStatus(TCorreoStatus::csPorEnviar);
        reenviado.SetCambiadoPorUsuario(true);
        c->CCList().AddOrSetValue(reenviado);
        // Taken before the removal, since the record is gone afterwards.
        const int64_t quitado = rowid(TTipoDireccion::tdCCO, "p5@aceros.mx");
        c->BCCList().Remove("p5@aceros.mx");
        c->BCCList().Add(Correo("nuevo@aceros.mx"));
        ASSERT_TRUE(c->Guardar()) << c->UltimoError().toStdString();
        const std::map<int64_t, QString> despues = FilasPorRowid(f);

        const int64_t r3 = rowid(TTipoDireccion::tdPara, "p3@aceros.mx");
        const int64_t nuevo = rowid(TTipoDireccion::tdCCO, "nuevo@aceros.mx");
        // One row removed and one added keep the count the same.
        EXPECT_EQ(despues.size(), antes.size());
        EXPECT_EQ(despues.count(quitado), 0u);
        ASSERT_EQ(despues.count(nuevo), 1u);
        EXPECT_EQ(antes.count(nuevo), 0u);
        // Every other row must read as before, p4's included: its row already had status 0 and no
        // sender values.
        for (const auto& [r, fila] : antes) {
            if (r != quitado && r != r3) {
                EXPECT_EQ(despues.at(r), fila) << "rowid " << r;
            }
        }
        EXPECT_NE(despues.at(r3), antes.at(r3));
        EXPECT_EQ(Valor(f, "select Razon_Comercial from Correos where Correo = 'p3@aceros.mx'")
                      .toString(),
                  "Aceros Nuevos");
        EXPECT_FALSE(c->CCList().Find("p4@aceros.mx")->CambiadoPorUsuario());

        // The sender marks two recipients; the user edits one of them and sends another again.
        {
            TEnviadorDoble enviador(f);
            // p6 and p9 are To rows (6 % 3 = 9 % 3 = 0), and p7 is a CC row.
            ASSERT_EQ(enviador.MarcarEnviado("p6@aceros.mx", 0, "2024-03-05 14:30:08.000"), 1);
            ASSERT_EQ(enviador.MarcarEnviado("p9@aceros.mx", 0, "2024-03-05 14:31:00.000"), 1);
            ASSERT_EQ(enviador.MarcarEnviado("p7@aceros.mx", 1, "2024-03-05 14:32:00.000"), 1);
        }
        const std::map<int64_t, QString> marcadas = FilasPorRowid(f);
        // p9 is edited without the change flag: its position is written and its sent status stays.
        TDatosCorreo p9 = *c->Recipients().Find("p9@aceros.mx");
        p9.SetPuesto("Dirección");
        c->Recipients().AddOrSetValue(p9);
        TDatosCorreo p7 = *c->CCList().Find("p7@aceros.mx");
        // p7 is flagged, so it is written whole: status back to 0 and send time NULL.
        p7.SetCambiadoPorUsuario(true);
        c->CCList().AddOrSetValue(p7);
        ASSERT_TRUE(c->Guardar()) << c->UltimoError().toStdString();
        const int64_t r6 = rowid(TTipoDireccion::tdPara, "p6@aceros.mx");
        // p6 was not touched here, so its row stays exactly as the sender left it.
        EXPECT_EQ(FilasPorRowid(f).at(r6), marcadas.at(r6));
        EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'p9@aceros.mx'").toInt(), 1);
        EXPECT_EQ(Valor(f, "select Puesto from Correos where Correo = 'p9@aceros.mx'").toString(),
                  "Dirección");
        EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'p7@aceros.mx'").toInt(), 0);
        EXPECT_FALSE(
            Valor(f, "select FechaEnvio from Correos where Correo = 'p7@aceros.mx'").isValid());
        EXPECT_EQ(c->Recipients().Find("p6@aceros.mx")->Status(), 1);
        EXPECT_EQ(c->Recipients().Find("p9@aceros.mx")->Status(), 1);

        // The sender writes again after that save: the next save, with nothing changed here,
        // keeps it and the records follow the file.
        {
            TEnviadorDoble enviador(f);
            // After that save, from outside: an error for p12.
            ASSERT_EQ(enviador.MarcarError("p12@aceros.mx", 0, "2024-03-05 14:33:00.000", "550", 7,
                                           "Sin buzón"),
                      1);
        }
        const std::map<int64_t, QString> ultimas = FilasPorRowid(f);
        ASSERT_TRUE(c->Guardar()) << c->UltimoError().toStdString();
        // A save with nothing changed here must not touch any row, and the record picks up status
        // 2 from the file.
        EXPECT_EQ(FilasPorRowid(f), ultimas);
        EXPECT_EQ(c->Recipients().Find("p12@aceros.mx")->Status(), 2);
        // 59 rows after the first round's removal, plus the one added: sixty again.
        EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 60);
    }
}

TEST_F(CampaignsTest, RebuiltListsFindTheirRowsByKindAndAddress) {
    auto g = Guardada();
    const QString nombre = g->NombreCampaign();
    const QString f = g->ArchivoCampaign();
    g->Cerrar();
    // The first To row's rowid, kept to show it survives the rebuild.
    const qint64 rowidAna =
        Valor(f, "select rowid from Correos where Correo = 'ana@aceros.mx'").toLongLong();
    {
        TEnviadorDoble otro(f);
        otro.MarcarEnviado("ana@aceros.mx", 0, "2024-03-05 14:30:07.250");
        // Another program stored an address in capitals.
        otro.Ejecutar("update Correos set Correo = 'BETO@Aceros.MX', Status = 1 "
                      "where Correo = 'beto@aceros.mx'");
    }
    TCampaign c(&dueno, nombre);
    c.Cargar();
    // The editor rebuilds its lists from fresh records (no rowid, status 0, not changed), and
    // moves Carla from CC to To.
    c.Recipients().Clear();
    // CC is cleared too, and its recipient is added to To, which moves her to kind 0.
    c.CCList().Clear();
    for (const char* correo : {"ana@aceros.mx", "beto@aceros.mx", "carla@vidrios.mx"})
        c.Recipients().Add(Correo(correo));
    // Rows are matched by kind and address, without case, so existing rows are found for the fresh
    // records.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();

    // Still four rows.
    EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 4);
    EXPECT_EQ(Valor(f, "select rowid from Correos where Correo = 'ana@aceros.mx'").toLongLong(),
              rowidAna);
    EXPECT_EQ(Valor(f, "select FechaEnvio from Correos where Correo = 'ana@aceros.mx'").toString(),
              "2024-03-05 14:30:07.250");
    // The second To address is found although the file holds it in capitals, and its status 1 is
    // kept.
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'beto@aceros.mx'").toInt(), 1);
    EXPECT_EQ(Valor(f, "select Tipo_Mail from Correos where Correo = 'carla@vidrios.mx'").toInt(),
              0);
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'carla@vidrios.mx'").toInt(), 0);
    EXPECT_EQ(c.Recipients().Find("ana@aceros.mx")->rowid(), rowidAna);
    // The fresh records take their rowid and status from the file.
    EXPECT_EQ(c.Recipients().Find("ana@aceros.mx")->Status(), 1);
}

TEST_F(CampaignsTest, SaveBlockedByTheSenderFailsAndChangesNothing) {
    // A short time-out keeps the blocked save quick.
    dueno.entorno.TiempoEsperaCampaigns = 100;
    auto g = Guardada();
    const QString nombre = g->NombreCampaign();
    g->Cerrar();
    TCampaign c(&dueno, nombre);
    c.Cargar();
    const QString f = c.ArchivoCampaign();
    const QString antes = Volcado(f);

    c.SetAsunto("Cambiado");
    c.Recipients().Remove("ana@aceros.mx");
    c.CCList().Add(Correo("nuevo@x.mx"));
    TEnviadorDoble enviador(f);
    enviador.Bloquear(); // held for longer than the time-out: until after the save
    // The save waits out the time-out and fails while the lock is held.
    EXPECT_FALSE(c.Guardar());
    EXPECT_TRUE(c.UltimoError().contains(QString::fromUtf8("en uso por otro programa")))
        << c.UltimoError().toStdString();
    EXPECT_TRUE(c.UltimoError().contains(nombre));
    enviador.Liberar();
    // Nothing of the subject change, the removal or the addition reached the file.
    EXPECT_EQ(Volcado(f), antes);

    // Once the sender lets go, the same save goes through.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    // The edits were kept in memory and are written by the retry.
    EXPECT_EQ(Valor(f, "select Asunto from Campaigns").toString(), "Cambiado");
    EXPECT_EQ(Valor(f, "select count(*) from Correos where Correo = 'ana@aceros.mx'").toInt(), 0);
}

TEST_F(CampaignsTest, ReadingAFileTheSenderHoldsSaysSoInSpanish) {
    dueno.entorno.TiempoEsperaCampaigns = 100;
    auto g = Guardada();
    const QString nombre = g->NombreCampaign();
    const QString archivo = g->ArchivoCampaign();
    g->Cerrar();
    TCampaign abierta(&dueno, nombre); // the delivery log, open before the sender started
    abierta.Cargar();

    TEnviadorDoble enviador(archivo);
    enviador.Ejecutar("begin exclusive"); // what the sender holds while it commits
    // Four read paths: a full load, the header alone, and two reads through a campaign that is
    // already open.
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"Cargar", [&] { TCampaign(&dueno, nombre).Cargar(); }},
        {"CargarCabecera", [&] { TCampaign(&dueno, nombre).CargarCabecera(); }},
        {"CorreosActualizar", [&] { abierta.CorreosActualizar(); }},
        {"TotalCorreos", [&] { abierta.TotalCorreos(); }},
    };
    for (const auto& [que, leer] : casos) {
        SCOPED_TRACE(que);
        // ECampaignError is caught first; any other exception falls to the second handler and
        // fails the case.
        try {
            leer();
            ADD_FAILURE() << "no error";
        } catch (const ECampaignError& e) {
            const QString m = e.mensaje();
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se pudo leer la campaña"))) << e.what();
            // The path in the message uses the platform's separators.
            EXPECT_TRUE(m.contains(QDir::toNativeSeparators(archivo))) << e.what();
            EXPECT_TRUE(m.contains(QString::fromUtf8("intente de nuevo"))) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raw error: " << e.what();
        }
    }
    // The list skips the file with the same words in its log line.
    TCampaigns lista(&dueno);
    // Listing while the file is held logs one line for it.
    lista.CargarCampaigns();
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].contains(QString::fromUtf8("está en uso")))
        << registro[0].toStdString();
    // Releases the exclusive lock; loading works again afterwards.
    enviador.Ejecutar("rollback");
    EXPECT_NO_THROW(TCampaign(&dueno, nombre).Cargar());
}

TEST_F(CampaignsTest, SaveWaitsForAShortLockOfTheSender) {
    auto c = Guardada();
    c->SetAsunto("Tras la espera");
    TEnviadorDoble enviador(c->ArchivoCampaign());
    enviador.BloquearDurante(50); // well inside the two-second time-out
    // The save waits for the held lock through the busy time-out, then succeeds.
    EXPECT_TRUE(c->Guardar()) << c->UltimoError().toStdString();
    // Joins the locking thread before the file is read.
    enviador.Esperar();
    EXPECT_EQ(Valor(c->ArchivoCampaign(), "select Asunto from Campaigns").toString(),
              "Tras la espera");
}

TEST_F(CampaignsTest, FailedFirstSaveLeavesNoFileAndTheCampaignNew) {
    dueno.entorno.TiempoEsperaCampaigns = 100;
    TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
    c.Nueva("Clientes.sdb");
    c.SetNombreCampaign("Sin script");
    // The program folder without the creation script.
    QTemporaryDir app;
    // A program folder with no campaigns.sql makes the first save fail.
    dueno.entorno.Carpetas.Programa = app.path();
    EXPECT_FALSE(c.Guardar());
    // The message names the missing script.
    EXPECT_TRUE(c.UltimoError().contains("campaigns.sql")) << c.UltimoError().toStdString();
    EXPECT_TRUE(c.EsNueva());
    EXPECT_FALSE(QFileInfo::exists(Carpeta() + "Sin script.cam"));
    // A script that fails half-way: the file it created is deleted again.
    ASSERT_TRUE(testsupport::WriteFile(app.filePath("campaigns.sql"),
                                       "create table Campaigns (UID text);\ncreate tabla X;\n"));
    // The second statement of this script is not valid SQL, so the script fails after creating a
    // table.
    EXPECT_FALSE(c.Guardar());
    EXPECT_FALSE(QFileInfo::exists(Carpeta() + "Sin script.cam"));
    // No journal is left beside it either.
    EXPECT_FALSE(QFileInfo::exists(Carpeta() + "Sin script.cam-journal"));
    EXPECT_TRUE(c.EsNueva());
    // With the real program folder back, the same campaign saves under the name it asked for,
    // which is still free.
    dueno.entorno.Carpetas.Programa = ProgramFolder();
    EXPECT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    EXPECT_EQ(c.NombreCampaign(), "Sin script");
}

/// The campaign files (and whatever else) of a folder, copied into another: what the disk holds
/// when the program is killed at that moment.
void CopiarCarpeta(const QString& desde, const QString& hacia) {
    // Copies only the top-level files, hidden ones included.
    QDir().mkpath(hacia);
    const QDir d(desde);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        QFile::copy(d.filePath(f), QDir(hacia).filePath(f));
}

TEST_F(CampaignsTest, FirstSaveKilledPartWayLeavesNoCampaignAndTheNameFree) {
    // One pass for each step at which the save is cut.
    for (const TPasoGuardado paso : {TPasoGuardado::pgFilasEscritas, TPasoGuardado::pgConfirmado}) {
        SCOPED_TRACE(int(paso));
        // Each pass starts from an empty folder.
        QDir(Carpeta()).removeRecursively();
        QDir().mkpath(Carpeta());
        QTemporaryDir disco;
        QStringList listadosAlCorte;
        // At the chosen step, the hook notes the .cam files, copies the folder as the disk holds
        // it then, and throws.
        dueno.entorno.AlGuardarCampaign = [&](TPasoGuardado p, const QString&) {
            if (p != paso)
                return;
            listadosAlCorte = QDir(Carpeta()).entryList({"*.cam"}, QDir::Files | QDir::Hidden);
            CopiarCarpeta(Carpeta(), disco.path());
            throw ECampaignError(QString("corte"));
        };
        TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c.Nueva("Clientes.sdb");
        c.SetNombreCampaign("Oferta de marzo");
        c.Recipients().Add(Correo("ana@aceros.mx"));
        EXPECT_FALSE(c.Guardar());
        // The hook is removed so the saves below run untouched.
        dueno.entorno.AlGuardarCampaign = {};
        EXPECT_TRUE(c.EsNueva());
        // The failed save took its temporary file away again.
        EXPECT_TRUE(QDir(Carpeta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Mid-save, no file stood under a campaign's name.
        EXPECT_TRUE(listadosAlCorte.isEmpty()) << listadosAlCorte.join(", ").toStdString();

        // The disk as the crash left it: nothing is listed and the name is still free.
        QDir(Carpeta()).removeRecursively();
        // Puts the copy back, as a restart after the crash would find the disk.
        CopiarCarpeta(disco.path(), Carpeta());
        TCampaigns lista(&dueno);
        lista.CargarCampaigns();
        // The leftover of the cut save is not listed as a campaign.
        EXPECT_TRUE(lista.Items().empty());
        // The name is free: the new campaign gets it without a number.
        auto g = Guardada("Oferta de marzo");
        EXPECT_EQ(g->NombreCampaign(), "Oferta de marzo");
        g->Cerrar();
        lista.CargarCampaigns();
        EXPECT_EQ(lista.Items().size(), 1u);
    }
}

TEST_F(CampaignsTest, TwoNewCampaignsOfOneSubjectGetTwoNames) {
    TCampaign primera(&dueno, QString::fromUtf8(rsNuevaCampaign));
    primera.Nueva("Clientes.sdb");
    primera.SetNombreCampaign("Oferta");
    primera.Recipients().Add(Correo("ana@aceros.mx"));
    // While the first one is being written, a second one of the same subject is saved.
    std::unique_ptr<TCampaign> segunda;
    bool guardandoSegunda = false;
    // At the commit step of the first save, a second campaign with the same subject is saved
    // whole. The flag keeps the hook from running again inside that nested save.
    dueno.entorno.AlGuardarCampaign = [&](TPasoGuardado p, const QString&) {
        if (p != TPasoGuardado::pgConfirmado || guardandoSegunda)
            return;
        guardandoSegunda = true;
        segunda = Guardada("Oferta");
    };
    ASSERT_TRUE(primera.Guardar()) << primera.UltimoError().toStdString();
    dueno.entorno.AlGuardarCampaign = {};
    ASSERT_TRUE(segunda);
    // Whichever save ended first, the two campaigns got different names.
    EXPECT_NE(primera.NombreCampaign(), segunda->NombreCampaign());
    for (const TCampaign* c : {&primera, segunda.get()}) {
        EXPECT_TRUE(QFileInfo::exists(c->ArchivoCampaign())) << c->NombreCampaign().toStdString();
        EXPECT_EQ(Valor(c->ArchivoCampaign(), "select Nombre_Campaign from Campaigns").toString(),
                  c->NombreCampaign());
    }
    // The first file holds the first campaign's recipient.
    EXPECT_EQ(Valor(primera.ArchivoCampaign(), "select Correo from Correos").toString(),
              "ana@aceros.mx");
    // The first campaign stays bound to its file: a second save goes there.
    primera.SetAsunto("Oferta cambiada");
    ASSERT_TRUE(primera.Guardar()) << primera.UltimoError().toStdString();
    EXPECT_EQ(Valor(primera.ArchivoCampaign(), "select Asunto from Campaigns").toString(),
              "Oferta cambiada");
    // Two campaign files, no more.
    EXPECT_EQ(QDir(Carpeta()).entryList({"*.cam"}).size(), 2);
}

TEST_F(CampaignsTest, OpeningNeverCreatesAFile) {
    TdmCampaigns dm(dueno.Entorno());
    const QString f = Carpeta() + "No existe.cam";
    // Opening a missing file throws and creates no file.
    EXPECT_THROW(dm.AbrirCampaign(f), ECampaignError);
    EXPECT_FALSE(QFileInfo::exists(f));
    TCampaign c(&dueno, "No existe");
    EXPECT_THROW(c.Cargar(), ECampaignError);
    EXPECT_FALSE(QFileInfo::exists(f));
    // Creating is exclusive: an existing file is left alone.
    auto g = Guardada();
    const QString antes = Volcado(g->ArchivoCampaign());
    // CrearCampaign on an existing file returns false and changes nothing.
    EXPECT_FALSE(dm.CrearCampaign("x", g->ArchivoCampaign()));
    EXPECT_EQ(Volcado(g->ArchivoCampaign()), antes);
}

// ---------------------------------------------------------------------------------------------
// Naming new campaigns

TEST_F(CampaignsTest, NewCampaignNeverOverwritesAnExistingOne) {
    auto primera = Guardada("Oferta");
    const QString f = primera->ArchivoCampaign();
    primera->Cerrar();
    const QString antes = Volcado(f);

    // The second and third campaigns with this subject get (2) and (3).
    for (int n : {2, 3}) {
        TCampaign otra(&dueno, QString::fromUtf8(rsNuevaCampaign));
        otra.Nueva("Clientes.sdb");
        otra.SetAsunto("Oferta");
        otra.SetNombreCampaign("Oferta");
        EXPECT_TRUE(otra.EsNueva()); // new although a file of that name exists
        otra.Recipients().Add(Correo("zoe@x.mx"));
        ASSERT_TRUE(otra.Guardar()) << otra.UltimoError().toStdString();
        EXPECT_EQ(otra.NombreCampaign(), QString("Oferta (%1)").arg(n));
        // Only the name is numbered; the subject stays as it was.
        EXPECT_EQ(otra.Asunto(), "Oferta");
        EXPECT_EQ(Valor(otra.ArchivoCampaign(), "select Nombre_Campaign from Campaigns").toString(),
                  otra.NombreCampaign());
        // Saved again, it stays in its own file.
        otra.SetAsunto("Oferta cambiada");
        ASSERT_TRUE(otra.Guardar());
        // Saving again writes to the numbered file.
        EXPECT_EQ(otra.ArchivoCampaign(), Carpeta() + QString("Oferta (%1).cam").arg(n));
    }
    // The first file is as it was.
    EXPECT_EQ(Volcado(f), antes);
}

// The number that tells a repeated subject's file apart goes after the subject as typed, also
// when the subject holds a percent sign and digits.
TEST_F(CampaignsTest, RepeatedSubjectWithPercentSignsKeepsItsText) {
    // Each subject holds a percent sign followed by digits, which QString::arg would take as a
    // place marker if the name were built with it; the expected names keep the subject as typed.
    for (const char* asunto : {"Rebaja %1 hoy", "Hasta 50%2x1", "Todo al %99"}) {
        SCOPED_TRACE(asunto);
        Guardada(QString::fromUtf8(asunto))->Cerrar();
        TCampaign otra(&dueno, QString::fromUtf8(rsNuevaCampaign));
        otra.Nueva("Clientes.sdb");
        otra.SetAsunto(QString::fromUtf8(asunto));
        otra.SetNombreCampaign(QString::fromUtf8(asunto));
        otra.Recipients().Add(Correo("zoe@x.mx"));
        ASSERT_TRUE(otra.Guardar()) << otra.UltimoError().toStdString();
        EXPECT_EQ(otra.NombreCampaign(), QString::fromUtf8(asunto) + " (2)");
        EXPECT_EQ(otra.ArchivoCampaign(), Carpeta() + QString::fromUtf8(asunto) + " (2).cam");
    }
}

TEST_F(CampaignsTest, SubjectWithPathPartsStaysInTheCampaignsFolder) {
    // Parts that would climb out of the folder, a path from the root, and the empty subject.
    for (const char* asunto : {"../../fuera", "a/b/c", "..", "/etc/passwd", ""}) {
        TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c.Nueva("Clientes.sdb");
        c.SetAsunto(QString::fromUtf8(asunto));
        c.SetNombreCampaign(QString::fromUtf8(asunto));
        c.Recipients().Add(Correo("ana@x.mx"));
        ASSERT_TRUE(c.Guardar()) << asunto << ": " << c.UltimoError().toStdString();
        const QFileInfo fi(c.ArchivoCampaign());
        EXPECT_TRUE(fi.isFile()) << asunto;
        // The file lies directly in the campaigns folder: separators became underscores, and ..
        // with .cam appended is an ordinary file name.
        EXPECT_EQ(fi.absolutePath() + '/', Carpeta()) << asunto;
        EXPECT_EQ(c.Asunto(), QString::fromUtf8(asunto)); // the subject is kept as typed
    }
    // Nothing was written above the campaigns folder.
    EXPECT_FALSE(QFileInfo::exists(docs.filePath("fuera.cam")));
    EXPECT_FALSE(QFileInfo::exists(docs.filePath("Olvix/fuera.cam")));
    TCampaigns lista(&dueno);
    lista.CargarCampaigns();
    // One file for each of the five subjects.
    EXPECT_EQ(lista.Items().size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// The list of campaigns

TEST_F(CampaignsTest, ListSkipsUnreadableFilesAndShowsTheOthers) {
    Guardada("Uno");
    Guardada("Dos");
    // A file of text that is not a database.
    ASSERT_TRUE(testsupport::WriteFile(Carpeta() + "Dañada.cam",
                                       QByteArray("esto no es una base de datos ").repeated(100)));
    // A .cam file of no bytes.
    ASSERT_TRUE(testsupport::WriteFile(Carpeta() + "Vacia.cam", QByteArray()));
    {
        auto malo = Guardada("UID malo");
        TEnviadorDoble otro(malo->ArchivoCampaign());
        // A campaign whose UID is not a GUID, which the list refuses.
        otro.Ejecutar("update Campaigns set UID = '../../x'");
    }
    // Not a .cam file, so it is neither listed nor logged.
    ASSERT_TRUE(testsupport::WriteFile(Carpeta() + "otra cosa.txt", "x"));

    TCampaigns lista(&dueno);
    lista.CargarCampaigns();
    ASSERT_EQ(lista.Items().size(), 2u);
    ASSERT_NE(lista.Item("Uno"), nullptr);
    ASSERT_NE(lista.Item("Dos"), nullptr);
    EXPECT_EQ(lista.Item("Uno")->Asunto(), "Uno");
    // Listing reads each file without keeping the campaign open.
    EXPECT_FALSE(lista.Item("Uno")->Abierta());
    EXPECT_EQ(lista.Archivos().size(), 2);
    EXPECT_EQ(lista.Ruta(), Carpeta());
    // One log line for each of the three refused .cam files.
    EXPECT_EQ(registro.size(), 3);
    EXPECT_TRUE(registro.filter(QString::fromUtf8("Dañada.cam")).size() == 1);
    // Listing never creates files.
    EXPECT_EQ(QFileInfo(Carpeta() + "Vacia.cam").size(), 0);
}

TEST_F(CampaignsTest, DeletingACampaign) {
    TCampaigns lista(&dueno);
    // Deleting a file that does not exist counts as done.
    EXPECT_TRUE(lista.Eliminar(Carpeta() + "No existe.cam"));

    auto c = Guardada("Borrar");
    const QString f = c->ArchivoCampaign();
    // A body file beside the campaign.
    ASSERT_TRUE(testsupport::WriteFile(c->ArchivoCuerpo(), "<html></html>"));
    // Open in this program (an editor or the delivery log).
    EXPECT_FALSE(lista.Eliminar(f));
    EXPECT_TRUE(QFileInfo::exists(f));
    c->Cerrar();
    {
        // Being sent.
        TEnviadorDoble enviador(f);
        // Status 1 means the campaign is being sent, and the message says so.
        enviador.StatusCampaign(1, "1899-12-30 00:00:00.000");
        EXPECT_FALSE(lista.Eliminar(f));
        EXPECT_TRUE(lista.UltimoError().contains("enviando"));
        // Status 2 no longer stops the delete; the lock below does.
        enviador.StatusCampaign(2, "2024-03-05 15:00:00.000");
        // Locked by the sender.
        enviador.Bloquear();
        EXPECT_FALSE(lista.Eliminar(f));
        EXPECT_TRUE(QFileInfo::exists(f));
        enviador.Liberar();
    }
    // An empty journal beside the file, deleted along with it.
    ASSERT_TRUE(testsupport::WriteFile(f + "-journal", QByteArray()));
    EXPECT_TRUE(lista.Eliminar(f)) << lista.UltimoError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_FALSE(QFileInfo::exists(f + "-journal"));
    EXPECT_TRUE(QFileInfo::exists(c->ArchivoCuerpo())); // the body file stays
    // A damaged file can be deleted too.
    ASSERT_TRUE(testsupport::WriteFile(Carpeta() + "Dañada.cam", QByteArray(5000, 'x')));
    // A damaged file can still be deleted.
    EXPECT_TRUE(lista.Eliminar(Carpeta() + "Dañada.cam"));
}

// ---------------------------------------------------------------------------------------------
// The delivery log's operations

TEST_F(CampaignsTest, DeliveryLogChangesSingleColumns) {
    auto g = Guardada();
    const QString nombre = g->NombreCampaign();
    g->Cerrar();
    TCampaign c(&dueno, nombre);
    c.Cargar();
    // Four rows in the delivery log, none sent yet.
    ASSERT_EQ(c.FilasCorreos().size(), 4u);
    EXPECT_EQ(c.TotalCorreos(), 4);
    EXPECT_EQ(c.TotalCorreosSinEnviar(), 4);

    TEnviadorDoble enviador(c.ArchivoCampaign());
    enviador.MarcarEnviado("ana@aceros.mx", 0, "2024-03-05 14:30:07.250");
    enviador.MarcarError("beto@aceros.mx", 0, "2024-03-05 14:30:08.000", "550", 7, "Sin buzón");
    const std::optional<int64_t> ana = c.Find("ana@aceros.mx");
    ASSERT_TRUE(ana);
    EXPECT_EQ(c.CorreoValor(*ana, "Status").toInt(), 0); // not read again yet
    c.CorreosActualizar();
    // CorreosActualizar reads the rows again, and the sender's values appear.
    EXPECT_EQ(c.CorreoValor(*ana, "Status").toInt(), 1);
    // FechaEnvio comes back as a date and time, read from its text form.
    EXPECT_EQ(c.CorreoValor(*ana, "FechaEnvio").toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7, 250)));
    EXPECT_EQ(c.TotalCorreosEnviados(), 1);
    EXPECT_EQ(c.TotalCorreosError(), 1);
    // Rows are in the order they were written; the second one is the failed mail.
    const TFilaCorreo& beto = c.FilasCorreos()[1];
    EXPECT_EQ(beto.Error.toString(), "550");
    EXPECT_EQ(beto.TipoError.toInt(), 7);
    EXPECT_EQ(beto.Mensaje, "Sin buzón");
    // A NULL send time reads as the zero value.
    EXPECT_TRUE(EsFechaHoraCero(c.FilasCorreos()[2].FechaEnvio));

    // Sending again keeps the delivery columns.
    ASSERT_TRUE(c.CorreoReenviar(*ana));
    const QString f = c.ArchivoCampaign();
    // Sending again sets status 0 and keeps the send time.
    EXPECT_EQ(Valor(f, "select Status from Correos where Correo = 'ana@aceros.mx'").toInt(), 0);
    EXPECT_EQ(Valor(f, "select FechaEnvio from Correos where Correo = 'ana@aceros.mx'").toString(),
              "2024-03-05 14:30:07.250");
    // Column names are accepted in any case.
    EXPECT_EQ(c.CorreoValor(*ana, "status").toInt(), 0);

    // The address column cannot be changed this way, and a text that is not a column name is
    // refused rather than run.
    EXPECT_THROW(c.SetCorreoValor(*ana, "Correo", "otro@x.mx"), ECampaignError);
    EXPECT_THROW(c.SetCorreoValor(*ana, "Status = 0; drop table Correos; --", 1), ECampaignError);
    // An allowed column changes in the file at once.
    EXPECT_TRUE(c.SetCorreoValor(*ana, "Mensaje", "Revisado"));
    EXPECT_EQ(Valor(f, "select Mensaje from Correos where Correo = 'ana@aceros.mx'").toString(),
              "Revisado");

    ASSERT_TRUE(c.CorreoEliminar(*ana));
    EXPECT_FALSE(c.CorreoEliminar(*ana)); // gone: reported, not treated as done
    EXPECT_FALSE(c.CorreoReenviar(*ana));
    // The row leaves both the delivery log and the To list.
    EXPECT_EQ(c.FilasCorreos().size(), 3u);
    EXPECT_FALSE(c.Recipients().ContainsKey("ana@aceros.mx"));
    // A later save of the same object does not bring the deleted row back.
    ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    // Three rows remain after the save.
    EXPECT_EQ(Valor(f, "select count(*) from Correos").toInt(), 3);

    // By address this time: the failed mail is set to be sent again, so all three remaining rows
    // are unsent.
    EXPECT_TRUE(c.CambiarStatus("beto@aceros.mx", TCorreoStatus::csPorEnviar));
    EXPECT_EQ(c.TotalCorreosSinEnviar(), 3);
}

TEST_F(CampaignsTest, CampaignStatusWrittenAtOnceWhileOpen) {
    auto c = Guardada();
    // Written to the file at once, without Guardar; csEnviadaConError is stored as 3.
    c->SetStatus(TCampaignStatus::csEnviadaConError);
    c->SetFechaEnviado(QDateTime(QDate(2024, 3, 5), QTime(15, 0)));
    EXPECT_EQ(Valor(c->ArchivoCampaign(), "select Status from Campaigns").toInt(), 3);
    EXPECT_EQ(Valor(c->ArchivoCampaign(), "select Fecha_Enviado from Campaigns").toString(),
              "2024-03-05 15:00:00.000");
}

TEST_F(CampaignsTest, PlainTextAndCampaignEditorHandOver) {
    TCampaign c(&dueno, "Texto");
    // The body is set on a campaign that was never saved.
    c.SetBody({"<html><body>", "<p>Hola <b>mundo</b></p>", "</body></html>"});
    // Texto strips the tags and leaves the words.
    EXPECT_EQ(c.Texto().trimmed(), "Hola mundo");
    // Hands the campaign over to the owner's EditarCampaign, which records what it got.
    EXPECT_TRUE(c.ShowEditCampaign());
    EXPECT_EQ(dueno.recibido, Carpeta());
    EXPECT_TRUE(dueno.nueva);
    EXPECT_FALSE(c.Editar());
}

// ---------------------------------------------------------------------------------------------
// Campaign files made by another program

constexpr const char* kTablaCampaigns =
    "create table Campaigns (UID text, Status integer, Fecha text, Fecha_Enviado text, "
    "Nombre_Campaign text, Asunto text, Cuerpo text, ReplyTo text, Ejecutivos integer, "
    "Base text, Adjuntos text)";
// Both tables have the same columns as the program's tables, in the same order; the sender's
// columns Error, TipoError and Enviado_Desde carry no type.
constexpr const char* kTablaCorreos =
    "create table Correos (Tipo_Mail integer, Razon_Social text, Razon_Comercial text, "
    "Nombre text, Apellido text, Correo text, Titulo text, Puesto text, Status integer, "
    "Giro text, FechaEnvio text, Error, TipoError, Enviado_Desde, Mensaje text)";
/// A count that never ends.
#define SIN_FIN "with recursive n(i) as (select 1 union all select i + 1 from n) "

/// What another program may have put in a campaign file in place of a table of the creation
/// script, or beside them.
struct TEsquemaAjeno {
    // The label for SCOPED_TRACE and for file names. The table texts default to the plain tables,
    // and extra runs after the rows are written.
    const char* caso;
    const char* campaigns = kTablaCampaigns;
    const char* correos = kTablaCorreos;
    const char* extra = nullptr;
};

// Each case replaces one table with something that runs code when read or written: a view that
// never ends, a virtual table, a column computed to 900 MB, a stored computed column, or a
// trigger.
const TEsquemaAjeno kEsquemasAjenos[] = {
    {"Campaigns es una vista sin fin",
     "create view Campaigns (rowid, UID, Status, Fecha, Fecha_Enviado, Nombre_Campaign, Asunto, "
     "Cuerpo, ReplyTo, Ejecutivos, Base, Adjuntos) as " SIN_FIN
     "select i, '{8F1C6D2A-3B4E-4C5D-9E6F-7A8B9C0D1E2F}', 0, '2024-03-05 14:30:07.250', "
     "'1899-12-30 00:00:00.000', 'Ajena', 'Ajena', '<p>Hola</p>', '', 1, 'Clientes.sdb', '' "
     "from n"},
    {"Correos es una vista sin fin", kTablaCampaigns,
     "create view Correos (rowid, Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, "
     "Correo, Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, Enviado_Desde, "
     "Mensaje) as " SIN_FIN
     "select i, 0, 'Aceros', '', 'Ana', '', 'ana' || i || '@aceros.mx', '', '', 0, '', null, "
     "null, null, null, null from n"},
    {"Correos es una tabla virtual", kTablaCampaigns,
     "create virtual table Correos using fts4(Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, "
     "Apellido, Correo, Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, "
     "Enviado_Desde, Mensaje)"},
    {"Cuerpo calculado de 900 MB",
     "create table Campaigns (UID text, Status integer, Fecha text, Fecha_Enviado text, "
     "Nombre_Campaign text, Asunto text, Cuerpo text generated always as "
     "(zeroblob(900000000)) virtual, ReplyTo text, Ejecutivos integer, Base text, "
     "Adjuntos text)"},
    {"Mensaje calculado de 900 MB", kTablaCampaigns,
     "create table Correos (Tipo_Mail integer, Razon_Social text, Razon_Comercial text, "
     "Nombre text, Apellido text, Correo text, Titulo text, Puesto text, Status integer, "
     "Giro text, FechaEnvio text, Error, TipoError, Enviado_Desde, Mensaje text generated "
     "always as (printf('%.*c', 900000000, 'x')) virtual)"},
    {"Adjuntos calculados y guardados",
     "create table Campaigns (UID text, Status integer, Fecha text, Fecha_Enviado text, "
     "Nombre_Campaign text, Asunto text, Cuerpo text, ReplyTo text, Ejecutivos integer, "
     "Base text, Adjuntos text generated always as (upper(Asunto)) stored)"},
    {"un disparador sin fin al cambiar un destinatario", kTablaCampaigns, kTablaCorreos,
     "create trigger Reenvio after update on Correos begin "
     "select count(*) from (" SIN_FIN "select i from n); end"},
    {"un disparador al guardar la campaña", kTablaCampaigns, kTablaCorreos,
     "create table Copia (x); create trigger Copiar after insert on Campaigns begin "
     "insert into Copia " SIN_FIN "select i from n; end"},
};

/// Writes a campaign file of that schema with a campaign row and a recipient where the tables
/// take them.
void EscribirCampaignAjena(const QString& archivo, const TEsquemaAjeno& e) {
    // Opened with create, so a new file gets this schema.
    sqlite::OpenOptions o;
    o.mode = sqlite::OpenMode::ReadWriteCreate;
    Database db(archivo, o);
    db.exec(e.campaigns);
    db.exec(e.correos);
    // Inserts that fail, as into a view, are skipped.
    auto intentar = [&](const char* sql) {
        try {
            db.exec(sql);
        } catch (const sqlite::ESQLiteError&) {
            // a view takes no rows
        }
    };
    intentar("insert into Campaigns (UID, Status, Fecha, Fecha_Enviado, Asunto, Ejecutivos, "
             "Base) values ('{8F1C6D2A-3B4E-4C5D-9E6F-7A8B9C0D1E2F}', 0, "
             "'2024-03-05 14:30:07.250', '1899-12-30 00:00:00.000', 'Ajena', 1, "
             "'Clientes.sdb')");
    intentar("insert into Correos (Tipo_Mail, Correo, Nombre, Status) values "
             "(0, 'ana@aceros.mx', 'Ana', 0)");
    // The extra statements come last, so their triggers do not fire on the rows written above.
    if (e.extra)
        db.exec(e.extra);
}

// A campaign file whose tables are views, virtual tables or carry computed columns or triggers
// would let the file decide how much our reading and writing costs: endless, or hundreds of
// megabytes. It is refused at once, named in the message, and left as it was.
TEST_F(CampaignsTest, FilesWhoseSchemaWouldRunOurStatementsAreRefused) {
    // Each schema in turn under the same file name; the file is removed at the end of each pass.
    for (const TEsquemaAjeno& e : kEsquemasAjenos) {
        SCOPED_TRACE(e.caso);
        const QString archivo = Carpeta() + "Ajena.cam";
        EscribirCampaignAjena(archivo, e);
        // The bytes taken before reading, compared afterwards.
        const QByteArray antes = testsupport::ReadFile(archivo);
        {
            // Gives each case sixty seconds, naming the case.
            testsupport::TVigia vigia(std::chrono::seconds(60), e.caso);
            // Both the full load and the header-only load must refuse the file.
            for (bool completa : {true, false}) {
                TCampaign c(&dueno, "Ajena");
                try {
                    if (completa)
                        c.Cargar();
                    else
                        c.CargarCabecera();
                    ADD_FAILURE() << "read " << (completa ? "whole" : "its row");
                } catch (const ECampaignError& error) {
                    const QString texto = error.mensaje();
                    EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(archivo))) << error.what();
                    EXPECT_TRUE(texto.contains(QString::fromUtf8("no es un archivo de campaña")))
                        << error.what();
                    EXPECT_TRUE(texto.contains(QString::fromUtf8("Elimine la campaña")))
                        << error.what();
                }
                // A refused file leaves the campaign closed.
                EXPECT_FALSE(c.Abierta());
                // A refused campaign is never written either.
                EXPECT_FALSE(c.Guardar());
            }
        }
        EXPECT_EQ(testsupport::ReadFile(archivo), antes);
        // No journal is left, so nothing started to write.
        EXPECT_FALSE(QFileInfo::exists(archivo + "-journal"));
        ASSERT_TRUE(QFile::remove(archivo));
    }
}

TEST_F(CampaignsTest, ListShowsTheGoodCampaignsBesideFilesItRefuses) {
    Guardada("Uno");
    Guardada("Dos");
    QStringList ajenas;
    for (const TEsquemaAjeno& e : kEsquemasAjenos) {
        // One file per case, named after it.
        ajenas << Carpeta() + QString::fromUtf8(e.caso) + ".cam";
        EscribirCampaignAjena(ajenas.back(), e);
    }
    TCampaigns lista(&dueno);
    {
        testsupport::TVigia vigia(std::chrono::seconds(60), "la lista de campañas");
        // Listing must end within the bound, even with the endless schemas present.
        lista.CargarCampaigns();
    }
    EXPECT_EQ(lista.Items().size(), 2u);
    EXPECT_NE(lista.Item("Uno"), nullptr);
    EXPECT_NE(lista.Item("Dos"), nullptr);
    // One log line per refused file, each naming its path.
    ASSERT_EQ(registro.size(), ajenas.size());
    for (const QString& archivo : ajenas)
        EXPECT_EQ(registro.filter(archivo).size(), 1) << archivo.toStdString();
}

// The list gives each file a deadline: a file whose reading takes longer is skipped, with a log
// line that says so, and the others are still listed.
TEST_F(CampaignsTest, ListSkipsAFileWhoseReadingPassesItsDeadline) {
    Guardada("Uno");
    TCampaigns lista(&dueno);
    // A deadline of zero makes every file too slow.
    dueno.entorno.PlazoLecturaCampaigns = std::chrono::milliseconds(0);
    lista.CargarCampaigns();
    // Back to the default deadline.
    dueno.entorno.PlazoLecturaCampaigns = TEntorno().PlazoLecturaCampaigns;
    EXPECT_TRUE(lista.Items().empty());
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].contains(Carpeta() + "Uno.cam")) << registro[0].toStdString();
    EXPECT_TRUE(registro[0].contains(QString::fromUtf8("tardó demasiado")))
        << registro[0].toStdString();
    // The deadline is the list's only: the campaign loads whole afterwards.
    lista.CargarCampaigns();
    // With the default deadline, the campaign is listed again.
    ASSERT_NE(lista.Item("Uno"), nullptr);
    // Listing read only the header; a full load afterwards gives both To recipients.
    EXPECT_NO_THROW(lista.Item("Uno")->Cargar());
    EXPECT_EQ(lista.Item("Uno")->Recipients().Count(), 2);
}

// A default value of the file's schema is worked out by our own insert: past the size limit the
// save fails with the reason, and the file stays as it was.
TEST_F(CampaignsTest, HugeDefaultOfTheFileMakesTheSaveFailNotTheMemory) {
    const QString archivo = Carpeta() + "Ajena.cam";
    // A Correos table whose Error column defaults to a 900 MB blob.
    EscribirCampaignAjena(
        archivo, {"Error por omisión de 900 MB", kTablaCampaigns,
                  "create table Correos (Tipo_Mail integer, Razon_Social text, "
                  "Razon_Comercial text, Nombre text, Apellido text, Correo text, Titulo text, "
                  "Puesto text, Status integer, Giro text, FechaEnvio text, "
                  "Error default (zeroblob(900000000)), TipoError, Enviado_Desde, Mensaje text)"});
    const QByteArray antes = testsupport::ReadFile(archivo);
    TCampaign c(&dueno, "Ajena");
    // The existing row loads, since a default applies only to new rows.
    ASSERT_NO_THROW(c.Cargar());
    c.Recipients().Add(Correo("beto@aceros.mx", "Beto"));
    // Inserting the new recipient computes the default, which passes the 16 MiB limit, so the save
    // fails.
    EXPECT_FALSE(c.Guardar());
    EXPECT_TRUE(c.UltimoError().contains("16 MiB")) << c.UltimoError().toStdString();
    c.Cerrar();
    // The file is unchanged.
    EXPECT_EQ(testsupport::ReadFile(archivo), antes);
}

// Rowids are what the file says: negative ones, or one near the end of their range in a file of
// two rows, read like any other, and room is made only for what the file can hold.
TEST_F(CampaignsTest, RowidsOfAnyValueLoadAndSave) {
    // Two negative rowids; then a small one and the largest 64-bit rowid.
    for (const char* rowids : {"-7, -3", "3, 9223372036854775807"}) {
        SCOPED_TRACE(rowids);
        auto g = Guardada("Rowids");
        g->Cerrar();
        const QString archivo = g->ArchivoCampaign();
        {
            TEnviadorDoble otro(archivo);
            // Only the two To rows are left.
            otro.Ejecutar("delete from Correos where Tipo_Mail <> 0");
            const QStringList r = QString(rowids).split(", ");
            otro.Ejecutar(qPrintable("update Correos set rowid = " + r[0] +
                                     " where Correo = 'ana@aceros.mx'"));
            otro.Ejecutar(qPrintable("update Correos set rowid = " + r[1] +
                                     " where Correo = 'beto@aceros.mx'"));
        }
        TCampaign c(&dueno, "Rowids");
        // Loads whatever the rowid values are.
        ASSERT_NO_THROW(c.Cargar());
        EXPECT_EQ(c.Recipients().Count(), 2);
        ASSERT_EQ(c.FilasCorreos().size(), 2u);
        EXPECT_EQ(c.FilasCorreos()[0].Datos.Correo(), "ana@aceros.mx");
        c.Recipients().Add(Correo("carla@vidrios.mx", "Carla"));
        // The new row goes in while the largest rowid is already taken; the save must still
        // succeed, giving three rows in all.
        EXPECT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
        EXPECT_EQ(c.TotalCorreos(), 3);
        c.Cerrar();
        ASSERT_TRUE(QFile::remove(archivo));
    }
}

// A large file is read in parts at once: the lists come out as a reading row by row makes them,
// whatever the rowids, with rows of an unknown kind skipped, and a repeated address or a value
// too large raising where it stands with the rows before it loaded.
TEST_F(CampaignsTest, LargeFilesLoadAsReadRowByRow) {
    struct TCaso {
        const char* nombre;
        int64_t primero; ///< the rowid of the first row; the rest follow with gaps
        int64_t salto;   ///< the gap added after the middle row
        int repetida;    ///< the row that repeats the address of row 7, or -1
        int enorme;      ///< the row whose name is longer than a connection reads, or -1
    };
    // Rowids from 1 packed close together; negative ones with a jump of 8e18 halfway; ones near
    // the top of the range; and two cases that stop the load partway.
    const TCaso casos[] = {
        {"dense", 1, 0, -1, -1},
        {"negative and far apart", -9000000000000000000LL, 8000000000000000000LL, -1, -1},
        {"near the top of the range", 9223372036854000000LL, 0, -1, -1},
        {"repeated late", 1, 0, 51001, -1},
        {"a value too large late", 1, 0, -1, 47000},
    };
    // Sixty thousand rows, so the load goes through many parts.
    constexpr int kFilas = 60000;
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto g = Guardada(caso.nombre);
        g->Cerrar();
        const QString archivo = g->ArchivoCampaign();
        // What reading row by row gives, per kind in rowid order.
        std::array<std::vector<std::pair<int64_t, QString>>, 3> esperado;
        std::vector<int64_t> desconocidas;
        {
            Database db(archivo);
            // One transaction for all the inserts.
            db.exec("begin");
            db.exec("delete from Correos");
            Statement st = db.prepare("insert into Correos (rowid, Tipo_Mail, Correo, Nombre, "
                                      "Razon_Social, Status) values (?1, ?2, ?3, ?4, ?5, ?6)");
            int64_t rowid = caso.primero;
            for (int i = 0; i < kFilas; ++i) {
                // Kind 9 (unknown, skipped on load) when i % 97 is 5, otherwise i % 3.
                const int tipo = i % 97 == 5 ? 9 : i % 3;
                // The repeated row reuses row 7's address in other case. Since 51001 % 3 = 1, it
                // lands in the same CC list as row 7, so that list raises at it.
                const QString correo = i == caso.repetida
                                           ? QString("Persona7@Empresa1.mx")
                                           : QString("Persona%1@Empresa%2.mx").arg(i).arg(i / 6);
                st.reset();
                st.bind(1, rowid).bind(2, tipo).bind(3, correo);
                st.bind(4, QString("Nombre %1").arg(i)).bind(5, QString("Empresa %1").arg(i / 6));
                // Status 1 exactly when i % 3 = 1, so every CC record has status 1 and the others
                // 0.
                st.bind(6, i % 3 == 1 ? 1 : 0);
                st.execute();
                // Rows from the stopping row on are not expected in the lists.
                const int corte = std::max(caso.repetida, caso.enorme);
                if (tipo > 2)
                    desconocidas.push_back(rowid);
                else if (corte < 0 || i < corte)
                    esperado[size_t(tipo)].emplace_back(rowid, correo.toLower());
                // Gaps of 1 to 5 between rowids. In the near-top case the start is 775807 below
                // the largest rowid, and 60000 steps of at most 5 add under 300000, so every rowid
                // stays in range.
                rowid += 1 + i % 5 + (i == kFilas / 2 ? caso.salto : 0);
            }
            // Finalizes the statement before the commit and before the connection closes.
            st = Statement();
            db.exec("commit");
        }
        if (caso.enorme >= 0) {
            // Written by a connection without this program's limit on the size of a value.
            TEnviadorDoble otro(archivo);
            // 17,000,000 bytes, more than 16 MiB (16,777,216). Row 47000 is kind 2, since 47000 %
            // 3 = 2.
            otro.Ejecutar(qPrintable(QString("update Correos set Nombre = printf('%.*c', 17000000, "
                                             "'x') where Correo = 'Persona%1@Empresa%2.mx'")
                                         .arg(caso.enorme)
                                         .arg(caso.enorme / 6)));
        }
        TCampaign c(&dueno, caso.nombre);
        if (caso.repetida >= 0) {
            EXPECT_THROW(c.Cargar(), ECorreoDuplicado);
        } else if (caso.enorme >= 0) {
            try {
                c.Cargar();
                ADD_FAILURE() << "the load did not fail";
            } catch (const ECampaignError& e) {
                EXPECT_TRUE(e.mensaje().contains("16 MiB")) << e.mensaje().toStdString();
            }
        } else {
            ASSERT_NO_THROW(c.Cargar());
        }
        // Each list holds exactly the rows of its kind before the stop, in rowid order.
        for (int k = 0; k < 3; ++k) {
            const TMapaCorreos& lista = c.Lista(TTipoDireccion(k));
            ASSERT_EQ(size_t(lista.Count()), esperado[size_t(k)].size()) << "kind " << k;
            int i = 0;
            for (const TDatosCorreo& d : lista) {
                const auto& [rowid, correo] = esperado[size_t(k)][size_t(i++)];
                ASSERT_EQ(d.rowid(), rowid) << "kind " << k << ", record " << i;
                ASSERT_EQ(d.Correo(), correo);
                ASSERT_EQ(d.TipoMail(), TTipoDireccion(k));
                // CC records have status 1, the others 0.
                ASSERT_EQ(d.Status(), k == 1 ? 1 : 0);
            }
        }
        if (caso.repetida >= 0 || caso.enorme >= 0) {
            // A campaign that was only partly loaded refuses to save.
            EXPECT_FALSE(c.Guardar());
        } else {
            // Record 4 is CC (4 % 3 = 1), and its texts were read.
            const TDatosCorreo* d = c.CCList().Find("persona4@empresa0.mx");
            ASSERT_TRUE(d);
            EXPECT_EQ(d->Nombre(), "Nombre 4");
            EXPECT_EQ(d->RazonSocial(), "Empresa 0");
            // The save deletes the rows of an unknown kind and nothing else.
            ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
            EXPECT_EQ(Valor(archivo, "select count(*) from Correos").toInt(),
                      kFilas - int(desconocidas.size()));
            EXPECT_EQ(Valor(archivo, "select count(*) from Correos where Tipo_Mail > 2").toInt(),
                      0);
        }
        c.Cerrar();
        ASSERT_TRUE(QFile::remove(archivo));
    }
}

// What the program and the sender write opens as before: the sender's columns with values of any
// kind, and a body far larger than a mail ever is.
TEST_F(CampaignsTest, FilesTheSenderWroteStillOpen) {
    auto g = Guardada("Enviada");
    // 8 MiB of x (8,388,608 letters), about half of the 16 MiB a value may hold.
    const QString cuerpo =
        "<html><body><p>" + QString(8 * 1024 * 1024, QChar('x')) + "</p></body></html>";
    g->SetBodyTexto(cuerpo);
    ASSERT_TRUE(g->Guardar()) << g->UltimoError().toStdString();
    g->Cerrar();
    {
        TEnviadorDoble enviador(g->ArchivoCampaign());
        enviador.MarcarEnviado("ana@aceros.mx", 0, "2024-03-05 14:30:07.250");
        // A message of 100000 letters.
        enviador.MarcarError("beto@aceros.mx", 0, "2024-03-05 14:30:08.000", "550", 7,
                             QString(100000, QChar('m')));
        // Values of other storage classes in the untyped columns: a real, a blob and an integer.
        enviador.Ejecutar("update Correos set Error = 421.5, TipoError = x'00ff', "
                          "Enviado_Desde = 3 where Correo = 'carla@vidrios.mx'");
        enviador.StatusCampaign(3, "2024-03-05 15:00:00.000");
    }
    TCampaigns lista(&dueno);
    lista.CargarCampaigns();
    // No file was refused.
    EXPECT_TRUE(registro.isEmpty()) << registro.join('\n').toStdString();
    ASSERT_NE(lista.Item("Enviada"), nullptr);
    EXPECT_EQ(lista.Item("Enviada")->Status(), TCampaignStatus::csEnviadaConError);

    TCampaign c(&dueno, "Enviada");
    ASSERT_NO_THROW(c.Cargar());
    // Loading gives the body back with CR LF after its one line.
    EXPECT_EQ(c.BodyTexto(), cuerpo + "\r\n");
    const std::vector<TFilaCorreo>& filas = c.FilasCorreos();
    ASSERT_EQ(filas.size(), 4u);
    EXPECT_EQ(filas[0].Status.toInt(), 1);
    EXPECT_EQ(filas[1].Mensaje.size(), 100000);
    EXPECT_EQ(filas[2].Error.toDouble(), 421.5);
    // The blob column reads back its two bytes.
    EXPECT_EQ(filas[2].TipoError.toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(filas[2].EnviadoDesde.toInt(), 3);
    // Sending again and saving also work on such rows.
    ASSERT_TRUE(c.CorreoReenviar(filas[0].rowid()));
    EXPECT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
}

} // namespace

// The rules of the company grid without the window: colour texts, the colours of a cell, the
// selection texts, the WhatsApp address, the columns, the dates and the recipients of the mail
// command.
#include "FixtureEmpresas.h"

#include "shell/uComandoCorreo.h"
#include "shell/uCorreoEmpresas.h"
#include "shell/uGridEmpresas.h"

#include <QLocale>

using namespace empresastest;

namespace {

// Turns an optional colour into its "#rrggbb" name, or "ninguno" when there is none, so EXPECT_EQ
// compares and prints readable text. Comparing by name leaves alpha out of the check.
std::string Describir(const std::optional<QColor>& c) {
    return c ? c->name().toStdString() : std::string("ninguno");
}

} // namespace

// Numbers, decimal or hex with a "$" or "0x" prefix, put red in the lowest byte: 255 is red and
// 16711680 (0xFF0000) is blue. "cl" names match in any letter case, and surrounding spaces are
// ignored. Empty text, stray characters, a bare "$", nine hex digits, a value too large, a
// fraction, unknown names and "clNone"/"clDefault" give no colour. Of the eight-digit hex texts,
// "$02FF8000" is read and "$12345678" is not.
TEST(ReglasEmpresas, TextoDeColor) {
    struct {
        const char* texto;
        std::optional<QColor> color;
    } const casos[] = {
        {"255", QColor(255, 0, 0)},
        {"16711680", QColor(0, 0, 255)},
        {"32768", QColor(0, 128, 0)},
        {"0", QColor(0, 0, 0)},
        {" 255 ", QColor(255, 0, 0)},
        {"$0000FF", QColor(255, 0, 0)},
        {"$ff0000", QColor(0, 0, 255)},
        {"0x00FF00", QColor(0, 255, 0)},
        {"clRed", QColor(255, 0, 0)},
        {"CLNAVY", QColor(0, 0, 128)},
        {"clBlack", QColor(0, 0, 0)},
        {"clWindowText", QColor(0, 0, 0)},
        {"-16777208", QColor(0, 0, 0)}, // the desktop's window text, by number
        {"$02FF8000", QColor(0, 128, 255)},
        {"", std::nullopt},
        {"junk", std::nullopt},
        {"12ab", std::nullopt},
        {"$", std::nullopt},
        {"$12345678", std::nullopt},
        {"$123456789", std::nullopt},
        {"99999999999", std::nullopt},
        {"clNone", std::nullopt},
        {"clDefault", std::nullopt},
        {"clRojo", std::nullopt},
        {"cl", std::nullopt},
        {"2.5", std::nullopt},
        {"-", std::nullopt},
    };
    // The text is printed between quotes so that a failing case shows its spaces.
    for (const auto& c : casos)
        EXPECT_EQ(Describir(LeerColor(c.texto)), Describir(c.color)) << '"' << c.texto << '"';
}

TEST(ReglasEmpresas, TextosDeLaSeleccion) {
    // The expected texts are Spanish and use "," as the thousands separator, so the test stops
    // here unless the default locale is es_MX.
    ASSERT_EQ(QLocale().name(), "es_MX");
    // Zero and one have their own wording. From two up, the count is written with the locale's
    // grouping, so 1234 becomes "1,234".
    EXPECT_EQ(TfrmMain::SeleccionadosTexto(0), "No hay empresas seleccionadas");
    EXPECT_EQ(TfrmMain::SeleccionadosTexto(1), "Una empresa seleccionada");
    EXPECT_EQ(TfrmMain::SeleccionadosTexto(2), "2 empresas seleccionadas");
    EXPECT_EQ(TfrmMain::SeleccionadosTexto(999), "999 empresas seleccionadas");
    EXPECT_EQ(TfrmMain::SeleccionadosTexto(1234), "1,234 empresas seleccionadas");
    EXPECT_EQ(TfrmMain::SeleccionadosTexto(1000000), "1,000,000 empresas seleccionadas");
}

// Spaces and hyphens are dropped and "+" is kept. Every other character is percent-encoded: "/",
// "?" and "#" cannot split the path, "%" becomes "%25" instead of being decoded, and "ñ" becomes
// its two UTF-8 bytes.
TEST(ReglasEmpresas, DireccionDeWhatsApp) {
    struct {
        const char* numero;
        const char* direccion;
    } const casos[] = {
        {"5512345678", "https://wa.me/5512345678"},
        {"55-12 34", "https://wa.me/551234"},
        {" 55 - 1234 - 5678 ", "https://wa.me/5512345678"},
        {"+52 1 55", "https://wa.me/+52155"},
        // the number stays one path segment, whatever it holds
        {"55/../x?y#z", "https://wa.me/55%2F..%2Fx%3Fy%23z"},
        {"55%20", "https://wa.me/55%2520"},
        {"ñ1", "https://wa.me/%C3%B11"},
    };
    for (const auto& c : casos) {
        const QUrl u = TComandosEmpresas::DireccionWhatsApp(QString::fromUtf8(c.numero));
        // The URL must be valid and its host must stay wa.me, even for numbers holding "/", "?" or
        // "#".
        EXPECT_TRUE(u.isValid()) << c.numero;
        EXPECT_EQ(u.toEncoded().toStdString(), c.direccion) << c.numero;
        EXPECT_EQ(u.host(), "wa.me") << c.numero;
    }
}

// The titles come in declaration order: 22 fixed titles, then 30 executive titles, 5 more, and 6
// status columns, 63 in all.
TEST(ReglasEmpresas, ColumnasEnSuOrdenConSusTitulos) {
    const QVector<TGridColumna> c = ColumnasEmpresas();
    QStringList titulos;
    for (const TGridColumna& col : c)
        titulos << col.titulo;
    QStringList esperados = {"ID",
                             "Razón social",
                             "Razón comercial",
                             "Dirección",
                             "Colonia",
                             "Ciudad / Municipio",
                             "Estado",
                             "CP",
                             "RFC",
                             "Teléfono (s)",
                             "WhatsApp",
                             "Página web",
                             "Redes sociales",
                             "Ramo",
                             "Giro",
                             "Tipo de empresa",
                             "Sector empresarial",
                             "Tamaño de empresa",
                             "Número de trabajadores",
                             "Exportador",
                             "Importador",
                             "Observaciones"};
    // The executive titles are grouped by executive: all five fields of executive 1 (Título 1 …
    // EMail 1) come before Título 2.
    for (int k = 1; k <= 6; ++k)
        for (const char* t : {"Título %1", "Nombre %1", "Apellido %1", "Puesto %1", "EMail %1"})
            esperados << QString::fromUtf8(t).arg(k);
    esperados << "Información de contacto"
              << "Actualizado el"
              << "Origen"
              << "Color"
              << "Calificación";
    for (int k = 1; k <= 6; ++k)
        esperados << QStringLiteral("EJECUTIVO_EMAIL_STATUS_%1").arg(k);
    EXPECT_EQ(titulos, esperados);
    for (const TGridColumna& col : c) {
        // Only "Color" and the six status columns are hidden, and exactly those are never offered.
        // Both "Razón" titles match "Raz" and get 200, "Observaciones" gets 300, and every other
        // column gets 100.
        const bool oculta =
            col.titulo == "Color" || col.titulo.startsWith("EJECUTIVO_EMAIL_STATUS");
        EXPECT_EQ(col.oculta, oculta) << col.titulo.toStdString();
        EXPECT_EQ(col.nuncaOfrecida, oculta) << col.titulo.toStdString();
        const int ancho = col.titulo.startsWith("Raz")    ? 200
                          : col.titulo == "Observaciones" ? 300
                                                          : 100;
        EXPECT_EQ(col.ancho, ancho) << col.titulo.toStdString();
    }
}

// The shown order is not the declaration order. In band 0, Calificacion comes first and Color sits
// between REDES_SOCIALES and OBSERVACIONES, and in band 1 ORIGEN comes last. Columns of the
// executive bands are not checked here.
TEST(ReglasEmpresas, BandasYOrdenMostrado) {
    TGridBandas grid;
    ConfigurarGridEmpresas(grid);
    const TGridModelo& m = grid.Modelo();
    QStringList bandas;
    for (const TGridBanda& b : m.Bandas())
        bandas << b.titulo;
    EXPECT_EQ(bandas, (QStringList{"Información General", "Información Específica", "Ejecutivo 1",
                                   "Ejecutivo 2", "Ejecutivo 3", "Ejecutivo 4", "Ejecutivo 5",
                                   "Ejecutivo 6"}));
    QStringList general, especifica;
    // OrdenColumnas holds indexes into Columnas(), and banda is a position in Bandas().
    for (int i : m.OrdenColumnas()) {
        const TGridColumna& c = m.Columnas()[i];
        if (c.banda == 0)
            general << c.nombre;
        else if (c.banda == 1)
            especifica << c.nombre;
    }
    EXPECT_EQ(general,
              (QStringList{"Calificacion", "rowid", "RAZON_SOCIAL", "RAZON_COMERCIAL", "DIRECCION",
                           "COLONIA", "CIUDAD_MUNICIPIO", "ESTADO", "CP", "RFC", "TELEFONOS",
                           "WHATSAPP", "URL", "REDES_SOCIALES", "Color", "OBSERVACIONES",
                           "CONTACTO_INFORMACION", "FECHA_ACTUALIZACION"}));
    EXPECT_EQ(especifica,
              (QStringList{"RAMO", "GIRO", "TIPO_EMPRESA", "SECTOR_EMPRESARIAL", "TAMAO_EMPRESA",
                           "NUMERO_TRABAJADORES", "EXPORTADOR", "IMPORTADOR", "ORIGEN"}));
}

// ---------------------------------------------------------------------------------------------
// Over a data set

class ReglasConDatos : public EmpresasTest {
protected:
    // Each call makes a fresh database and runs the inserts into Empresas before Abrir, so the
    // table opens over the rows already written.
    void Cargar(const std::string& sql) {
        const QString ruta = NuevaBase("Reglas");
        db = sqlite::Database(ruta);
        db.exec(sql);
        tabla.Abrir(db);
    }
    // db is declared before tabla, so tabla is destroyed first and never outlives the connection
    // it opened.
    sqlite::Database db;
    TTablaEmpresas tabla{entorno};
};

// In the e-mail cell of executive 1, a true or Null status gives a pale green background and a
// false status a pale red one, selected or not, always with black text. The company colour "255"
// turns the text of unselected cells red. Selected cells keep the selection text in the other
// columns and black in the e-mail cell. An empty or unreadable colour leaves the text alone, and
// no cell but the e-mail one changes its background. For example, row 6 unselected gets red text
// on pale red.
TEST_F(ReglasConDatos, ColoresDeLasCeldas) {
    // rows: status of executive 1 Null / true / false, each without and with the colour red
    Cargar("insert into Empresas (rowid, EJECUTIVO_EMAIL_1, EJECUTIVO_EMAIL_STATUS_1, Color) values"
           " (1, 'a@x.com', null, null), (2, 'b@x.com', 1, ''), (3, 'c@x.com', 0, null),"
           " (4, 'd@x.com', null, '255'), (5, 'e@x.com', 1, '255'), (6, 'f@x.com', 0, '255'),"
           " (7, 'g@x.com', 1, 'basura')");
    // The initial colours are those the grid would pass in: white text on blue when selected,
    // near-black text on white otherwise.
    const QColor seleccion(0, 120, 215), textoSel(Qt::white), textoNormal(20, 20, 20);
    const QColor rojo(255, 0, 0), negro(Qt::black);
    const QColor bueno(246, 252, 247), malo(251, 241, 240);
    struct {
        int rowid;
        bool seleccionada;
        QColor textoCorreo, fondoCorreo, textoOtra;
    } const casos[] = {
        {1, false, negro, bueno, textoNormal}, {1, true, negro, bueno, textoSel},
        {2, false, negro, bueno, textoNormal}, {2, true, negro, bueno, textoSel},
        {3, false, negro, malo, textoNormal},  {3, true, negro, malo, textoSel},
        {4, false, rojo, bueno, rojo},         {4, true, negro, bueno, textoSel},
        {5, false, rojo, bueno, rojo},         {5, true, negro, bueno, textoSel},
        {6, false, rojo, malo, rojo},          {6, true, negro, malo, textoSel},
        {7, false, negro, bueno, textoNormal},
    };
    for (const auto& c : casos) {
        const int fila = tabla.FilaDeRowid(c.rowid);
        const QColor fondoInicial = c.seleccionada ? seleccion : QColor(Qt::white);
        const QColor textoInicial = c.seleccionada ? textoSel : textoNormal;
        // PintarCeldaEmpresa changes the colours in place, so they are reset before each call.
        QColor texto = textoInicial, fondo = fondoInicial;
        PintarCeldaEmpresa(tabla, fila, ce::EjecutivoEmail(1), c.seleccionada, texto, fondo);
        EXPECT_EQ(texto, c.textoCorreo) << c.rowid << " " << c.seleccionada;
        EXPECT_EQ(fondo, c.fondoCorreo) << c.rowid << " " << c.seleccionada;
        texto = textoInicial;
        fondo = fondoInicial;
        PintarCeldaEmpresa(tabla, fila, ce::RazonSocial, c.seleccionada, texto, fondo);
        EXPECT_EQ(texto, c.textoOtra) << c.rowid << " " << c.seleccionada;
        EXPECT_EQ(fondo, fondoInicial) << c.rowid << " " << c.seleccionada;
    }
    // each e-mail cell follows its own executive's status
    QColor texto, fondo;
    // Row 3 has a false status for executive 1 but a Null one for executive 2, so the second
    // e-mail cell gets the green background. Only the background is checked, so the colours may
    // start default-constructed.
    PintarCeldaEmpresa(tabla, tabla.FilaDeRowid(3), ce::EjecutivoEmail(2), false, texto, fondo);
    EXPECT_EQ(fondo, bueno);
}

// Rows come in table order, so rowid 3 is row 0. Dates are not lent as text: Numero gives
// milliseconds since the epoch, with the stored wall time taken as UTC. A date alone means
// midnight, and booleans read as 0 or 1.
TEST_F(ReglasConDatos, FuenteDeLaCuadricula) {
    Cargar("insert into Empresas (rowid, RAZON_SOCIAL, FECHA_ACTUALIZACION, EXPORTADOR, IMPORTADOR,"
           " Calificacion) values (3, 'Aceros', '2024-01-05 13:45:10.250', 1, null, 4),"
           " (9, null, '2024-12-31', 0, 1, null), (11, 'Otra', 'no es fecha', null, 0, 2)");
    TFuenteEmpresas f(tabla);
    ASSERT_EQ(f.Filas(), 3);
    EXPECT_EQ(f.Rowid(0), 3);
    std::string_view t;
    ASSERT_TRUE(f.TextoUtf8(0, ce::RazonSocial, t));
    EXPECT_EQ(t, "Aceros");
    EXPECT_TRUE(f.EsNulo(1, ce::RazonSocial));
    // A false return here makes the grid read the date through Numero.
    EXPECT_FALSE(f.TextoUtf8(0, ce::FechaActualizacion, t));
    EXPECT_EQ(f.Numero(0, ce::FechaActualizacion),
              QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 250), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(f.Numero(1, ce::FechaActualizacion),
              QDateTime(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    // a text that is no date reads as the data set reads it (the zero date-time)
    EXPECT_EQ(f.Numero(2, ce::FechaActualizacion),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(f.Numero(0, ce::Exportador), 1);
    EXPECT_TRUE(f.EsNulo(0, ce::Importador));
    EXPECT_EQ(f.Numero(1, ce::Importador), 1);
    EXPECT_EQ(f.Numero(0, ce::Calificacion), 4);
    // The rowid column answers the row's rowid, 11 for the third row.
    EXPECT_EQ(f.Numero(2, ce::Rowid), 11);

    // the grid shows the date as dd-mmm-yyyy with the locale's short month name, and a Null
    // check box unchecked
    TGridBandas grid;
    ConfigurarGridEmpresas(grid);
    // The grid is configured before it is given the source. TextoCelda then formats the number
    // back into a date with the column's "dd-MMM-yyyy" format.
    grid.SetFuente(&f);
    const int fecha = grid.Modelo().IndiceColumna("FECHA_ACTUALIZACION");
    EXPECT_EQ(grid.Modelo().TextoCelda(0, fecha),
              QLocale().toString(QDate(2024, 1, 5), "dd-MMM-yyyy"));
    EXPECT_TRUE(grid.Modelo().TextoCelda(0, fecha).startsWith("05-ene"))
        << grid.Modelo().TextoCelda(0, fecha).toStdString();
}

// Whatever the text holds (an impossible day, 85 minutes, one decimal, spaces, nothing at all),
// the source's number must match the table's own FechaHora. The source must therefore never read a
// date differently from the data set.
TEST_F(ReglasConDatos, FechasComoLasLeeElConjunto) {
    const char* textos[] = {"2024-01-05 13:45:10.250",
                            "2024-01-05 13:45:10",
                            "2024-01-05T13:45",
                            "2024-01-05",
                            " 2024-12-31 ",
                            "2024-02-29 10:00",
                            "2023-02-29",
                            "2024-02-30",
                            "2024-04-31 10:00",
                            "2024-12-19 10:85:00.000",
                            "2024-13-01",
                            "ayer",
                            "2024-01-05 13:45:10.2",
                            "",
                            "1899-12-30"};
    std::string sql = "insert into Empresas (FECHA_ACTUALIZACION) values ";
    for (size_t i = 0; i < std::size(textos); ++i)
        sql += std::string(i ? ", " : "") + "('" + textos[i] + "')";
    Cargar(sql);
    TFuenteEmpresas f(tabla);
    for (int fila = 0; fila < f.Filas(); ++fila) {
        const QDateTime d = tabla.FechaHora(fila, ce::FechaActualizacion);
        // QDateTime(date, time, UTC) relabels the table's wall time as UTC without shifting it.
        EXPECT_EQ(f.Numero(fila, ce::FechaActualizacion),
                  QDateTime(d.date(), d.time(), Qt::UTC).toMSecsSinceEpoch())
            << textos[fila];
    }
}

TEST_F(ReglasConDatos, DireccionesUtilizablesDelCorreo) {
    Cargar("insert into Empresas (rowid, RAZON_SOCIAL, RAZON_COMERCIAL, GIRO,"
           " EJECUTIVO_TITULO_1, EJECUTIVO_NOMBRE_1, EJECUTIVO_APELLIDO_1, EJECUTIVO_PUESTO_1,"
           " EJECUTIVO_EMAIL_1, EJECUTIVO_EMAIL_STATUS_1,"
           " EJECUTIVO_NOMBRE_3, EJECUTIVO_EMAIL_3, EJECUTIVO_EMAIL_STATUS_3) values"
           // usable; the same address in capitals as executive 3
           " (1, 'Uno SA', 'Uno', 'Acero', 'Ing.', 'Ana', 'Paz', 'Directora', 'Ana@Uno.MX', 1,"
           "  'Otra Ana', 'ANA@uno.mx', 1),"
           // false and Null statuses are not usable
           " (2, 'Dos SA', null, null, null, 'Beto', null, null, 'beto@dos.mx', 0,"
           "  'Caro', 'caro@dos.mx', null),"
           // the same address as row 1 in another letter case: the first row wins
           " (3, 'Tres SA', null, null, null, 'Ana 3', null, null, 'ana@UNO.mx', 1,"
           "  'Dario', 'dario@tres.mx', 1),"
           // status true and an empty address; an address with a line break
           " (4, 'Cuatro SA', null, null, null, 'Eva', null, null, '', 1,"
           "  'Fer', 'fer@cuatro.mx' || char(13) || char(10) || 'Bcc: x@y.z', 1),"
           // an address that breaks the rule in two companies is counted for each
           " (5, 'Cinco SA', null, null, null, 'Gil', null, null, 'sin arroba', 1,"
           "  null, null, null),"
           " (6, 'Seis SA', null, null, null, 'Gil 2', null, null, 'SIN ARROBA', 1,"
           "  null, null, null)");
    TResultadoDestinatarios ultimo;
    // Rowids are turned into row indexes, and each call gets a fresh tdPara map. The whole result
    // is kept in ultimo, and the map is returned as "address=name" in map order.
    auto construir = [&](std::vector<int> rowids, TArrayPersona p, int* invalidas = nullptr) {
        std::vector<int> filas;
        for (int r : rowids)
            filas.push_back(tabla.FilaDeRowid(r));
        TMapaCorreos m(TTipoDireccion::tdPara);
        const TResultadoDestinatarios res = ConstruirDestinatarios(tabla, filas, p, m);
        ultimo = res;
        if (invalidas)
            *invalidas = res.invalidas;
        QStringList r;
        for (const TDatosCorreo& d : m)
            r << d.Correo() + "=" + d.Nombre();
        return r;
    };
    // Starting at -1 shows that the count was really written.
    int invalidas = -1;
    EXPECT_EQ(construir({1, 2, 3, 4, 5, 6}, {1, 3}, &invalidas),
              (QStringList{"ana@uno.mx=Ana", "dario@tres.mx=Dario"}));
    EXPECT_EQ(invalidas, 3); // "sin arroba" in two companies, and the address with the break
    // each named with its company, as stored, in the order found (executives before rows)
    ASSERT_EQ(ultimo.omitidas.size(), 3u);
    const struct {
        int64_t rowid;
        const char* empresa;
        const char* correo;
    } omitidas[] = {{5, "Cinco SA", "sin arroba"},
                    {6, "Seis SA", "SIN ARROBA"},
                    {4, "Cuatro SA", "fer@cuatro.mx\r\nBcc: x@y.z"}};
    for (size_t i = 0; i < std::size(omitidas); ++i) {
        EXPECT_EQ(ultimo.omitidas[i].rowid, omitidas[i].rowid) << i;
        EXPECT_EQ(ultimo.omitidas[i].empresa, omitidas[i].empresa) << i;
        EXPECT_EQ(ultimo.omitidas[i].correo, omitidas[i].correo) << i;
    }
    // Entries read "company (ID rowid): address", joined by CRLF. A CR or LF inside an address
    // becomes a space, so "\r\n" turns into two spaces. A limit of 1 gives only the first entry
    // and nothing after it.
    EXPECT_EQ(TComandoCorreo::ListaOmitidas(ultimo),
              "Cinco SA (ID 5): sin arroba\r\nSeis SA (ID 6): SIN ARROBA\r\nCuatro SA (ID 4): "
              "fer@cuatro.mx  Bcc: x@y.z");
    EXPECT_EQ(TComandoCorreo::ListaOmitidas(ultimo, 1), "Cinco SA (ID 5): sin arroba");
    // executives before rows: executive 1 of row 3 comes before executive 3 of row 1
    EXPECT_EQ(construir({3, 1}, {1, 3}), (QStringList{"ana@uno.mx=Ana 3", "dario@tres.mx=Dario"}));
    // no executive chosen, or no usable address: no recipient
    EXPECT_TRUE(construir({1, 2, 3}, {}).isEmpty());
    EXPECT_TRUE(construir({2}, {1, 3}).isEmpty());

    // the record of a recipient
    TMapaCorreos m(TTipoDireccion::tdPara);
    const std::vector<int> filas = {tabla.FilaDeRowid(1)};
    ConstruirDestinatarios(tabla, filas, {1}, m);
    ASSERT_EQ(m.Count(), 1);
    const TDatosCorreo& d = m[0];
    EXPECT_EQ(d.TipoMail(), TTipoDireccion::tdPara);
    EXPECT_EQ(d.RazonSocial(), "Uno SA");
    EXPECT_EQ(d.RazonComercial(), "Uno");
    EXPECT_EQ(d.Giro(), "Acero");
    EXPECT_EQ(d.Titulo(), "Ing.");
    EXPECT_EQ(d.Nombre(), "Ana");
    EXPECT_EQ(d.Apellido(), "Paz");
    EXPECT_EQ(d.Puesto(), "Directora");
    EXPECT_EQ(d.Correo(), "ana@uno.mx");
    // Status and rowid read 0 in the record, even though the row's status is true and its rowid is
    // 1.
    EXPECT_EQ(d.Status(), 0);
    EXPECT_EQ(d.rowid(), 0);
}

// Speed of the banded grid over a synthetic company directory of 100,000 and 1,000,000 rows
// with 60 columns: find-panel typing, a filter-row filter, sorting, grouping, select all, the
// paint of one screen, the first keystroke after opening (with and without the background
// building of the column caches), the refresh of one changed, inserted or removed row against
// the full refresh, and the memory of the process (VmRSS beside its peak VmHWM). Prints each
// figure in milliseconds and the machine's load average before and after. The grid alone, over
// a source in memory: what the main window does with a real directory, on a real display, is
// measured by bench-ventana.
#include "Medicion.h"
#include "widgets/uGridBandas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Compact columns: texts as UTF-8 in one buffer per column with offsets, numbers as int64.
class TFuenteSintetica : public TGridFuente {
public:
    // One column stored compactly: a text column uses `bytes` and `inicio`, a numeric column uses
    // `numeros` and `nulos`, and the other pair stays empty. Row i of a text column spans
    // inicio[i] to inicio[i+1], so `inicio` always has one more entry than rows; for example the
    // texts "ab" and "" give bytes "ab" and inicio {0,2,2}.
    struct TColumna {
        bool texto = true;
        std::string bytes;
        // The leading 0 lets the generator push only end offsets: each appended text adds its end,
        // so n rows leave n+1 entries.
        std::vector<uint32_t> inicio{0};
        std::vector<int64_t> numeros;
        // One byte per row, nonzero for a null number; the value in `numeros` is stored either
        // way.
        std::vector<uint8_t> nulos;
    };
    std::vector<TColumna> cols;
    // Parallel to the rows: Insertar and Borrar shift positions, so a row keeps its rowid while
    // its index changes.
    std::vector<int64_t> rowids;
    // Kept equal to rowids.size() by Insertar and Borrar.
    int filas = 0;
    // Per field, bumped by every change; without `conVersiones` the source does not say.
    std::vector<uint64_t> versiones;
    // Switched off only for the last refresh in Medir, then switched back on.
    bool conVersiones = true;

    int Filas() const override { return filas; }
    int Campos() const override { return int(cols.size()); }
    // No bounds check: fila must lie in 0..filas-1.
    int64_t Rowid(int fila) const override { return rowids[size_t(fila)]; }

    // Changes of the data (not timed: the owner's work).
    void PonerTexto(int fila, int campo, const std::string& s) {
        // Only this field's version moves because only one cell changes; Insertar and Borrar bump
        // every field.
        ++versiones[size_t(campo)];
        auto& c = cols[size_t(campo)];
        // Replacing the row's span shifts every later offset by d, which may be negative;
        // replacing 10 bytes with 24 gives d = 14, added to inicio[fila+1] and beyond.
        const uint32_t a = c.inicio[size_t(fila)], b = c.inicio[size_t(fila) + 1];
        c.bytes.replace(a, b - a, s);
        const int64_t d = int64_t(s.size()) - int64_t(b - a);
        // Starts at fila+1: the row's own start stays put while its end and every later offset
        // move, so the cost grows with the rows after fila.
        for (size_t i = size_t(fila) + 1; i < c.inicio.size(); ++i)
            c.inicio[i] = uint32_t(int64_t(c.inicio[i]) + d);
    }
    // Inserts a copy of row `modelo` at `fila` with a new rowid.
    void Insertar(int fila, int modelo, int64_t rowid) {
        for (auto& v : versiones)
            ++v;
        for (auto& c : cols) {
            if (c.texto) {
                // The model's text is copied out before the insertion, which moves bytes and
                // offsets and would make the model's span stale when modelo lies after fila.
                const std::string s =
                    c.bytes.substr(c.inicio[size_t(modelo)],
                                   c.inicio[size_t(modelo) + 1] - c.inicio[size_t(modelo)]);
                // The new row starts where row fila started; fila may equal filas, which appends,
                // because inicio has filas+1 entries.
                const uint32_t a = c.inicio[size_t(fila)];
                c.bytes.insert(a, s);
                // A duplicate offset gives the new row the empty span a..a; adding the length from
                // fila+1 on widens it and shifts later rows. With inicio {0,3,5}, fila 1 and 4
                // bytes: {0,3,3,5} becomes {0,3,7,9}.
                c.inicio.insert(c.inicio.begin() + fila + 1, a);
                for (size_t i = size_t(fila) + 1; i < c.inicio.size(); ++i)
                    c.inicio[i] += uint32_t(s.size());
            } else {
                // Numeric columns copy both the value and its null flag from the model row.
                c.numeros.insert(c.numeros.begin() + fila, c.numeros[size_t(modelo)]);
                c.nulos.insert(c.nulos.begin() + fila, c.nulos[size_t(modelo)]);
            }
        }
        rowids.insert(rowids.begin() + fila, rowid);
        ++filas;
    }
    void Borrar(int fila) {
        for (auto& v : versiones)
            ++v;
        for (auto& c : cols) {
            if (c.texto) {
                // Drops the row's bytes and its end offset, so its start meets the next row's old
                // end, then shifts later offsets down: {0,3,7,9} with fila 1 becomes {0,3,9}, then
                // {0,3,5}.
                const uint32_t a = c.inicio[size_t(fila)], b = c.inicio[size_t(fila) + 1];
                c.bytes.erase(a, b - a);
                c.inicio.erase(c.inicio.begin() + fila + 1);
                for (size_t i = size_t(fila) + 1; i < c.inicio.size(); ++i)
                    c.inicio[i] -= b - a;
            } else {
                c.numeros.erase(c.numeros.begin() + fila);
                c.nulos.erase(c.nulos.begin() + fila);
            }
        }
        rowids.erase(rowids.begin() + fila);
        --filas;
    }
    bool EsNulo(int fila, int campo) const override {
        const auto& c = cols[size_t(campo)];
        // A text cell is null exactly when it is empty, so empty strings written by Generar read
        // as nulls; numbers use the flag.
        return c.texto ? c.inicio[size_t(fila) + 1] == c.inicio[size_t(fila)]
                       : c.nulos[size_t(fila)] != 0;
    }
    // The view points into `bytes`, so it holds only until the next change to that column; it
    // always succeeds.
    bool TextoUtf8(int fila, int campo, std::string_view& t) const override {
        const auto& c = cols[size_t(campo)];
        t = std::string_view(c.bytes.data() + c.inicio[size_t(fila)],
                             c.inicio[size_t(fila) + 1] - c.inicio[size_t(fila)]);
        return true;
    }
    // Fills cuenta views starting at row desde into the caller's array, with the same lifetime as
    // TextoUtf8.
    bool TextosUtf8(int campo, int desde, int cuenta, std::string_view* t) const override {
        const auto& c = cols[size_t(campo)];
        for (int i = 0; i < cuenta; ++i)
            t[i] = std::string_view(c.bytes.data() + c.inicio[size_t(desde + i)],
                                    c.inicio[size_t(desde + i) + 1] - c.inicio[size_t(desde + i)]);
        return true;
    }
    uint64_t VersionCampo(int campo) const override {
        // Returns 0 for every field when versions are off.
        return conVersiones ? versiones[size_t(campo)] : 0;
    }
    // Decodes the UTF-8 span into a new QString on every call.
    QString Texto(int fila, int campo) const override {
        std::string_view t;
        TextoUtf8(fila, campo, t);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    int64_t Numero(int fila, int campo) const override {
        // Returns the stored value whatever `nulos` says for that row.
        return cols[size_t(campo)].numeros[size_t(fila)];
    }
};

// Name pools for the generator; the accented literals are multibyte UTF-8, so byte lengths differ
// from letter counts.
const char* kNombres[] = {"José",     "María",     "Juan",     "Guadalupe", "Francisco",
                          "Ana",      "Luis",      "Sofía",    "Carlos",    "Lucía",
                          "Jorge",    "Valeria",   "Miguel",   "Ximena",    "Ricardo",
                          "Fernanda", "Alejandro", "Gabriela", "Héctor",    "Mónica"};
const char* kApellidos[] = {"García",  "Hernández", "López",   "Martínez",  "González",
                            "Pérez",   "Rodríguez", "Sánchez", "Ramírez",   "Cruz",
                            "Flores",  "Gómez",     "Morales", "Vázquez",   "Reyes",
                            "Jiménez", "Torres",    "Díaz",    "Gutiérrez", "Ruiz",
                            "Mendoza", "Aguilar",   "Ortiz",   "Castillo"};
const char* kGiros[] = {"Comercializadora", "Distribuidora", "Servicios",  "Construcciones",
                        "Transportes",      "Alimentos",     "Industrias", "Consultores",
                        "Textiles",         "Farmacéutica",  "Logística",  "Maquinados",
                        "Papelería",        "Ferretería"};
const char* kSufijos[] = {"S.A. de C.V.", "S. de R.L. de C.V.", "S.C.", "S.A.P.I. de C.V."};
const char* kEstados[] = {"Jalisco",   "Nuevo León", "Ciudad de México", "Estado de México",
                          "Puebla",    "Guanajuato", "Querétaro",        "Sonora",
                          "Yucatán",   "Veracruz",   "Chihuahua",        "Baja California",
                          "Michoacán", "Oaxaca",     "Coahuila"};
const char* kCiudades[] = {"Guadalajara", "Monterrey",  "Zapopan",   "Puebla", "León",
                           "Querétaro",   "Hermosillo", "Mérida",    "Toluca", "Tijuana",
                           "Morelia",     "Saltillo",   "Chihuahua", "Xalapa", "Oaxaca de Juárez",
                           "Celaya",      "Irapuato"};
const char* kColonias[] = {
    "Centro",    "Del Valle",  "Providencia", "Chapultepec", "Las Américas", "Jardines del Bosque",
    "San Pedro", "Industrial", "Lomas Altas", "Santa Fe",    "Roma Norte",   "Obrera",
    "Moderna",   "Juárez"};
const char* kCalles[] = {
    "Av. Juárez",      "Calle Hidalgo",   "Av. Revolución",   "Calle Morelos",  "Blvd. Díaz Ordaz",
    "Av. Insurgentes", "Calle 5 de Mayo", "Av. López Mateos", "Calle Zaragoza", "Periférico Sur"};
const char* kPuestos[] = {"Director General",
                          "Gerente de Compras",
                          "Contador",
                          "Gerente de Ventas",
                          "Jefe de Sistemas",
                          "Director de Finanzas",
                          "Coordinador de Logística",
                          "Gerente de Recursos Humanos",
                          "Asistente de Dirección"};
const char* kTitulos[] = {"Lic.", "Ing.", "C.P.", "Arq.", "Dr.", "Mtro.", "Sr.", "Sra."};
const char* kRamos[] = {"Comercio", "Industria", "Servicios", "Agropecuario", "Construcción"};
const char* kTipos[] = {"Matriz", "Sucursal", "Franquicia", "Independiente"};
const char* kSectores[] = {"Privado", "Público", "Social"};
const char* kTamanos[] = {"Micro", "Pequeña", "Mediana", "Grande"};
const char* kOrigen[] = {"Importación", "Captura", "Feria", "Sitio web", "Referido"};

// Picks by r() % N, with N taken from the array's type so no pool needs an explicit count.
template <size_t N> const char* Uno(const char* (&a)[N], std::mt19937& r) {
    return a[r() % N];
}

// ASCII only: the bytes of accented letters are left unchanged.
std::string Minusculas(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

// Keeps only lowercase ASCII letters and digits, so it must follow Minusculas; "Logística" becomes
// "logística" and then "logstica".
std::string SinEspacios(const std::string& s) {
    std::string r;
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            r += c;
    return r;
}

// Bands and columns together, as SetColumnas takes them.
struct TDefinicion {
    QVector<TGridBanda> bandas;
    QVector<TGridColumna> columnas;
};

// Builds the 60 columns and their definitions.
void Generar(int n, TFuenteSintetica& f, TDefinicion& d) {
    // A fixed seed gives the same data for the same n on every run; adding or reordering any r()
    // call below changes every later value.
    std::mt19937 r(12345);
    f.filas = n;
    f.rowids.resize(size_t(n));
    // Rowids 1..n match the ID column; rows added in Medir take n+1 onwards.
    for (int i = 0; i < n; ++i)
        f.rowids[size_t(i)] = i + 1;
    // Bands by index: 0 general, 1 specific, then 2..7 for executives 1 to 6; columns name their
    // band by this index.
    d.bandas = {{"general", "Información General", false, {}},
                {"especifica", "Información Específica", false, {}}};
    for (int k = 1; k <= 6; ++k)
        d.bandas.append({QStringLiteral("ejecutivo%1").arg(k),
                         QStringLiteral("Ejecutivo %1").arg(k),
                         false,
                         {}});
    // Appends an empty text column and its definition; the returned field index is the column's
    // position in cols. The hidden flag fills two members of TGridColumna.
    auto texto = [&](const char* nombre, const char* titulo, int banda, int ancho = 100,
                     bool oculta = false) {
        f.cols.emplace_back();
        d.columnas.append({nombre,
                           int(f.cols.size()) - 1,
                           QString::fromUtf8(titulo),
                           ancho,
                           banda,
                           oculta,
                           oculta,
                           TGridTipo::Texto,
                           {}});
        return int(f.cols.size()) - 1;
    };
    // Same for numeric columns; only Fecha columns get a display format.
    auto numero = [&](const char* nombre, const char* titulo, int banda, TGridTipo tipo,
                      bool oculta = false) {
        f.cols.emplace_back();
        f.cols.back().texto = false;
        d.columnas.append({nombre, int(f.cols.size()) - 1, QString::fromUtf8(titulo), 100, banda,
                           oculta, oculta, tipo,
                           tipo == TGridTipo::Fecha ? QStringLiteral("dd-MMM-yyyy") : QString()});
        return int(f.cols.size()) - 1;
    };
    // The order of these calls fixes each field index, which always equals the column's position
    // in the definitions.
    const int cCalif = numero("Calificacion", "Calificación", 0, TGridTipo::Calificacion);
    const int cId = numero("rowid", "ID", 0, TGridTipo::Entero);
    const int cRazon = texto("RAZON_SOCIAL", "Razón social", 0, 200);
    const int cComercial = texto("RAZON_COMERCIAL", "Razón comercial", 0, 200);
    const int cDir = texto("DIRECCION", "Dirección", 0);
    const int cCol = texto("COLONIA", "Colonia", 0);
    const int cCiudad = texto("CIUDAD_MUNICIPIO", "Ciudad / Municipio", 0);
    const int cEstado = texto("ESTADO", "Estado", 0);
    const int cCp = texto("CP", "CP", 0);
    const int cRfc = texto("RFC", "RFC", 0);
    const int cTel = texto("TELEFONOS", "Teléfono (s)", 0);
    const int cWa = texto("WHATSAPP", "WhatsApp", 0);
    const int cUrl = texto("URL", "Página web", 0);
    const int cRedes = texto("REDES_SOCIALES", "Redes sociales", 0);
    const int cColor = texto("Color", "Color", 0, 100, true);
    const int cObs = texto("OBSERVACIONES", "Observaciones", 0, 300);
    const int cContacto = texto("CONTACTO_INFORMACION", "Información de contacto", 0);
    const int cFecha = numero("FECHA_ACTUALIZACION", "Actualizado el", 0, TGridTipo::Fecha);
    const int cRamo = texto("RAMO", "Ramo", 1);
    const int cGiro = texto("GIRO", "Giro", 1);
    const int cTipo = texto("TIPO_EMPRESA", "Tipo de empresa", 1);
    const int cSector = texto("SECTOR_EMPRESARIAL", "Sector empresarial", 1);
    const int cTam = texto("TAMAO_EMPRESA", "Tamaño de empresa", 1);
    const int cTrab = numero("NUMERO_TRABAJADORES", "Número de trabajadores", 1, TGridTipo::Entero);
    const int cExp = numero("EXPORTADOR", "Exportador", 1, TGridTipo::Booleano);
    const int cImp = numero("IMPORTADOR", "Importador", 1, TGridTipo::Booleano);
    const int cOrigen = texto("ORIGEN", "Origen", 1);
    // Five text columns per executive: title, name, surname, post and email, in bands 2 to 7.
    int cEj[6][5];
    for (int k = 0; k < 6; ++k) {
        const std::string s = std::to_string(k + 1);
        const char* nombres[5] = {"EJECUTIVO_TITULO_", "EJECUTIVO_NOMBRE_", "EJECUTIVO_APELLIDO_",
                                  "EJECUTIVO_PUESTO_", "EJECUTIVO_EMAIL_"};
        const char* titulos[5] = {"Título ", "Nombre ", "Apellido ", "Puesto ", "EMail "};
        for (int j = 0; j < 5; ++j) {
            static std::vector<std::string> guardados; // keep the names alive
            guardados.push_back(std::string(nombres[j]) + s);
            guardados.push_back(std::string(titulos[j]) + s);
            cEj[k][j] =
                texto(guardados[guardados.size() - 2].c_str(), guardados.back().c_str(), k + 2);
        }
    }
    // Four hidden booleans, all in band 2 (executive 1), each named and titled alike.
    int cStatus[4];
    for (int k = 0; k < 4; ++k) {
        static std::vector<std::string> guardados;
        guardados.push_back("EJECUTIVO_EMAIL_STATUS_" + std::to_string(k + 1));
        cStatus[k] = numero(guardados.back().c_str(), guardados.back().c_str(), 2,
                            TGridTipo::Booleano, true);
    }

    // Appends one text as the next row of column c; each column must get exactly one value per row
    // or every later row of that column shifts.
    auto poner = [&](int c, const std::string& s) {
        auto& col = f.cols[size_t(c)];
        col.bytes += s;
        col.inicio.push_back(uint32_t(col.bytes.size()));
    };
    // Appends one number and its null flag as the next row of column c.
    auto num = [&](int c, int64_t v, bool nulo = false) {
        f.cols[size_t(c)].numeros.push_back(v);
        f.cols[size_t(c)].nulos.push_back(nulo);
    };
    char buf[64];
    for (int i = 0; i < n; ++i) {
        const std::string apellido = Uno(kApellidos, r);
        const std::string giro = Uno(kGiros, r);
        // The i % 997 part makes names repeat every 997 rows: row 1000 gets 3.
        const std::string razon = giro + " " + apellido + " " + Uno(kApellidos, r) + " " +
                                  std::to_string(i % 997) + " " + Uno(kSufijos, r);
        // Each of the 60 columns receives exactly one value per generated row below, keeping all
        // columns the same length.
        num(cCalif, int64_t(r() % 6));
        num(cId, i + 1);
        poner(cRazon, razon);
        poner(cComercial, giro + " " + apellido);
        poner(cDir, std::string(Uno(kCalles, r)) + " " + std::to_string(r() % 3000 + 1));
        poner(cCol, Uno(kColonias, r));
        poner(cCiudad, Uno(kCiudades, r));
        poner(cEstado, Uno(kEstados, r));
        // Postal code of five digits, zero-padded.
        std::snprintf(buf, sizeof buf, "%05u", unsigned(r() % 99999));
        poner(cCp, buf);
        // Three letters, six zero-padded digits, two letters and one digit.
        std::snprintf(buf, sizeof buf, "%c%c%c%06u%c%c%u", int('A' + r() % 26), int('A' + r() % 26),
                      int('A' + r() % 26), unsigned(r() % 999999), int('A' + r() % 26),
                      int('A' + r() % 26), unsigned(r() % 10));
        poner(cRfc, buf);
        std::snprintf(buf, sizeof buf, "33-%04u-%04u", unsigned(r() % 10000),
                      unsigned(r() % 10000));
        poner(cTel, buf);
        std::snprintf(buf, sizeof buf, "55%08u", unsigned(r() % 100000000));
        // Filled when r() % 3 is nonzero, about two rows in three; the rest are empty, hence null.
        poner(cWa, r() % 3 ? buf : "");
        // The row index at the end keeps every domain, and so every URL and email, distinct.
        const std::string dominio = SinEspacios(Minusculas(giro + apellido)) + std::to_string(i);
        poner(cUrl, "www." + dominio + ".com.mx");
        poner(cRedes, r() % 4 ? "" : "facebook.com/" + dominio);
        poner(cColor, r() % 10 ? "" : std::to_string(r() % 16777216));
        poner(cObs, r() % 3 ? ""
                            : "Cliente desde " + std::to_string(2000 + r() % 24) +
                                  ", solicitar catálogo de " + Uno(kGiros, r));
        poner(cContacto, r() % 2 ? "" : "Atención de 9 a 18 h");
        // Stored as seconds times 1000, that is milliseconds.
        num(cFecha, (int64_t(1577836800) + int64_t(r() % 126230400)) * 1000);
        poner(cRamo, Uno(kRamos, r));
        poner(cGiro, giro);
        poner(cTipo, Uno(kTipos, r));
        poner(cSector, Uno(kSectores, r));
        poner(cTam, Uno(kTamanos, r));
        num(cTrab, int64_t(r() % 5000));
        // A separate draw marks about one row in five null whatever the value.
        num(cExp, r() % 2, r() % 5 == 0);
        num(cImp, r() % 2, r() % 5 == 0);
        poner(cOrigen, Uno(kOrigen, r));
        for (int k = 0; k < 6; ++k) {
            // Executive 1 is always filled, executive 2 in about 60% of rows and the rest in about
            // 20%; unfilled ones still get five empty texts, keeping columns aligned, and draw
            // nothing from r.
            const bool lleno = k == 0 || r() % 100 < unsigned(k == 1 ? 60 : 20);
            const std::string nom = lleno ? Uno(kNombres, r) : "";
            const std::string ape = lleno ? Uno(kApellidos, r) : "";
            poner(cEj[k][0], lleno ? Uno(kTitulos, r) : "");
            poner(cEj[k][1], nom);
            poner(cEj[k][2], ape);
            poner(cEj[k][3], lleno ? Uno(kPuestos, r) : "");
            poner(cEj[k][4], lleno ? SinEspacios(Minusculas(nom)) + "." +
                                         SinEspacios(Minusculas(ape)) + "@" + dominio + ".com.mx"
                                   : "");
        }
        for (int k = 0; k < 4; ++k)
            num(cStatus[k], r() % 2, r() % 3 == 0);
    }
}

// Nanoseconds elapsed, converted to milliseconds.
double Ms(QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// The figures are divided by 1024 and printed as MB, so medicion::Memoria reports kilobytes.
void Memoria(const char* nombre) {
    const medicion::TMemoria m = medicion::Memoria();
    std::printf("  %-52s %9.1f MB  (VmHWM %.1f MB)\n", nombre, m.rss / 1024.0, m.pico / 1024.0);
}

// The flush makes each figure appear at once during runs that take minutes.
void Paso(const char* nombre, double ms, double meta) {
    std::printf("  %-52s %9.1f ms %s\n", nombre, ms, ms <= meta ? "" : "  (above goal)");
    std::fflush(stdout);
}

void Medir(int n) {
    // 100 ms per step up to 100,000 rows, 1000 ms above.
    const double meta = n <= 100000 ? 100.0 : 1000.0;
    std::printf("\n%d rows x 60 columns (goal per step: %.0f ms)\n", n, meta);
    QElapsedTimer t;
    t.start();
    TFuenteSintetica fuente;
    TDefinicion def;
    Generar(n, fuente, def);
    // Generar leaves versiones empty; each field starts at 1 here, before any change indexes the
    // vector or a grid reads it.
    fuente.versiones.assign(fuente.cols.size(), 1);
    std::printf("  %-52s %9.1f ms\n", "building the synthetic source (not a grid step)", Ms(t));

    // The first keystroke after opening: the caches are built in the background while the
    // first screen is shown; without that, the keystroke builds every visible column.
    QImage img(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
    // Renders the viewport into the off-screen image, forcing a full paint of one screen.
    auto pantalla = [&](TGridBandas& g) {
        QPainter p(&img);
        g.viewport()->render(&p);
    };
    // Mode 0 lets the background building finish before the keystroke, mode 1 types right after
    // the first screen, and mode 2 stops the building first; each mode builds a new grid over the
    // same source.
    for (int modo = 0; modo < 3; ++modo) {
        TGridBandas g;
        g.resize(1280, 800);
        g.SetColumnas(def.bandas, def.columnas);
        t.restart();
        g.SetFuente(&fuente);
        if (modo == 2)
            g.Modelo().DetenerCalentamiento();
        g.show();
        QApplication::processEvents();
        pantalla(g);
        const double abrir = Ms(t);
        if (modo == 0) {
            Paso("open: set the source and show the first screen", abrir, meta);
            // The time a user needs to see the screen and press the first key.
            std::this_thread::sleep_for(std::chrono::milliseconds(n <= 100000 ? 300 : 1000));
            for (int i = 0; i < 600 && g.Modelo().Calentando(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Memoria("process memory after opening and building");
        }
        t.restart();
        g.SetTextoBusqueda("g");
        Paso(modo == 0   ? "first keystroke, background building had time"
             : modo == 1 ? "first keystroke right after the first screen"
                         : "first keystroke without background building",
             Ms(t), meta);
        if (modo == 0) {
            // Whatever the search left to build in the background is built first.
            for (int i = 0; i < 600 && g.Modelo().Calentando(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Memoria("process memory after one search");
            t.restart();
            g.SetTextoBusqueda("ga");
            Paso("second keystroke, once built", Ms(t), meta);
        }
    }

    // A fresh grid for the remaining steps, so none of them reuses the caches built by the modes
    // above.
    TGridBandas grid;
    grid.resize(1280, 800);
    grid.SetColumnas(def.bandas, def.columnas);
    t.restart();
    grid.SetFuente(&fuente);
    Paso("set the source", Ms(t), meta);
    grid.show();
    QApplication::processEvents();
    grid.Modelo().DetenerCalentamiento(); // the steps below build what they need

    auto teclear = [&](const char* texto, const char* nombre) {
        t.restart();
        grid.SetTextoBusqueda(QString::fromUtf8(texto));
        Paso(nombre, Ms(t), meta);
    };
    // The row count printed next is what the grid's find panel kept for "g".
    teclear("g", "find panel \"g\" (first search, no column cache yet)");
    std::printf("  %-52s %9d rows\n", "  rows found", grid.FilasFiltradas());
    teclear("ga", "find panel \"ga\" while its caches are built");
    // The steps below find the caches the first search had built in the background.
    for (int i = 0; i < 600 && grid.Modelo().Calentando(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    teclear("", "find panel cleared");
    teclear("g", "find panel \"g\"");
    teclear("ga", "find panel \"ga\"");
    teclear("gar", "find panel \"gar\"");
    std::printf("  %-52s %9d rows\n", "  rows found", grid.FilasFiltradas());
    teclear("garc", "find panel \"garc\"");
    teclear("ga", "find panel back to \"ga\" (backspace)");
    teclear("", "find panel cleared");

    // Field indices resolved through the grid by column name, for the filter, sort and group
    // steps.
    const int cEstado = grid.Modelo().IndiceColumna("ESTADO");
    const int cGiro = grid.Modelo().IndiceColumna("GIRO");
    const int cRazon = grid.Modelo().IndiceColumna("RAZON_SOCIAL");
    const int cNombre = grid.Modelo().IndiceColumna("EJECUTIVO_NOMBRE_1");
    t.restart();
    grid.SetFiltroColumna(cEstado, "nuevo");
    Paso("filter row: Estado begins with \"nuevo\"", Ms(t), meta);
    std::printf("  %-52s %9d rows\n", "  rows found", grid.FilasFiltradas());
    t.restart();
    grid.SetFiltroColumna(cNombre, "ma");
    Paso("filter row: plus Nombre 1 begins with \"ma\"", Ms(t), meta);
    t.restart();
    grid.LimpiarFiltros();
    Paso("clear filters", Ms(t), meta);

    t.restart();
    // Each pair is a column and a flag, false for the ascending step and true for the descending
    // one.
    grid.SetOrden({{cRazon, false}});
    Paso("sort by Razón social (first time: ranks)", Ms(t), meta);
    t.restart();
    grid.SetOrden({{cRazon, true}});
    Paso("sort by Razón social, descending", Ms(t), meta);
    t.restart();
    grid.SetTextoBusqueda("gar");
    Paso("find panel \"gar\" while sorted", Ms(t), meta);
    grid.SetTextoBusqueda("");
    t.restart();
    // Grouping twice nests Giro under Estado.
    grid.Agrupar(cEstado);
    Paso("group by Estado", Ms(t), meta);
    t.restart();
    grid.Agrupar(cGiro);
    Paso("group by Estado and Giro", Ms(t), meta);
    t.restart();
    grid.ExpandirTodo(true);
    Paso("expand all groups", Ms(t), meta);
    t.restart();
    grid.SetTextoBusqueda("ga");
    Paso("find panel \"ga\" while grouped", Ms(t), meta);
    grid.SetTextoBusqueda("");

    auto pintar = [&](const char* nombre) {
        // Scrolls to the middle before timing, so the painted rows lie in the middle of the table
        // and the scroll itself is not timed.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
        t.restart();
        {
            QPainter p(&img);
            grid.viewport()->render(&p);
        }
        Paso(nombre, Ms(t), meta);
    };
    pintar("paint one screen (grouped)");
    t.restart();
    grid.LimpiarGrupos();
    Paso("clear groups", Ms(t), meta);
    pintar("paint one screen");
    // One page down, so the next paint shows rows not painted before.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() +
                                       grid.verticalScrollBar()->pageStep());
    pintar("paint the next screen");

    t.restart();
    grid.SeleccionarTodo();
    const int sel = grid.CuentaSeleccionadas();
    Paso("select all and count the selected rows", Ms(t), meta);
    std::printf("  %-52s %9d rows\n", "  selected", sel);
    t.restart();
    // Kept only so the call's result is used; it is voided at the end.
    const auto ids = grid.RowidsSeleccionados();
    Paso("rowids of the selected rows", Ms(t), meta);
    t.restart();
    grid.Refrescar();
    Paso("refresh after a change (selection kept by rowid)", Ms(t), meta);
    std::printf("  %-52s %9d rows\n", "  still selected", grid.CuentaSeleccionadas());
    grid.LimpiarSeleccion();

    // One row changed, inserted or removed, while sorted by Razón social, grouped by Estado and
    // filtered by the find panel: the single-row refresh against the full refresh.
    grid.Agrupar(cEstado);
    grid.ExpandirTodo(true);
    grid.SetTextoBusqueda("gar");
    // Builds the view before the single-row steps, so each timed step measures only the change it
    // makes.
    grid.Modelo().FilasVista();
    const int medio = n / 2;
    int64_t siguiente = n + 1;
    // The grid is told before the change, the change itself is not timed, and the refresh of that
    // rowid plus the view rebuild are timed together.
    auto fila = [&](const char* nombre, auto cambiar, int64_t rowid) {
        grid.AntesDeCambiarFuente();
        cambiar();
        t.restart();
        grid.RefrescarFila(rowid);
        grid.Modelo().FilasVista();
        Paso(nombre, Ms(t), meta);
    };
    fila(
        "one row changed: RefrescarFila",
        [&] { fuente.PonerTexto(medio, cRazon, "Garza Zubieta Nueva S.A."); },
        fuente.rowids[size_t(medio)]);
    // Copies row 7 into the middle with rowid n+1.
    fila(
        "one row inserted in the middle: RefrescarFila",
        [&] { fuente.Insertar(medio, 7, siguiente); }, siguiente);
    ++siguiente;
    fila(
        "one row appended: RefrescarFila", [&] { fuente.Insertar(fuente.filas, 9, siguiente); },
        siguiente);
    // Read before removing, since afterwards that position holds the next row.
    const int64_t borrada = fuente.rowids[size_t(medio / 2)];
    fila(
        "one row removed: RefrescarFila", [&] { fuente.Borrar(medio / 2); }, borrada);
    grid.AntesDeCambiarFuente();
    fuente.PonerTexto(medio + 1, cRazon, "Garibay Otra S.C.");
    t.restart();
    grid.Refrescar();
    grid.Modelo().FilasVista();
    Paso("one row changed: full Refrescar (sorted, grouped, found)", Ms(t), meta);
    t.restart();
    grid.SetTextoBusqueda("garc");
    Paso("  then find panel \"garc\"", Ms(t), meta);
    // Refresh with no change to the source, for comparison with the refresh after a change.
    grid.AntesDeCambiarFuente();
    t.restart();
    grid.Refrescar();
    grid.Modelo().FilasVista();
    Paso("nothing changed: full Refrescar (sorted, grouped, found)", Ms(t), meta);
    // A source that does not say which fields changed: every column is read again and compared.
    fuente.conVersiones = false;
    grid.AntesDeCambiarFuente();
    fuente.PonerTexto(medio + 2, cRazon, "Garibaldi Tercera S.C.");
    t.restart();
    grid.Refrescar();
    grid.Modelo().FilasVista();
    Paso("one row changed, no field versions: full Refrescar", Ms(t), meta);
    // Restored so the source reports versions again.
    fuente.conVersiones = true;
    Memoria("process memory (VmRSS)");
    (void)ids;
}

} // namespace

int main(int argc, char** argv) {
    // Off-screen unless the caller set a platform, so the program runs with no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A fixed default locale, so locale-dependent formatting does not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    std::vector<int> tamanos = {100000, 1000000};
    // One argument replaces both sizes; atoi returns 0 for text that is not a number.
    if (argc > 1)
        tamanos = {std::atoi(argv[1])};
    std::printf("load average at the start: %s\n", medicion::CargaMaquina().c_str());
    for (int n : tamanos)
        Medir(n);
    std::printf("\nload average at the end: %s\n", medicion::CargaMaquina().c_str());
    return 0;
}

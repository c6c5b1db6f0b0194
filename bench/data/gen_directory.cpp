// gen-directory N FILE: writes a company database of N companies, made with the shipped creation
// script. The content is deterministic (the same N gives the same file) and looks like a Mexican
// business directory: company and person names, the 32 states, business lines, 0 to 6
// executives, some address statuses NULL or false, some colours and ratings.
#include "platform/uSQLite.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Xorshift generator on a 64-bit state; each next() updates s, and a zero state would stay zero.
// All output follows from the seed and the order of draws, so adding, removing or reordering any
// call to next, entre or de changes every later value in every later row.
struct Azar {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Reduces a draw to 0..n-1 by remainder; n must be positive. de() takes N from the array's
    // type, so a list can grow without changing a count.
    int entre(int n) { return int(next() % uint64_t(n)); }
    template <size_t N> const char* de(const char* const (&lista)[N]) { return lista[entre(N)]; }
};

const char* const kEstados[] = {"Aguascalientes",   "Baja California",  "Baja California Sur",
                                "Campeche",         "Chiapas",          "Chihuahua",
                                "Ciudad de México", "Coahuila",         "Colima",
                                "Durango",          "Estado de México", "Guanajuato",
                                "Guerrero",         "Hidalgo",          "Jalisco",
                                "Michoacán",        "Morelos",          "Nayarit",
                                "Nuevo León",       "Oaxaca",           "Puebla",
                                "Querétaro",        "Quintana Roo",     "San Luis Potosí",
                                "Sinaloa",          "Sonora",           "Tabasco",
                                "Tamaulipas",       "Tlaxcala",         "Veracruz",
                                "Yucatán",          "Zacatecas"};
const char* const kCiudades[] = {"Guadalajara", "Monterrey", "Puebla",        "Tijuana",
                                 "León",        "Zapopan",   "Mérida",        "Querétaro",
                                 "Toluca",      "Morelia",   "Saltillo",      "Hermosillo",
                                 "Culiacán",    "Chihuahua", "Aguascalientes"};
const char* const kColonias[] = {
    "Centro",     "Del Valle", "Roma Norte",  "Providencia",  "Las Águilas", "Jardines del Bosque",
    "Industrial", "San Ángel", "Chapultepec", "Lomas Verdes", "Santa Fe",    "Obrera",
    "Moderna",    "La Paz"};
const char* const kCalles[] = {
    "Av. Juárez",      "Calle Hidalgo", "Blvd. Morelos",  "Av. Reforma",    "Calle 5 de Mayo",
    "Av. Insurgentes", "Calle Allende", "Av. Revolución", "Calle Zaragoza", "Av. Universidad"};
const char* const kPalabras[] = {"Grupo",      "Comercializadora", "Distribuidora", "Servicios",
                                 "Industrias", "Constructora",     "Transportes",   "Alimentos",
                                 "Tecnología", "Consultores",      "Importadora",   "Laboratorios"};
const char* const kNombresEmp[] = {"Azteca",   "del Norte", "del Pacífico", "Maya",     "Occidente",
                                   "Bajío",    "Golfo",     "Sierra Madre", "Anáhuac",  "Del Sur",
                                   "Integral", "Mexicana",  "Continental",  "Regional", "Ágil"};
const char* const kSociedades[] = {"S.A. de C.V.", "S. de R.L. de C.V.", "S.C.",
                                   "S.A.P.I. de C.V."};
const char* const kNombres[] = {"José",    "María",  "Juan",     "Guadalupe", "Luis",
                                "Ana",     "Carlos", "Fernanda", "Jorge",     "Sofía",
                                "Miguel",  "Lucía",  "Ricardo",  "Mariana",   "Alejandro",
                                "Daniela", "Raúl",   "Gabriela"};
const char* const kApellidos[] = {"Hernández", "García",  "Martínez", "López", "González", "Pérez",
                                  "Rodríguez", "Sánchez", "Ramírez",  "Cruz",  "Flores",   "Gómez",
                                  "Morales",   "Vázquez", "Jiménez",  "Reyes", "Núñez"};
const char* const kTitulos[] = {"Lic.", "Ing.", "C.P.", "Arq.", "Dr.", "Sr.", "Sra.", "Mtro."};
const char* const kPuestos[] = {"Director General",
                                "Gerente de Compras",
                                "Gerente de Ventas",
                                "Contador",
                                "Director de Operaciones",
                                "Jefe de Sistemas",
                                "Gerente de Recursos Humanos",
                                "Coordinador de Logística"};
const char* const kRamos[] = {"Industrial",   "Comercial",    "Servicios",
                              "Agropecuario", "Construcción", "Tecnología",
                              "Salud",        "Educación",    "Turismo"};
const char* const kGiros[] = {"Fabricación de muebles",
                              "Venta de refacciones automotrices",
                              "Servicios de consultoría",
                              "Procesamiento de alimentos",
                              "Transporte de carga",
                              "Desarrollo de software",
                              "Distribución de materiales de construcción",
                              "Laboratorio de análisis clínicos",
                              "Hotelería"};
const char* const kTipos[] = {"Matriz", "Sucursal", "Franquicia", "Independiente"};
const char* const kSectores[] = {"Primario", "Secundario", "Terciario"};
const char* const kTamanos[] = {"Micro", "Pequeña", "Mediana", "Grande"};
const char* const kDominios[] = {"gmail.com", "hotmail.com", "prodigy.net.mx", "outlook.com"};

/// Lower-case ASCII for addresses and domains: accented letters lose their accent ("José" ->
/// "jose", "Peña" -> "pena"), anything else that is not a letter goes.
std::string minusculas(const std::string& s) {
    // Each key is a two-byte UTF-8 sequence; both cases map to the lower-case base letter.
    static const std::pair<const char*, char> acentos[] = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ñ", 'n'},
        {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
    std::string r;
    // ASCII letters are kept and lower-cased. A byte of 0x80 or above that has a byte after it
    // consumes two bytes, and a letter is added only when the pair matches a table entry.
    // Everything else, including spaces, digits and dots, is dropped: "Servicios del Pacífico"
    // gives "serviciosdelpacifico". A lone high byte at the end falls to the last branch.
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            r += char(c + 32);
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            r += char(c);
            ++i;
        } else if (c >= 0x80 && i + 1 < s.size()) {
            for (const auto& [letra, base] : acentos)
                if (s.compare(i, 2, letra) == 0)
                    r += base;
            i += 2;
        } else {
            ++i;
        }
    }
    return r;
}

// Each digit is a separate draw, so leading zeros stay and the width is always `digitos`, for
// example "00412".
std::string numero(Azar& a, int digitos) {
    std::string s;
    for (int i = 0; i < digitos; ++i)
        s += char('0' + a.entre(10));
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: gen-directory N ARCHIVO\n");
        return 2;
    }
    // atol gives 0 for text that is not a number, and a negative count runs no rows; either way
    // the file holds only the schema.
    const long n = std::atol(argv[1]);
    const QString archivo = QString::fromLocal8Bit(argv[2]);
    // The old file is removed, so the creation script always runs on a new database.
    QFile::remove(archivo);
    const auto t0 = std::chrono::steady_clock::now();
    try {
        sqlite::OpenOptions o;
        o.mode = sqlite::OpenMode::ReadWriteCreate;
        sqlite::Database db(archivo, o);
        db.runScriptFile(QStringLiteral(TARVEX_DIST_DIR "/tarvex.sql"));
        // Without a journal or syncs, a crash part-way leaves a broken file; it is simply
        // generated again.
        db.exec("pragma journal_mode = off; pragma synchronous = off;");
        // The insert names no columns, so the 62 positional parameters must follow the column
        // order of Empresas as the script creates it.
        std::string sql = "insert into Empresas values (";
        for (int i = 1; i <= 62; ++i)
            sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
        sql += ")";
        sqlite::Transaction tr(db);
        sqlite::Statement st = db.prepare(sql);
        Azar a{0x9E3779B97F4A7C15ull};
        for (long r = 0; r < n; ++r) {
            // Bindings are cleared for each row, so an optional column skipped in this row is NULL
            // rather than keeping the previous row's value.
            st.clearBindings();
            const std::string nombre = std::string(a.de(kPalabras)) + " " + a.de(kNombresEmp);
            const std::string empresa = nombre + " " + a.de(kSociedades);
            // k tracks the parameter position. Optional columns are bound at k and then k is
            // advanced whether or not they were bound. After IMPORTADOR, k is 21; executives take
            // 21 to 50, CONTACTO 51, the date 52, ORIGEN 53, Color 54, Calificacion 55, the six
            // statuses 56 to 61 and OBSERVACIONES 62.
            int k = 1;
            st.bind(k++, empresa); // RAZON_SOCIAL
            st.bind(k++, nombre);  // RAZON_COMERCIAL
            st.bind(k++, std::string(a.de(kCalles)) + " " + std::to_string(1 + a.entre(3000)));
            st.bind(k++, a.de(kColonias));
            st.bind(k++, a.de(kCiudades));
            st.bind(k++, a.de(kEstados));
            st.bind(k++, numero(a, 5));                                // CP
            st.bind(k++, "ABC" + numero(a, 6) + "XY" + numero(a, 1));  // RFC
            st.bind(k++, "(33) " + numero(a, 4) + "-" + numero(a, 4)); // TELEFONOS
            // WHATSAPP is set in about one row in three, URL in one in two and REDES_SOCIALES in
            // one in four; the rest stay NULL.
            if (a.entre(3) == 0)
                st.bind(k, numero(a, 10)); // WHATSAPP
            ++k;
            // The domain is built from the trade name, so "Grupo Azteca" gives "grupoazteca". The
            // URL, the social link and half the executives' addresses use it.
            const std::string dominio = minusculas(nombre);
            if (a.entre(2) == 0)
                st.bind(k, "www." + dominio + ".com.mx"); // URL
            ++k;
            if (a.entre(4) == 0)
                st.bind(k, "facebook.com/" + dominio); // REDES_SOCIALES
            ++k;
            st.bind(k++, a.de(kRamos));
            st.bind(k++, a.de(kGiros));
            st.bind(k++, a.de(kTipos));
            st.bind(k++, a.de(kSectores));
            st.bind(k++, a.de(kTamanos));
            st.bind(k++, 1 + a.entre(2000)); // NUMERO_TRABAJADORES
            st.bind(k++, a.entre(5) == 0);   // EXPORTADOR
            st.bind(k++, a.entre(4) == 0);   // IMPORTADOR
            // Draws 0 to 6 executives. Slots past that count stay NULL, but k still moves by 5 for
            // each of the six slots.
            const int ejecutivos = a.entre(7);
            for (int e = 0; e < 6; ++e) {
                if (e < ejecutivos) {
                    const std::string nom = a.de(kNombres);
                    const std::string ape = a.de(kApellidos);
                    st.bind(k, a.de(kTitulos));
                    st.bind(k + 1, nom);
                    st.bind(k + 2, ape);
                    st.bind(k + 3, a.de(kPuestos));
                    // Half the addresses are at the company's domain, half at a mail provider,
                    // where a number tells apart the people of the same name.
                    st.bind(k + 4, a.entre(2) ? minusculas(nom) + "." + minusculas(ape) + "@" +
                                                    dominio + ".com.mx"
                                              : minusculas(nom) + "." + minusculas(ape) +
                                                    numero(a, 4) + "@" + a.de(kDominios));
                }
                k += 5;
            }
            st.bind(k++, "Ventas: " + numero(a, 10)); // CONTACTO
            // The month is 10 to 12, the day 10 to 19, and the minutes run from 05 to 55, always
            // ending in 5.
            st.bind(k++, "2024-" + std::to_string(10 + a.entre(3)) + "-1" +
                             std::to_string(a.entre(10)) + " 10:" + std::to_string(a.entre(6)) +
                             "5:00.000");
            st.bind(k++, a.entre(3) == 0 ? "Importado" : "Captura"); // ORIGEN
            if (a.entre(5) == 0)
                st.bind(k, std::to_string(a.next() % 16777216)); // Color
            ++k;
            if (a.entre(3) == 0)
                st.bind(k, a.entre(6)); // Calificacion
            ++k;
            // A status is set only for slots of existing executives. A draw of 0 stores false, 1
            // leaves NULL and 2 to 9 store true, roughly 10%, 10% and 80%.
            for (int e = 0; e < 6; ++e) {
                if (e < ejecutivos) {
                    const int s = a.entre(10);
                    if (s == 0)
                        st.bind(k, false);
                    else if (s > 1)
                        st.bind(k, true);
                }
                ++k;
            }
            if (a.entre(6) == 0)
                st.bind(k, "Cliente desde " + std::to_string(1990 + a.entre(34)) +
                               "; prefiere contacto por correo."); // OBSERVACIONES
            st.execute();
            // Each statement is reset after it runs, so it can be executed again for the next row.
            st.reset();
        }
        // A single commit covers every row; an exception thrown earlier skips it and reaches the
        // handler, which returns 1.
        tr.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen-directory: %s\n", e.what());
        return 1;
    }
    // The time runs from before the database is opened, so it includes the creation script as well
    // as the inserts.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%ld empresas en %.0f ms\n", n, ms);
    return 0;
}

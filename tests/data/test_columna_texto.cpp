// The column store of the company data set on its own: the arena's blocks, a text column's pages
// (cells of every length, NULL and empty apart), its runs joined from parts read elsewhere, cells
// replaced in place, and the distinct-value form of runs whose values repeat much.
#include "data/uColumnaTexto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using detail::TArena;
using detail::TColumnaTexto;
using Celdas = std::vector<std::optional<std::string>>;

constexpr size_t kPagina = size_t(TColumnaTexto::kFilasPagina);

void agregar(TColumnaTexto& c, Celdas& ref, const std::optional<std::string>& v) {
    c.Agregar(v ? v->data() : nullptr, v ? v->size() : 0, !v);
    ref.push_back(v);
}

/// Every cell read one by one, and every window of rows read as a series (starting and ending
/// inside a page, on its edges, and across pages and runs), against the reference.
void comprobar(const TColumnaTexto& c, const Celdas& ref, const char* paso) {
    ASSERT_EQ(c.Filas(), ref.size()) << paso;
    for (size_t i = 0; i < ref.size(); ++i) {
        // Starts as the wrong answer: the column must say.
        bool nulo = ref[i].has_value();
        const std::string_view v = c.Celda(i, &nulo);
        ASSERT_EQ(nulo, !ref[i]) << paso << " fila " << i;
        ASSERT_EQ(v, ref[i].value_or("")) << paso << " fila " << i;
        ASSERT_EQ(c.Celda(i), v) << paso << " fila " << i;
    }
    const size_t n = ref.size();
    std::vector<std::pair<size_t, size_t>> ventanas = {{0, n}, {0, 0}};
    for (size_t desde : {size_t(0), size_t(1), kPagina - 1, kPagina, kPagina + 1, n / 2, n - 1})
        for (size_t cuenta : {size_t(1), size_t(2), kPagina, kPagina + 2, 3 * kPagina})
            if (desde < n)
                ventanas.emplace_back(desde, std::min(cuenta, n - desde));
    for (const auto& [desde, cuenta] : ventanas) {
        // One more slot than asked for: nothing may be written past the rows asked for.
        std::vector<std::string_view> serie(cuenta + 1, std::string_view("centinela"));
        c.Celdas(desde, cuenta, serie.data());
        for (size_t k = 0; k < cuenta; ++k)
            ASSERT_EQ(serie[k], ref[desde + k].value_or("")) << paso << " " << desde << "+" << k;
        ASSERT_EQ(serie[cuenta], "centinela") << paso << " " << desde << "+" << cuenta;
    }
}

} // namespace

TEST(Arena, LoEscritoSigueDondeSeEscribioAlCrecerYAlAdoptar) {
    TArena arena;
    std::vector<std::pair<TArena::TPosicion, std::string>> escritos;
    auto escribir = [&](TArena& a, std::string s) {
        escritos.emplace_back(a.Agregar(s.data(), s.size()), std::move(s));
    };
    // Small pieces fill several blocks as they grow; an empty piece and one larger than the
    // largest block (which gets a block of its own) in between.
    for (int i = 0; i < 20000; ++i)
        escribir(arena, std::string(size_t(40 + i % 200), char('a' + i % 26)));
    escribir(arena, "");
    escribir(arena, std::string((size_t(1) << 22) + 12345, 'z'));
    escribir(arena, "después del grande");
    for (const auto& [p, s] : escritos)
        ASSERT_EQ(std::string_view(arena.Datos(p), s.size()), s);
    const size_t antes = arena.BytesReservados();
    EXPECT_GT(antes, size_t(1) << 22);

    // The blocks of another arena are taken over without a copy: what was at block b is now at
    // block b plus the returned number.
    TArena otra;
    const auto p1 = otra.Agregar("uno", 3);
    const auto p2 = otra.Agregar("dos", 3);
    const char* const donde = otra.Datos(p2);
    const uint32_t desplazamiento = arena.Adoptar(otra);
    EXPECT_EQ(otra.BytesReservados(), 0u);
    EXPECT_GT(arena.BytesReservados(), antes);
    const TArena::TPosicion q1{p1.bloque + desplazamiento, p1.offset};
    const TArena::TPosicion q2{p2.bloque + desplazamiento, p2.offset};
    EXPECT_EQ(std::string_view(arena.Datos(q1), 3), "uno");
    EXPECT_EQ(arena.Datos(q2), donde);
    for (const auto& [p, s] : escritos)
        ASSERT_EQ(std::string_view(arena.Datos(p), s.size()), s);

    arena.Limpiar();
    EXPECT_EQ(arena.BytesReservados(), 0u);
}

TEST(Arena, RecortarDevuelveElFinalSinUsoYConservaLoEscrito) {
    // A piece larger than the first block gets a block of its own; the next piece starts a
    // block four times as large, nearly all of it unused.
    TArena arena;
    const std::string grande(300000, 'g');
    const auto pg = arena.Agregar(grande.data(), grande.size());
    const auto pc = arena.Agregar("chico", 5);
    EXPECT_GT(arena.BytesReservados(), 4 * grande.size());
    arena.Recortar();
    EXPECT_EQ(arena.BytesReservados(), grande.size() + 5);
    EXPECT_EQ(std::string_view(arena.Datos(pg), grande.size()), grande);
    EXPECT_EQ(std::string_view(arena.Datos(pc), 5), "chico");

    // A last block that holds nothing goes altogether.
    TArena vacia;
    vacia.Agregar("", 0);
    EXPECT_GT(vacia.BytesReservados(), 0u);
    vacia.Recortar();
    EXPECT_EQ(vacia.BytesReservados(), 0u);
}

// A paged column of cells that all differ: row counts around the page's edges, and cells whose
// length prefix takes one, two or three bytes, empty cells and NULLs apart.
class ColumnaPaginada : public ::testing::TestWithParam<size_t> {};

TEST_P(ColumnaPaginada, CadaCeldaSeLeeComoSeAgrego) {
    const size_t filas = GetParam();
    TArena arena;
    TColumnaTexto c;
    c.SetArena(&arena);
    c.Reservar(filas);
    Celdas ref;
    for (size_t i = 0; i < filas; ++i) {
        std::optional<std::string> v;
        switch (i % 9) {
        case 0:
            break; // NULL
        case 1:
            v = ""; // empty, not NULL
            break;
        case 2:
            v = std::string(126, 'x') + std::to_string(i); // past a one-byte prefix
            break;
        case 3:
            v = std::string(16383, 'y') + std::to_string(i); // past a two-byte prefix
            break;
        default:
            v = "Empresa " + std::to_string(i) + " S.A. de C.V.";
        }
        agregar(c, ref, v);
    }
    comprobar(c, ref, "leida");
    EXPECT_FALSE(c.Comprimir());
    EXPECT_FALSE(c.TieneValoresDistintos());
    comprobar(c, ref, "sin comprimir");
}

INSTANTIATE_TEST_SUITE_P(Filas, ColumnaPaginada,
                         ::testing::Values(1, kPagina - 1, kPagina, kPagina + 1, 2 * kPagina,
                                           10 * kPagina + 5));

TEST(ColumnaTexto, CambiarUnaCeldaDejaIgualesLasDeSuPagina) {
    TArena arena;
    TColumnaTexto c;
    c.SetArena(&arena);
    Celdas ref;
    // Two full pages and part of the one being filled.
    for (size_t i = 0; i < 2 * kPagina + 7; ++i)
        agregar(c, ref, "v" + std::to_string(i));
    struct Caso {
        size_t fila;
        std::optional<std::string> valor;
    };
    const Caso casos[] = {
        {0, std::string(300, 'l')},           // the first cell of a full page, much longer
        {kPagina - 1, std::nullopt},          // the last cell of a full page, to NULL
        {kPagina + 5, std::string()},         // inside the second page, to empty
        {kPagina + 5, std::string("otra")},   // and back to a text
        {2 * kPagina, std::string(200, 'a')}, // the page being filled
        {2 * kPagina + 6, std::nullopt},      // the last row there is
        {0, std::string("corta")},            // a long cell made short again
    };
    for (const Caso& k : casos) {
        c.Cambiar(k.fila, k.valor.value_or(""), !k.valor);
        ref[k.fila] = k.valor;
        comprobar(c, ref, ("cambiada " + std::to_string(k.fila)).c_str());
    }
    // The page being filled keeps filling after a change.
    for (size_t i = 0; i < kPagina; ++i)
        agregar(c, ref, "nueva " + std::to_string(i));
    comprobar(c, ref, "crecida");
}

// Parts read on other connections, each with its arena, joined into one column: their runs keep
// their own pages, a part in the distinct-value form stays so, empty parts add nothing.
TEST(ColumnaTexto, AnexarPartesLeidasEnOtrasArenas) {
    TArena arena;
    TColumnaTexto c;
    c.SetArena(&arena);
    c.Reservar(100);
    Celdas ref;
    std::vector<std::pair<std::unique_ptr<TArena>, TColumnaTexto>> partes;
    auto parte = [&](size_t filas, bool repetidos) {
        auto a = std::make_unique<TArena>();
        TColumnaTexto p;
        p.SetArena(a.get());
        Celdas propias;
        for (size_t i = 0; i < filas; ++i)
            agregar(p, propias,
                    repetidos ? std::optional<std::string>(i % 5 ? "Jalisco" : "Sonora")
                              : "Parte " + std::to_string(partes.size()) + "/" + std::to_string(i));
        if (repetidos) {
            EXPECT_TRUE(p.Comprimir());
        }
        ref.insert(ref.end(), propias.begin(), propias.end());
        partes.emplace_back(std::move(a), std::move(p));
    };
    parte(0, false);
    parte(kPagina * 3 + 4, false);
    parte(kPagina * 4, true);
    parte(0, false);
    parte(kPagina + 1, false);
    for (auto& [a, p] : partes)
        c.Anexar(std::move(p), arena.Adoptar(*a));
    EXPECT_TRUE(c.TieneValoresDistintos());
    comprobar(c, ref, "anexada");
    // Changes land in the run of their row; new rows go to the last run.
    const size_t enDistintos = kPagina * 3 + 4 + 3;
    c.Cambiar(enDistintos, "Yucatán", false);
    ref[enDistintos] = "Yucatán";
    c.Cambiar(1, {}, true);
    ref[1].reset();
    agregar(c, ref, "al final");
    comprobar(c, ref, "cambiada");
}

TEST(ColumnaTexto, AnexarAUnaColumnaVacia) {
    TArena arena, otra;
    TColumnaTexto c, p;
    c.SetArena(&arena);
    p.SetArena(&otra);
    Celdas ref;
    for (size_t i = 0; i < kPagina + 3; ++i)
        agregar(p, ref, "fila " + std::to_string(i));
    c.Anexar(std::move(p), arena.Adoptar(otra));
    EXPECT_EQ(p.Filas(), 0u);
    comprobar(c, ref, "anexada");
    agregar(c, ref, "después");
    comprobar(c, ref, "crecida");
}

// A column of few values kept once per value: its cells read, change (more values than one
// byte can number), grow and are handed over in runs as a paged column's.
// Short columns take that form when asked after reading; long ones decide on their first rows.
class ColumnaTexto : public ::testing::TestWithParam<int> {};

TEST_P(ColumnaTexto, ValoresRepetidosGuardadosUnaVez) {
    const int filas = GetParam();
    const bool alLeer = size_t(filas) > TColumnaTexto::kMuestra;
    TArena arena;
    TColumnaTexto c;
    c.SetArena(&arena);
    Celdas ref;
    const char* const valores[] = {"Jalisco", "", "Nuevo León", "Yucatán"};
    for (int i = 0; i < filas; ++i)
        agregar(c, ref, i % 7 != 3 ? std::optional<std::string>(valores[i % 4]) : std::nullopt);
    EXPECT_EQ(c.TieneValoresDistintos(), alLeer);
    EXPECT_EQ(c.Comprimir(), !alLeer);
    EXPECT_TRUE(c.TieneValoresDistintos());
    comprobar(c, ref, "comprimida");
    // 300 new values: the numbers no longer fit one byte.
    for (int i = 0; i < 300; ++i) {
        const std::string v = "Municipio " + std::to_string(i);
        c.Cambiar(size_t(i * 3), v, false);
        ref[size_t(i * 3)] = v;
    }
    c.Cambiar(5, {}, true);
    ref[5].reset();
    comprobar(c, ref, "cambiada");
    for (int i = 0; i < 40; ++i)
        agregar(c, ref, i % 2 ? "Jalisco" : "Otro " + std::to_string(i));
    comprobar(c, ref, "crecida");
    // A column of distinct values stays paged.
    TColumnaTexto unica;
    unica.SetArena(&arena);
    for (int i = 0; i < filas; ++i) {
        const std::string v = "Empresa " + std::to_string(i);
        unica.Agregar(v.data(), v.size(), false);
    }
    EXPECT_FALSE(unica.Comprimir());
    EXPECT_FALSE(unica.TieneValoresDistintos());
    EXPECT_EQ(unica.Celda(size_t(filas - 1)), "Empresa " + std::to_string(filas - 1));
}

INSTANTIATE_TEST_SUITE_P(Filas, ColumnaTexto, ::testing::Values(1000, 5000));

TEST(ColumnaTexto, MasDeSesentaYCincoMilValoresDistintos) {
    // The numbers of a run's values grow from one byte to two and then four as values arrive;
    // every row keeps its value through each widening.
    TArena arena;
    TColumnaTexto c;
    c.SetArena(&arena);
    Celdas ref;
    for (size_t i = 0; i < 4 * kPagina; ++i)
        agregar(c, ref, i % 2 ? std::optional<std::string>("Sí") : std::nullopt);
    ASSERT_TRUE(c.Comprimir());
    for (size_t k = 0; k < 70000; ++k) {
        const std::string v = "Valor " + std::to_string(k);
        const size_t fila = k % ref.size();
        c.Cambiar(fila, v, false);
        ref[fila] = v;
    }
    EXPECT_TRUE(c.TieneValoresDistintos());
    comprobar(c, ref, "cuatro bytes");
}

TEST(ColumnaTexto, LaMuestraDeLasPrimerasFilasDecide) {
    const size_t muestra = TColumnaTexto::kMuestra;
    struct Caso {
        const char* nombre;
        size_t distintosAlInicio; ///< distinct values among the first `muestra` rows
        size_t despues;           ///< rows after those
        bool repetidosDespues;    ///< the later rows repeat one value (else each is new)
        bool alLeer;              ///< takes the distinct-value form while being read
        bool alComprimir;         ///< takes it when asked after reading
    };
    const Caso casos[] = {
        // Few values: decided on the first rows.
        {"pocos", 8, 4 * muestra, true, true, true},
        // More than the first rows allow, but few enough once the rows have doubled.
        {"medianos", 500, 4 * muestra, true, true, true},
        // The same, read to an end before the rows double: decided after reading.
        {"medianos, cortos", 500, muestra / 2, true, false, true},
        // Somewhat repeated at first, then every value new: looked at again, never taken.
        {"medianos, luego distintos", 500, 4 * muestra, false, false, false},
        // Many among the first rows: the run is not looked at again, however much the rest
        // repeats.
        {"muchos", muestra, 4 * muestra, true, false, false},
    };
    for (const Caso& k : casos) {
        TArena arena;
        TColumnaTexto c;
        c.SetArena(&arena);
        Celdas ref;
        for (size_t i = 0; i < muestra; ++i)
            agregar(c, ref, "Giro " + std::to_string(i % k.distintosAlInicio));
        for (size_t i = 0; i < k.despues; ++i)
            agregar(c, ref,
                    k.repetidosDespues ? std::string("Giro 0") : "Nuevo " + std::to_string(i));
        EXPECT_EQ(c.TieneValoresDistintos(), k.alLeer) << k.nombre;
        EXPECT_EQ(c.Comprimir(), k.alComprimir && !k.alLeer) << k.nombre;
        EXPECT_EQ(c.TieneValoresDistintos(), k.alComprimir) << k.nombre;
        c.Asentar();
        comprobar(c, ref, k.nombre);
    }
}

TEST(ColumnaTexto, UnTramoSinDecidirNoDejaPaginasEnLaArenaCompartida) {
    const size_t muestra = TColumnaTexto::kMuestra;
    // Runs that take the distinct-value form while being read (on their first rows, or when
    // looked at again) never write to the shared arena.
    {
        TArena arena;
        TColumnaTexto pocos, medianos;
        pocos.SetArena(&arena);
        medianos.SetArena(&arena);
        Celdas refPocos, refMedianos;
        for (size_t i = 0; i < 3 * muestra; ++i) {
            agregar(pocos, refPocos, std::string(i % 3 ? "Jalisco" : "Sonora"));
            agregar(medianos, refMedianos, "Colonia " + std::to_string(i % 500));
        }
        EXPECT_TRUE(pocos.TieneValoresDistintos());
        EXPECT_TRUE(medianos.TieneValoresDistintos());
        EXPECT_EQ(arena.Bloques(), 0u);
        bool sinUso = true;
        EXPECT_FALSE(medianos.Comprimir(&sinUso));
        EXPECT_FALSE(sinUso);
        comprobar(pocos, refPocos, "pocos");
        comprobar(medianos, refMedianos, "medianos");
    }
    // A run of many values moves its pages there once its first rows show it stays paged; a
    // short one when it is settled after reading.
    {
        TArena arena;
        TColumnaTexto unica, corta;
        unica.SetArena(&arena);
        corta.SetArena(&arena);
        Celdas refUnica, refCorta;
        for (size_t i = 0; i < muestra - 1; ++i)
            agregar(unica, refUnica, "Calle " + std::to_string(i));
        EXPECT_EQ(arena.Bloques(), 0u);
        for (size_t i = 0; i < kPagina + 3; ++i)
            agregar(unica, refUnica, "Avenida " + std::to_string(i));
        EXPECT_GT(arena.Bloques(), 0u);
        const size_t usado = arena.BytesReservados();
        for (size_t i = 0; i < 3 * kPagina; ++i)
            agregar(corta, refCorta, "Empresa " + std::to_string(i));
        bool sinUso = true;
        EXPECT_FALSE(corta.Comprimir(&sinUso));
        EXPECT_FALSE(sinUso);
        EXPECT_EQ(arena.BytesReservados(), usado);
        corta.Asentar();
        unica.Asentar();
        comprobar(unica, refUnica, "unica");
        comprobar(corta, refCorta, "corta");
    }
    // A run whose pages are in the shared arena already (written anew when rows were removed)
    // leaves them unused there when it changes form.
    {
        TArena arena;
        TColumnaTexto c;
        c.SetArena(&arena);
        Celdas ref;
        for (size_t i = 0; i < 8 * kPagina; ++i)
            agregar(c, ref, std::string(i % 2 ? "Centro" : "Obrera"));
        TArena nueva;
        c.Quitar({0}, nueva);
        ref.erase(ref.begin());
        bool sinUso = false;
        EXPECT_TRUE(c.Comprimir(&sinUso));
        EXPECT_TRUE(sinUso);
        TArena copia;
        c.CopiarPaginas(copia);
        comprobar(c, ref, "quitada y comprimida");
    }
}

TEST(ColumnaTexto, LasPaginasCopiadasNoNecesitanLaArenaAnterior) {
    // A column of a paged run and a run that takes the distinct-value form after reading: its
    // pages still in use move to a new arena, and the old one can go.
    auto vieja = std::make_unique<TArena>();
    TColumnaTexto c;
    c.SetArena(vieja.get());
    Celdas ref;
    for (size_t i = 0; i < 5 * kPagina + 3; ++i)
        agregar(c, ref, "Calle " + std::to_string(i));
    TArena otra;
    TColumnaTexto repetida;
    repetida.SetArena(&otra);
    for (size_t i = 0; i < 4 * kPagina; ++i)
        agregar(repetida, ref, std::string(i % 3 ? "Centro" : "Obrera"));
    c.Anexar(std::move(repetida), vieja->Adoptar(otra));
    ASSERT_TRUE(c.Comprimir());
    TArena nueva;
    c.CopiarPaginas(nueva);
    vieja.reset();
    comprobar(c, ref, "copiada");
    agregar(c, ref, "Obrera");
    c.Cambiar(2, "Calle cambiada", false);
    ref[2] = "Calle cambiada";
    comprobar(c, ref, "en la arena nueva");
}

// Rows removed from a column of several runs (paged ones with open pages, a distinct-value one,
// an empty one): every other cell keeps its value and its order, each run keeps its form, the
// pages no longer need the old arena, and the column goes on taking rows and changes.
TEST(ColumnaTexto, QuitarFilasDeVariosTramos) {
    struct Caso {
        const char* nombre;
        std::function<bool(size_t fila, size_t filas)> sale;
    };
    const Caso casos[] = {
        {"la primera", [](size_t f, size_t) { return f == 0; }},
        {"la última", [](size_t f, size_t n) { return f == n - 1; }},
        {"bordes de página",
         [](size_t f, size_t) { return f % kPagina == 0 || f % kPagina == 31; }},
        {"una de cada tres", [](size_t f, size_t) { return f % 3 == 1; }},
        {"un tramo entero",
         [](size_t f, size_t) { return f >= 3 * kPagina + 4 && f < 7 * kPagina + 4; }},
        {"casi todas", [](size_t f, size_t) { return f != 5; }},
        {"todas", [](size_t, size_t) { return true; }},
        {"ninguna", [](size_t, size_t) { return false; }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        auto vieja = std::make_unique<TArena>();
        TColumnaTexto c;
        c.SetArena(vieja.get());
        Celdas ref;
        for (size_t i = 0; i < 3 * kPagina + 4; ++i)
            agregar(c, ref,
                    i % 9 == 2 ? std::nullopt
                               : std::optional<std::string>("Calle " + std::to_string(i)));
        for (const size_t filas : {size_t(4 * kPagina), size_t(0), size_t(kPagina + 5)}) {
            const bool repetidos = filas == 4 * kPagina;
            TArena otra;
            TColumnaTexto p;
            p.SetArena(&otra);
            for (size_t i = 0; i < filas; ++i)
                agregar(p, ref,
                        repetidos ? std::string(i % 3 ? "Centro" : "")
                                  : "Parte " + std::to_string(i) + std::string(i % 4, 'x'));
            if (repetidos) {
                ASSERT_TRUE(p.Comprimir());
            }
            c.Anexar(std::move(p), vieja->Adoptar(otra));
        }
        ASSERT_TRUE(c.TieneValoresDistintos());
        std::vector<size_t> quitar;
        Celdas quedan;
        for (size_t f = 0; f < ref.size(); ++f) {
            if (k.sale(f, ref.size()))
                quitar.push_back(f);
            else
                quedan.push_back(ref[f]);
        }
        TArena nueva;
        c.Quitar(quitar, nueva);
        vieja.reset();
        comprobar(c, quedan, "quitadas");
        agregar(c, quedan, "Obrera");
        for (size_t i = 0; i < kPagina + 1; ++i)
            agregar(c, quedan, "Nueva " + std::to_string(i));
        c.Cambiar(0, "Cambiada", false);
        quedan[0] = "Cambiada";
        comprobar(c, quedan, "después");
    }
}

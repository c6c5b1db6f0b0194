#include "data/uColumnasEmpresas.h"

#include "data/uFilaEmpresa.h"
#include "platform/uEjecutor.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace detail {
namespace {

/// Calls f(k) for every k below n: on the runner's threads for a large data set, on this one
/// otherwise.
template <class F> void PorColumna(size_t n, TEjecutor* AEjecutor, bool AGrande, F f) {
    if (AEjecutor && AGrande)
        AEjecutor->Ejecutar(
            int(n), [&](int k) { f(size_t(k)); }, AEjecutor->Hilos(8));
    else
        for (size_t k = 0; k < n; ++k)
            f(k);
}

} // namespace

TColumnasEmpresas::TColumnasEmpresas() {
    int textos = 0, enteros = 0, booleanos = 0;
    for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
        switch (CamposEmpresa[i].tipo) {
        case TTipoCampo::Texto:
        case TTipoCampo::FechaHora:
            FSlot[i] = textos++;
            break;
        case TTipoCampo::Entero:
            FSlot[i] = enteros++;
            break;
        case TTipoCampo::Booleano:
            FSlot[i] = booleanos++;
            break;
        case TTipoCampo::Rowid:
            break;
        }
    }
    FArena = std::make_unique<TArena>();
    FTextos.resize(size_t(textos));
    for (auto& c : FTextos)
        c.SetArena(FArena.get());
    FEnteros.resize(size_t(enteros));
    FEnterosNulos.resize(size_t(enteros));
    FBooleanos.resize(size_t(booleanos));
}

void TColumnasEmpresas::Vaciar() {
    FBytesTexto = 0;
    std::vector<int64_t>().swap(FRowids);
    for (auto& c : FTextos)
        c.Limpiar();
    FArena->Limpiar();
    for (auto& v : FEnteros)
        std::vector<int64_t>().swap(v);
    for (auto& v : FEnterosNulos)
        std::vector<bool>().swap(v);
    for (auto& v : FBooleanos)
        std::vector<uint8_t>().swap(v);
}

void TColumnasEmpresas::Reservar(size_t filas) {
    FRowids.reserve(filas);
    for (auto& c : FTextos)
        c.Reservar(filas);
    for (auto& v : FEnteros)
        v.reserve(filas);
    for (auto& v : FEnterosNulos)
        v.reserve(filas);
    for (auto& v : FBooleanos)
        v.reserve(filas);
}

void TColumnasEmpresas::Compactar() {
    if (FRowids.capacity() > FRowids.size() + FRowids.size() / 4) {
        FRowids.shrink_to_fit();
        for (auto& v : FEnteros)
            v.shrink_to_fit();
        for (auto& v : FEnterosNulos)
            v.shrink_to_fit();
        for (auto& v : FBooleanos)
            v.shrink_to_fit();
    }
}

void TColumnasEmpresas::Comprimir(TEjecutor* AEjecutor) {
    std::vector<uint8_t> cambio(FTextos.size(), 0);
    // A large data set compresses its columns on several threads (a part being read in the
    // background is one thread already). A run that changed form while its pages were still in
    // its own arena gave them back with it.
    PorColumna(FTextos.size(), AEjecutor, FRowids.size() >= kFilasHilos, [&](size_t k) {
        bool sinUso = false;
        FTextos[k].Comprimir(&sinUso);
        cambio[k] = sinUso;
    });
    // The runs that stay paged and still have an arena of their own move their pages into the
    // shared one, one column after another (the arena takes no two writers), after the pages
    // already there have moved (so that none is copied twice).
    auto asentar = [&] {
        for (auto& c : FTextos)
            c.Asentar();
    };
    if (std::none_of(cambio.begin(), cambio.end(), [](uint8_t c) { return c != 0; })) {
        asentar();
        return;
    }
    // Some columns left pages unused in the shared arena: the pages in use move to a new arena
    // one old block at a time, each old block given back as soon as its pages are out, so that
    // the pages in use are never held twice.
    std::vector<std::vector<TArena::TPosicion*>> porBloque(FArena->Bloques());
    for (auto& c : FTextos)
        c.PorCadaPaginaEnUso([&](TArena::TPosicion& p) { porBloque[p.bloque].push_back(&p); });
    auto arena = std::make_unique<TArena>();
    for (uint32_t b = 0; b < uint32_t(porBloque.size()); ++b) {
        for (TArena::TPosicion* p : porBloque[b]) {
            const char* inicio = FArena->Datos(*p);
            *p = arena->Agregar(inicio, TColumnaTexto::LargoPagina(inicio));
        }
        std::vector<TArena::TPosicion*>().swap(porBloque[b]);
        FArena->Liberar(b);
    }
    for (auto& c : FTextos)
        c.SetArena(arena.get());
    FArena = std::move(arena);
    asentar();
}

size_t TColumnasEmpresas::BytesReservados() const {
    size_t n = FArena->BytesReservados() + FRowids.capacity() * sizeof(int64_t);
    for (const auto& c : FTextos)
        n += c.BytesReservados();
    for (size_t k = 0; k < FEnteros.size(); ++k)
        n += FEnteros[k].capacity() * sizeof(int64_t) + FEnterosNulos[k].capacity() / 8;
    for (const auto& v : FBooleanos)
        n += v.capacity();
    return n;
}

void TColumnasEmpresas::Anexar(TColumnasEmpresas&& trozo) {
    FRowids.insert(FRowids.end(), trozo.FRowids.begin(), trozo.FRowids.end());
    const uint32_t desplazamiento = FArena->Adoptar(*trozo.FArena);
    for (size_t k = 0; k < FTextos.size(); ++k)
        FTextos[k].Anexar(std::move(trozo.FTextos[k]), desplazamiento);
    for (size_t k = 0; k < FEnteros.size(); ++k) {
        FEnteros[k].insert(FEnteros[k].end(), trozo.FEnteros[k].begin(), trozo.FEnteros[k].end());
        FEnterosNulos[k].insert(FEnterosNulos[k].end(), trozo.FEnterosNulos[k].begin(),
                                trozo.FEnterosNulos[k].end());
    }
    for (size_t k = 0; k < FBooleanos.size(); ++k)
        FBooleanos[k].insert(FBooleanos[k].end(), trozo.FBooleanos[k].begin(),
                             trozo.FBooleanos[k].end());
    FBytesTexto += trozo.FBytesTexto;
    trozo.Vaciar();
}

void TColumnasEmpresas::AgregarFila(const TFilaEmpresa& fila) {
    FRowids.push_back(fila.Rowid());
    fila.Recorrer(
        [&](size_t i, std::optional<std::string_view> v) {
            FTextos[Slot(i)].Agregar(v ? v->data() : nullptr, v ? v->size() : 0, !v);
            if (v)
                FBytesTexto += v->size();
        },
        [&](size_t i, std::optional<int64_t> v) {
            FEnteros[Slot(i)].push_back(v.value_or(0));
            FEnterosNulos[Slot(i)].push_back(!v);
        },
        [&](size_t i, std::optional<bool> b) {
            FBooleanos[Slot(i)].push_back(b ? uint8_t(*b) : uint8_t(2));
        });
}

TColumnasEmpresas::TCampos TColumnasEmpresas::CambiarFila(size_t fila, const TFilaEmpresa& origen) {
    TCampos cambiados;
    origen.Recorrer(
        [&](size_t i, std::optional<std::string_view> v) {
            TColumnaTexto& col = FTextos[Slot(i)];
            bool nulo;
            const std::string_view antes = col.Celda(fila, &nulo);
            if (nulo == !v && antes == v.value_or(std::string_view()))
                return;
            FBytesTexto -= antes.size();
            col.Cambiar(fila, v.value_or(std::string_view()), !v);
            if (v)
                FBytesTexto += v->size();
            cambiados.set(i);
        },
        [&](size_t i, std::optional<int64_t> v) {
            const size_t slot = Slot(i);
            if (FEnterosNulos[slot][fila] == !v && FEnteros[slot][fila] == v.value_or(0))
                return;
            FEnteros[slot][fila] = v.value_or(0);
            FEnterosNulos[slot][fila] = !v;
            cambiados.set(i);
        },
        [&](size_t i, std::optional<bool> b) {
            const uint8_t nuevo = b ? uint8_t(*b) : uint8_t(2);
            uint8_t& celda = FBooleanos[Slot(i)][fila];
            if (celda == nuevo)
                return;
            celda = nuevo;
            cambiados.set(i);
        });
    return cambiados;
}

void TColumnasEmpresas::QuitarFila(size_t fila, TEjecutor& AEjecutor) {
    QuitarFilas({fila}, AEjecutor);
}

void TColumnasEmpresas::QuitarFilas(const std::vector<size_t>& quitar, TEjecutor& AEjecutor) {
    if (quitar.empty())
        return;
    for (const size_t fila : quitar)
        for (const TColumnaTexto& c : FTextos)
            FBytesTexto -= c.Celda(fila).size();
    // Every per-row vector keeps the rows that stay, in place.
    auto compactar = [&](auto& v) {
        size_t w = quitar.front(), q = 0;
        for (size_t f = quitar.front(); f < v.size(); ++f) {
            if (q < quitar.size() && quitar[q] == f) {
                ++q;
                continue;
            }
            v[w++] = v[f];
        }
        v.resize(w);
    };
    compactar(FRowids);
    for (auto& v : FEnteros)
        compactar(v);
    for (auto& v : FEnterosNulos)
        compactar(v);
    for (auto& v : FBooleanos)
        compactar(v);
    // The texts move to a new arena, so that the pages of the rows that went are given back;
    // a large data set pages its columns again on several threads, each into an arena of its
    // own, which the new one then adopts.
    std::vector<std::unique_ptr<TArena>> propias(FTextos.size());
    PorColumna(FTextos.size(), &AEjecutor, FRowids.size() >= kFilasHilos, [&](size_t k) {
        propias[k] = std::make_unique<TArena>();
        FTextos[k].Quitar(quitar, *propias[k]);
        propias[k]->Recortar();
    });
    auto arena = std::make_unique<TArena>();
    for (size_t k = 0; k < FTextos.size(); ++k)
        FTextos[k].Reubicar(*arena, arena->Adoptar(*propias[k]));
    FArena = std::move(arena);
}

void TColumnasEmpresas::Reconstruir(const std::vector<int>& filas, TEjecutor& AEjecutor) {
    std::vector<int64_t> rowids;
    rowids.reserve(filas.size());
    for (int f : filas)
        rowids.push_back(FRowids[size_t(f)]);
    FRowids.swap(rowids);
    auto arena = std::make_unique<TArena>();
    for (auto& col : FTextos) {
        TColumnaTexto nueva;
        nueva.SetArena(arena.get());
        nueva.Reservar(filas.size());
        for (int f : filas) {
            bool nulo;
            const std::string_view v = col.Celda(size_t(f), &nulo);
            nueva.Agregar(v.data(), v.size(), nulo);
        }
        col = std::move(nueva);
    }
    FArena = std::move(arena);
    for (size_t k = 0; k < FEnteros.size(); ++k) {
        std::vector<int64_t> v;
        std::vector<bool> n;
        v.reserve(filas.size());
        n.reserve(filas.size());
        for (int f : filas) {
            v.push_back(FEnteros[k][size_t(f)]);
            n.push_back(FEnterosNulos[k][size_t(f)]);
        }
        FEnteros[k].swap(v);
        FEnterosNulos[k].swap(n);
    }
    for (auto& col : FBooleanos) {
        std::vector<uint8_t> v;
        v.reserve(filas.size());
        for (int f : filas)
            v.push_back(col[size_t(f)]);
        col.swap(v);
    }
    Comprimir(&AEjecutor);
}

} // namespace detail

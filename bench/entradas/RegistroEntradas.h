#pragma once
// The cases of bench-entradas: inputs someone else made (workbooks, campaign files, databases,
// HTML) that once cost the program far too much. Each case makes its input in a folder
// (`preparar`, not measured) and then runs the program's own step on it (`medir`), in a fresh
// process, so its time and its peak memory are the step's alone. A refusal (an exception) is an
// ending like any other: what counts is how long it took and how much memory it needed.
#include <QString>

#include <functional>
#include <vector>

namespace entradas {

struct TCaso {
    const char* nombre;
    std::function<void(const QString& carpeta)> preparar;
    std::function<void(const QString& carpeta)> medir;
};

inline std::vector<TCaso>& Casos() {
    static std::vector<TCaso> casos;
    return casos;
}

struct TRegistro {
    TRegistro(const char* nombre, std::function<void(const QString&)> preparar,
              std::function<void(const QString&)> medir) {
        Casos().push_back({nombre, std::move(preparar), std::move(medir)});
    }
};

/// The program folder of this build (with a trailing separator): scripts and the companion
/// library, for cases that run the data modules.
QString CarpetaPrograma();
/// The top of the source tree (fixture scripts).
QString CarpetaFuentes();
/// Runs /usr/bin/python3 with the arguments; false when it did not end with 0.
bool Python(const QStringList& argumentos);

} // namespace entradas

#define TARVEX_CASO_ENTRADA_CONCAT2(a, b) a##b
#define TARVEX_CASO_ENTRADA_CONCAT(a, b) TARVEX_CASO_ENTRADA_CONCAT2(a, b)
/// Registers a case: TARVEX_CASO_ENTRADA("nombre", preparar, medir).
#define TARVEX_CASO_ENTRADA(nombre, preparar, medir)                                             \
    static ::entradas::TRegistro TARVEX_CASO_ENTRADA_CONCAT(registroEntrada_, __LINE__)(        \
        nombre, preparar, medir)

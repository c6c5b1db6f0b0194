#pragma once
// What the fuzz harnesses share: the input written to a file of this process (the readers under
// test open paths, as the program does), a private folder for files a harness makes, and the Qt
// application some readers need, created once.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace apoyofuzz {

/// A folder of this process, empty when first asked for and removed at exit.
QString Carpeta();

/// Writes the bytes to `<Carpeta()>/<nombre>` (replacing it) and returns the path.
QString Escribir(const uint8_t* datos, size_t tamano, const QString& nombre);

/// The program folder of this build (the program, the companion library and dist/'s files),
/// with a trailing separator; TARVEX_BIN_DIR overrides it.
QString CarpetaPrograma();
/// The top of the source tree.
QString CarpetaFuentes();

/// Creates the application once: a QCoreApplication, or a QGuiApplication on the offscreen
/// platform when `grafica` (text documents need fonts). Documents and settings go under
/// Carpeta(): HOME points there.
void IniciarQt(bool grafica);

} // namespace apoyofuzz

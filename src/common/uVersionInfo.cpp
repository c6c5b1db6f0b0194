/*
 * Finds the version marker inside a file's bytes and reads its four numbers. Constructing with a
 * name or calling SetFileName runs Actualizar at once. Actualizar maps or reads the file, searches
 * every occurrence of the start text, and keeps the first one whose numbers parse. Marca builds
 * the same marker text from any version. kMarca places this build's own marker in the program, so
 * its own file can be read the same way.
 */
#include "common/uVersionInfo.h"

#include "tarvex_version.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

// The two-step expansion turns the macros' values into text, not their names.
#define TARVEX_STR2(x) #x
#define TARVEX_STR(x) TARVEX_STR2(x)

// The marker of this build: a start text, the four numbers and an end text. Kept in every
// program that reads versions.
[[gnu::used]] const char kMarca[] =
    "\x01TarvexFileVersion=" TARVEX_STR(TARVEX_VERSION_MAJOR) "." TARVEX_STR(
        TARVEX_VERSION_MINOR) "." TARVEX_STR(TARVEX_VERSION_PATCH) "." TARVEX_STR(TARVEX_VERSION_BUILD) ";\x02";

// This must match the start of kMarca and of Marca, because the search looks only for this text.
constexpr char kInicio[] = "\x01TarvexFileVersion=";

/// Parses "a.b.c.d;\x02" at p (four numbers of at most 5 digits, each below 65536).
bool leerNumeros(const char* p, const char* end, TFileVersion& v) {
    uint32_t n[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        int digitos = 0;
        // Capping the digits keeps n[i] within uint32_t; any value above 65535 is then rejected.
        while (p < end && *p >= '0' && *p <= '9' && digitos < 6) {
            n[i] = n[i] * 10 + uint32_t(*p - '0');
            ++p;
            ++digitos;
        }
        // The end is checked before the separator is read, so a marker cut off at the end of the
        // file fails instead of reading past it.
        if (digitos == 0 || n[i] > 65535 || p >= end)
            return false;
        const char sep = i < 3 ? '.' : ';';
        if (*p != sep)
            return false;
        ++p;
    }
    if (p >= end || *p != '\x02')
        return false;
    v = {uint16_t(n[0]), uint16_t(n[1]), uint16_t(n[2]), uint16_t(n[3])};
    return true;
}

} // namespace

TOlvixFileVersion::TOlvixFileVersion() = default;

TOlvixFileVersion::TOlvixFileVersion(const QString& AFileName) : FFileName(AFileName) {
    Actualizar();
}

void TOlvixFileVersion::SetFileName(const QString& AFileName) {
    FFileName = AFileName;
    Actualizar();
}

QString TOlvixFileVersion::Version() const {
    return QStringLiteral("%1%2.%3.%4.%5")
        .arg(FPrefijo)
        .arg(FFileVersion.Major)
        .arg(FFileVersion.Minor)
        .arg(FFileVersion.Release)
        .arg(FFileVersion.Build);
}

TFileVersion TOlvixFileVersion::VersionCompilada() {
    return {uint16_t(TARVEX_VERSION_MAJOR), uint16_t(TARVEX_VERSION_MINOR),
            uint16_t(TARVEX_VERSION_PATCH), uint16_t(TARVEX_VERSION_BUILD)};
}

QByteArray TOlvixFileVersion::Marca(const TFileVersion& v) {
    return QByteArray(kInicio) + QByteArray::number(v.Major) + '.' + QByteArray::number(v.Minor) +
           '.' + QByteArray::number(v.Release) + '.' + QByteArray::number(v.Build) + ";\x02";
}

void TOlvixFileVersion::Actualizar() {
    QFile f(FFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EVersionError(QStringLiteral("No se pudo leer la versión de \"%1\": %2")
                                .arg(FFileName, f.errorString()));
    const qint64 size = f.size();
    QByteArray copia;
    const char* datos = nullptr;
    // An empty file leaves datos null, so the search never runs and the missing-version error is
    // raised.
    if (size > 0) {
        // Mapping avoids a copy; readAll is the fallback when the file cannot be mapped.
        if (uchar* m = f.map(0, size))
            datos = reinterpret_cast<const char*>(m);
        else {
            copia = f.readAll();
            datos = copia.constData();
        }
    }
    const char* end = datos ? datos + (copia.isEmpty() ? size : copia.size()) : nullptr;
    const size_t largo = sizeof(kInicio) - 1;
    bool encontrado = false;
    TFileVersion v;
    // At least one byte must follow the start text for any numbers to be read.
    for (const char* p = datos; p && p + largo < end;) {
        const void* hit = memmem(p, size_t(end - p), kInicio, largo);
        if (!hit)
            break;
        const char* q = static_cast<const char*>(hit) + largo;
        if (leerNumeros(q, end, v)) {
            encontrado = true;
            break;
        }
        // The search resumes after a start text whose numbers fail to parse, so a later valid
        // marker is still found.
        p = q;
    }
    (void)kMarca;
    if (!encontrado)
        throw EVersionError(
            QStringLiteral("El archivo \"%1\" no tiene información de versión").arg(FFileName));
    // The stored version changes only when a marker was found; after an exception the previous
    // value stays.
    FFileVersion = v;
}

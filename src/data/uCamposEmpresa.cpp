/*
 * Maps a field name to its position in the CamposEmpresa table with a case-insensitive ASCII
 * comparison, and gives each field's declared SQL type. The static_asserts check at compile time
 * that the named positions in ce agree with the table and its size.
 */
#include "data/uCamposEmpresa.h"

#include <QByteArray>

#include <string>

namespace {

// Folds only a to z to upper case by subtracting 32; every other byte, non-ASCII ones included,
// must match exactly.
constexpr bool igualSinMayusculas(std::string_view a, const char* b) {
    const size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// A linear search that returns the first match or -1; being constexpr lets the static_asserts
// below run it while compiling.
constexpr int indice(std::string_view nombre) {
    for (size_t i = 0; i < CamposEmpresa.size(); ++i)
        if (igualSinMayusculas(nombre, CamposEmpresa[i].nombre))
            return int(i);
    return -1;
}

// The named positions must match the table.
static_assert(indice("RAZON_SOCIAL") == ce::RazonSocial);
static_assert(indice("TAMAO_EMPRESA") == ce::TamanoEmpresa);
static_assert(indice("NUMERO_TRABAJADORES") == ce::NumeroTrabajadores);
static_assert(indice("IMPORTADOR") == ce::Importador);
static_assert(indice("EJECUTIVO_TITULO_1") == ce::EjecutivoTitulo(1));
static_assert(indice("EJECUTIVO_EMAIL_6") == ce::EjecutivoEmail(6));
static_assert(indice("CONTACTO_INFORMACION") == ce::ContactoInformacion);
static_assert(indice("FECHA_ACTUALIZACION") == ce::FechaActualizacion);
// The mixed-case name also confirms that the lookup ignores case.
static_assert(indice("Calificacion") == ce::Calificacion);
static_assert(indice("EJECUTIVO_EMAIL_STATUS_1") == ce::EjecutivoEmailStatus(1));
static_assert(indice("EJECUTIVO_EMAIL_STATUS_6") == ce::EjecutivoEmailStatus(6));
static_assert(indice("OBSERVACIONES") == ce::Observaciones);
static_assert(ce::Cuenta == int(CamposEmpresa.size()));

} // namespace

int IndiceCampoEmpresa(std::string_view nombre) {
    return indice(nombre);
}

int IndiceCampoEmpresa(const QString& nombre) {
    // The name is turned into Latin-1 bytes before the search, because the table is compared byte
    // by byte.
    const QByteArray latin = nombre.toLatin1();
    return indice(std::string_view(latin.constData(), size_t(latin.size())));
}

// Texto gives VARCHAR with its length, e.g. longitud 60 gives "VARCHAR(60)". Rowid gets no
// declared type, and neither does a tipo outside the listed cases.
std::string TipoDeclaradoCampo(const TCampoEmpresa& campo) {
    switch (campo.tipo) {
    case TTipoCampo::Rowid:
        return {};
    case TTipoCampo::Texto:
        return "VARCHAR(" + std::to_string(campo.longitud) + ")";
    case TTipoCampo::Entero:
        return "INTEGER";
    case TTipoCampo::Booleano:
        return "BOOLEAN";
    case TTipoCampo::FechaHora:
        return "DATETIME";
    }
    return {};
}

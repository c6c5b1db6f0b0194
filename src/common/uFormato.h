#pragma once
// Texts built from a format string with printf-like directives ("%s", "%d", "%.8x", "%-5s"),
// checked against their arguments: a directive without a matching argument raises EFormatoError
// instead of reading memory that is not there.
#include "platform/uExcepcion.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

/// A format string did not match its arguments.
class EFormatoError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// One argument of a format: an integer, a floating-point number or a text.
class TValorFormato {
public:
    TValorFormato(int v) : FValor(int64_t(v)) {}
    TValorFormato(unsigned v) : FValor(int64_t(v)) {}
    TValorFormato(long v) : FValor(int64_t(v)) {}
    TValorFormato(long long v) : FValor(int64_t(v)) {}
    TValorFormato(unsigned long v) : FValor(int64_t(v)) {}
    TValorFormato(unsigned long long v) : FValor(int64_t(v)) {}
    TValorFormato(double v) : FValor(v) {}
    TValorFormato(const QString& v) : FValor(v) {}
    TValorFormato(const char* v) : FValor(QString::fromUtf8(v)) {}
    TValorFormato(const std::string& v) : FValor(QString::fromStdString(v)) {}

    const std::variant<int64_t, double, QString>& valor() const { return FValor; }

private:
    std::variant<int64_t, double, QString> FValor;
};

/// The arguments of a format, written as TValores{...}.
class TValores {
public:
    TValores() = default;
    TValores(std::initializer_list<TValorFormato> valores) : FValores(valores) {}
    const std::vector<TValorFormato>& lista() const { return FValores; }

private:
    std::vector<TValorFormato> FValores;
};

/// Applies `formato` to `valores`. Directives: %s (text), %d (integer), %u, %x (upper-case
/// hexadecimal), %f, %g, %e, with the flag "-", a width and a precision; "%%" is a percent sign.
QString Formato(const QString& formato, const TValores& valores);

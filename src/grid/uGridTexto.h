#pragma once
// Folded text for the grid's searches: lower case and without accents, so that "Ángel", "ANGEL"
// and "angel" compare equal.
#include <QString>

#include <string>
#include <string_view>

/// Appends the folded form of UTF-8 text to `destino` (as UTF-8).
void GridPlegarUtf8(std::string_view texto, std::string& destino);

/// The folded form of a text, as UTF-8.
std::string GridPlegar(const QString& texto);

/// Where the folded `aguja` (as given by `GridPlegar`) first occurs in `texto`, in characters of
/// `texto`; `inicio` is -1 when it does not occur. `soloAlInicio` accepts only a match at 0.
void GridBuscarPlegado(const QString& texto, const std::string& aguja, bool soloAlInicio,
                       int& inicio, int& largo);

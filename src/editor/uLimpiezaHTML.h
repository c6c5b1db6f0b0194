#pragma once
// The passes that rewrite outside HTML for Qt's text engine, without widgets, each one linear
// pass with the lexer and element stack of uLectorHTML: the elements hidden with "display:none"
// (the preheaders of mails written by other programs), which the text engine would otherwise
// show, and the background pictures of tables, which it would give to a cell.
#include <QString>
#include <QStringList>

/// The text without the elements (and their content) whose inline style says "display:none".
/// An element ends at its own end tag (matched by name), else where the text engine closes it
/// by implication (a new paragraph closes the previous one); one still open at the end of the
/// text loses only its start tag.
QString QuitarOcultos(const QString& html);

/// The text with the background picture attribute taken off every table element (the text
/// engine would give it to a cell); `fondos` gets, for each table the text engine makes, in the
/// order of the markup, its picture address (empty when it has none).
QString QuitarFondosDeTablas(const QString& html, QStringList& fondos);

#pragma once
// The editing commands of the HTML editor on a document and its caret, without widgets:
// the formatting range, character formats and style toggles, paragraph alignment, bulleted and
// numbered lists, tables and the filler paragraphs.
#include <QColor>
#include <QString>
#include <QTextCursor>

/// The character styles the toolbar toggles.
enum class TEstiloLetra { Negrita = 1, Cursiva = 2, Subrayado = 3 };

/// The paragraph alignments of the toolbar (in the order of their buttons).
enum class TAlineacion { Izquierda = 0, Centrado = 1, Derecha = 2 };

/// The range a character command acts on: the selection, else the one character after the caret
/// (empty at the end of the document). A document without any character first gets one blank at
/// the caret.
QTextCursor RangoFormato(const QTextCursor& cursor);

/// Applies `formato` to the range in one undo step.
void AplicarFormato(QTextCursor rango, const QTextCharFormat& formato);

/// Bold and italic: plain when the range has the style throughout, else set throughout.
/// Underline: a single underline when the range has no underline throughout, else none.
void AlternarEstilo(QTextCursor rango, TEstiloLetra estilo);

/// The format that toggles the style for what is typed next, given the format it would get:
/// bold and italic off when on, else on; underline on when there is none, else off.
QTextCharFormat EstiloAlternado(const QTextCharFormat& actual, TEstiloLetra estilo);

/// True when every character of the range has the style (false for an empty range).
bool EstiloEnTodo(const QTextCursor& rango, TEstiloLetra estilo);
/// True when no character of the range has the style (true for an empty range).
bool EstiloEnNada(const QTextCursor& rango, TEstiloLetra estilo);

/// Aligns the paragraphs that the selection (or the caret) touches.
void Alinear(QTextCursor cursor, TAlineacion alineacion);

/// Bullets (ListDisc) or simple numbering (ListDecimal) on the paragraphs that the selection
/// touches: removed when the caret's paragraph already has that kind of list, else applied
/// (a list of the other kind changes its kind). Lists have one level only.
void AlternarLista(QTextCursor cursor, QTextListFormat::Style estilo);

/// Inserts a table of `filas` × `columnas` empty cells at the caret; returns a caret in its first
/// cell.
QTextCursor InsertarTabla(QTextCursor cursor, int filas, int columnas);

/// The filler paragraph n (1 to 5).
QString TextoEjemplo(int n);
/// The filler paragraph that the click number `contador` (0 for the first) appends: 1, 2, 3, 4,
/// and 5 from the fifth click on.
int NumeroTextoEjemplo(int contador);
/// Appends the filler paragraph n and a new paragraph at the end of the document.
void AgregarTextoEjemplo(QTextDocument* documento, int n);

#pragma once
// Checks on outside HTML before it reaches the text engine, without widgets.
//
// Qt's text engine lays out nested elements recursively: a few thousand nested tables overflow
// the stack, and very large or very deep markup takes minutes to load. Every HTML text that comes
// from outside (a file loaded into the editor, a signature, the source pane, pasted HTML) is first
// scanned here, in one linear pass over the markup, and refused with a message when it passes
// the limits. The same pass also drops the elements hidden with "display:none" (the preheaders
// of mails written by other programs), which the text engine would otherwise show.
#include "platform/uExcepcion.h"

#include <QString>
#include <QStringList>
#include <QStringView>

/// The most the editor accepts of one HTML text.
struct TLimitesHTML {
    /// Characters of the whole text (pictures in data: URLs included).
    qsizetype caracteres = 8 * 1024 * 1024;
    /// Elements (start tags).
    qsizetype elementos = 50000;
    /// Elements open one inside the other.
    int profundidad = 200;
    /// Tables open one inside the other.
    int tablas = 12;
};

/// What a scan found: the first limit passed (if any) and the largest figures seen up to there.
struct TRevisionHTML {
    enum class TFalla { Ninguna, Caracteres, Elementos, Profundidad, Tablas };
    TFalla falla = TFalla::Ninguna;
    qsizetype caracteres = 0;
    qsizetype elementos = 0;
    int profundidad = 0;
    int tablas = 0;
    bool Aceptable() const { return falla == TFalla::Ninguna; }
};

/// Scans the markup: size, number of elements and nesting depth (with the implied end tags of
/// paragraphs, list items, table rows and cells). Stops at the first limit passed.
TRevisionHTML RevisarHTML(QStringView html, const TLimitesHTML& limites = {});

/// The Spanish reason why the text was refused; `que` names it ("El archivo \"...\"", "El
/// código HTML", "El texto pegado").
QString MotivoRechazoHTML(const TRevisionHTML& revision, const QString& que,
                          const TLimitesHTML& limites = {});

/// Outside HTML that passes the editor's limits.
class EHTMLExcesivo : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// Raises EHTMLExcesivo (with MotivoRechazoHTML and `consecuencia` appended) when the text passes
/// the limits.
void ComprobarHTML(QStringView html, const QString& que, const QString& consecuencia);

/// The text without the elements (and their content) whose inline style says "display:none".
QString QuitarOcultos(const QString& html);

/// The checked text ready for the text engine: ComprobarHTML, then QuitarOcultos.
QString PrepararHTML(const QString& html, const QString& que, const QString& consecuencia);

/// The text with the background picture attribute taken off every table element (the text
/// engine would give it to a cell); `fondos` gets, for each table in the order of the markup,
/// its picture address (empty when it has none).
QString QuitarFondosDeTablas(const QString& html, QStringList& fondos);

#pragma once
// Checks on outside HTML before it reaches the text engine, without widgets.
//
// Qt's text engine lays out nested elements recursively: a few thousand nested tables overflow
// the stack, and very large or very deep markup takes minutes to load. Its importer also spends
// time that grows with the square of some figures: the nesting depth, the items of one list, the
// rules of a style sheet times the elements, the pictures of one paragraph times what precedes
// them there, the length of a word without break; table layout doubles with every table level,
// and every cell of a table's grid (rows times columns) becomes a paragraph. Every HTML text that
// comes from outside (a file loaded into the editor, a signature, the source pane, pasted HTML)
// is first read here, in one linear pass that reads the markup the way the text engine reads it
// (which '<' starts a tag, where it ends, which elements it closes by implication), and refused
// with a message when it passes the limits. The passes that then rewrite the text for the engine
// are in uLimpiezaHTML; both read the markup with uLectorHTML.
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
    /// Paragraphs the text engine makes: block elements, every cell of each table's grid (rows
    /// times columns), paragraph separators and the lines of preformatted text.
    qsizetype parrafos = 50000;
    /// Cells of all table grids (each table has rows times columns, spans included).
    qsizetype celdas = 20000;
    /// Items of one list.
    qsizetype elementosLista = 2000;
    /// Layout work inside nested tables: each paragraph counts 2 to the power of the tables
    /// around it.
    qsizetype diagramadoTablas = 150000;
    /// Work of placing the pictures of a paragraph: for each picture, the characters and the
    /// tags (64 each) that precede it in its paragraph.
    qint64 imagenesEnParrafo = 30000000;
    /// Work of breaking words into lines: the sum of the squares of the lengths of the words
    /// (characters without a break opportunity).
    qint64 palabras = 2000000000;
    /// Work of applying style sheets: their selectors times the elements.
    qint64 estilos = 10000000;
    /// The largest length of a table's geometry, in pixels: cell padding and spacing, borders,
    /// and the margins, paddings and borders of styles (the text engine's table layout does not
    /// end on large ones).
    qsizetype medidaTablas = 10000;
    /// Tables of the whole text (the text engine compares the format of each with the others').
    qsizetype tablasTotales = 1500;
    /// Character formats the text engine compares each with the others: (distinct font families
    /// + 1) times (elements with an id or a name + 1).
    qsizetype formatosParecidos = 3000;
};

/// What a scan found: the first limit passed (if any) and the largest figures seen up to there.
struct TRevisionHTML {
    enum class TFalla {
        Ninguna,
        Caracteres,
        Elementos,
        Profundidad,
        Tablas,
        Parrafos,
        Celdas,
        Lista,
        TablasAnidadas,
        Imagenes,
        Palabras,
        Estilos,
        Medidas,
        TablasTotales,
        Formatos
    };
    TFalla falla = TFalla::Ninguna;
    qsizetype caracteres = 0;
    qsizetype elementos = 0;
    int profundidad = 0;
    int tablas = 0;
    qsizetype parrafos = 0;
    qsizetype celdas = 0;
    qsizetype elementosLista = 0; ///< items of the longest list
    qsizetype diagramadoTablas = 0;
    qint64 imagenesEnParrafo = 0;
    qsizetype palabraMasLarga = 0;
    qint64 palabras = 0;
    qsizetype selectores = 0;
    qint64 estilos = 0;        ///< selectores times elementos
    qsizetype medidaMayor = 0; ///< pixels
    qsizetype tablasTotales = 0;
    qsizetype familias = 0; ///< distinct font families
    qsizetype anclas = 0;   ///< elements with an id or a name
    qsizetype formatosParecidos = 0;
    bool Aceptable() const { return falla == TFalla::Ninguna; }
};

/// Scans the markup as the text engine reads it: size, number of elements, nesting depth (with
/// the end tags the engine implies), paragraphs, list items and the costs above. Stops at the
/// first limit passed.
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

/// The checked text ready for the text engine: ComprobarHTML, then QuitarOcultos (uLimpiezaHTML).
QString PrepararHTML(const QString& html, const QString& que, const QString& consecuencia);

/*
 * Implements the editing commands as free functions on copies of a QTextCursor. Every change
 * except RangoFormato's blank goes into one edit block, so a single undo reverts a command.
 * Character commands take their range from RangoFormato. AlternarEstilo decides its toggle by
 * walking the range's formats through RecorrerFormatos, via EstiloEnTodo or EstiloEnNada, while
 * EstiloAlternado decides from one format for typing. Alignment and lists act on the paragraphs
 * the cursor touches; tables go in at the caret and filler text at the document's end.
 */
#include "editor/uComandosHTML.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <functional>

namespace {

// Five filler paragraphs, indexed by TextoEjemplo with n - 1. They are plain ASCII, so fromLatin1
// reads them unchanged.
const char* const kTextosEjemplo[5] = {
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
    "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute "
    "irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla "
    "pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia "
    "deserunt mollit anim id est laborum. Curabitur pretium tincidunt lacus. Nulla "
    "gravida orci a odio. Nullam varius, turpis et commodo pharetra, est eros bibendum "
    "elit, nec luctus magna felis sollicitudin mauris. Integer in mauris eu nibh euismod "
    "vitae.",
    "Vestibulum sagittis in turpis sodales lacinia. Maecenas fermentum consequat mi. "
    "Donec fermentum. Pellentesque malesuada nulla a mi. Duis sapien sem, aliquet nec, "
    "commodo eget, consequat quis, neque. Aliquam faucibus, elit ut dictum aliquet, felis "
    "nisl adipiscing sapien, sed malesuada diam lacus eget erat. Cras mollis scelerisque "
    "nunc. Nullam arcu. Aliquam consequat. Curabitur augue lorem, dapibus quis, laoreet "
    "et, pretium ac, nisi. Aenean magna nisl, mollis quis, molestie eu, feugiat in, orci. "
    "In hac habitasse platea dictumst. Fusce convallis, mauris imperdiet gravida "
    "bibendum, nisl turpis suscipit mauris, sed placerat ipsum urna sed risus. In "
    "convallis tellus a mauris pharetra.",
    "Quisque ligula tortor, mattis ut fringilla a, euismod id arcu. Vivamus dapibus "
    "sodales ex, vitae malesuada ipsum cursus convallis. Maecenas sed egestas nulla, ac "
    "condimentum orci. Mauris diam felis, vulputate ac suscipit et, iaculis non est. "
    "Curabitur semper arcu ac ligula semper, nec luctus nisl blandit. Integer lacinia "
    "ante ac libero sed.",
    "Aliquam lacus diam, cursus sed ullamcorper in, pretium at odio. Praesent posuere, mi "
    "ut tincidunt consequat, nulla ligula volutpat tortor, eu dictum mi magna vel ipsum. "
    "Suspendisse potenti. Phasellus vitae nisl a velit hendrerit tempor. Vivamus ac erat "
    "sed orci laoreet consectetur. Mauris a nunc sit amet ligula euismod aliquam. Sed "
    "lobortis, purus quis mollis eleifend, sem est ornare nisl, sed ornare metus felis ac "
    "sem. Aenean ultrices, leo sit amet feugiat fermentum, magna nisi ultricies dui, at "
    "fringilla nisi orci non risus. Nunc fermentum, justo et vehicula scelerisque, lorem "
    "ante volutpat enim, quis finibus tortor nulla in nunc. Integer euismod lacus luctus "
    "magna. Quisque cursus vitae.",
    "Aenean ac ullamcorper felis, sed malesuada velit. Nam quis nulla. Integer malesuada. "
    "In in enim a arcu imperdiet malesuada. Sed vel lectus. Donec odio urna, tempus "
    "molestie, porttitor ut, iaculis quis, sem. Phasellus rhoncus. Aenean id metus id "
    "velit ullamcorper pulvinar. Vestibulum fermentum tortor id mi. Pellentesque ipsum. "
    "Nulla non arcu lacinia neque faucibus fringilla. Nulla non lectus sed nisl molestie "
    "malesuada. Proin in tellus sit amet nibh dignissim sagittis. Vivamus luctus egestas "
    "leo. Maecenas sollicitudin. Nullam rhoncus aliquam metus. Etiam egestas wisi a erat. "
    "Lorem ipsum dolor sit amet, consectetuer adipiscing elit. Nullam feugiat, turpis at "
    "pulvinar vulputate, erat libero tristique tellus, nec bibendum odio risus sit amet "
    "ante. Aliquam erat volutpat. Nunc auctor. Mauris pretium quam et urna. Fusce nibh. "
    "Duis risus. Curabitur sagittis hendrerit ante. Aliquam erat volutpat. Vestibulum "
    "erat nulla, ullamcorper nec, rutrum non, nonummy et."};

bool TieneEstilo(const QTextCharFormat& f, TEstiloLetra estilo) {
    switch (estilo) {
    case TEstiloLetra::Negrita:
        // Weights heavier than Medium, such as DemiBold and Bold, count as bold; Medium and
        // lighter do not.
        return f.fontWeight() > QFont::Medium;
    case TEstiloLetra::Cursiva:
        return f.fontItalic();
    case TEstiloLetra::Subrayado:
        // Either property counts, so a format that sets only one of the two is still treated as
        // underlined.
        return f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
    }
    // Reached only for a value outside the enum.
    return false;
}

/// Calls `visitar` with the format of every run of characters inside the range (paragraph
/// separators are not characters); stops when it returns false.
void RecorrerFormatos(const QTextCursor& rango,
                      const std::function<bool(const QTextCharFormat&)>& visitar) {
    const int inicio = rango.selectionStart();
    const int fin = rango.selectionEnd();
    const QTextDocument* doc = rango.document();
    // Starts at the block holding inicio and stops at the first block that begins at or after fin.
    // Block separators are never visited, because no fragment contains them.
    for (QTextBlock b = doc->findBlock(inicio); b.isValid() && b.position() < fin; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            // Each fragment is clipped to [inicio, fin). For a fragment at 10 of length 5 and a
            // range 12..20, a = 12 and z = 15, so it is visited; a fragment that only touches the
            // edge gives a == z and is skipped.
            const int a = std::max(f.position(), inicio);
            const int z = std::min(f.position() + f.length(), fin);
            if (a < z && !visitar(f.charFormat()))
                return;
        }
    }
}

} // namespace

QTextCursor RangoFormato(const QTextCursor& cursor) {
    QTextCursor rango = cursor;
    if (rango.document()->isEmpty()) {
        // A blank to carry the format, so that what is typed next takes it.
        const int posicion = rango.position();
        // The blank goes in outside any edit block, so it is an undo step of its own.
        rango.insertText(QStringLiteral(" "));
        // The caret goes back before the blank, so the next step selects it.
        rango.setPosition(posicion);
    }
    if (!rango.hasSelection())
        rango.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return rango;
}

void AplicarFormato(QTextCursor rango, const QTextCharFormat& formato) {
    rango.beginEditBlock();
    rango.mergeCharFormat(formato);
    rango.endEditBlock();
}

bool EstiloEnTodo(const QTextCursor& rango, TEstiloLetra estilo) {
    // alguno separates an empty range, where no run is visited, from a range whose runs all have
    // the style.
    bool alguno = false;
    bool todos = true;
    RecorrerFormatos(rango, [&](const QTextCharFormat& f) {
        alguno = true;
        // The walk stops at the first run without the style, so a final false means some run
        // lacked it.
        todos = TieneEstilo(f, estilo);
        return todos;
    });
    return alguno && todos;
}

bool EstiloEnNada(const QTextCursor& rango, TEstiloLetra estilo) {
    bool ninguno = true;
    RecorrerFormatos(rango, [&](const QTextCharFormat& f) {
        ninguno = !TieneEstilo(f, estilo);
        return ninguno;
    });
    return ninguno;
}

QTextCharFormat EstiloAlternado(const QTextCharFormat& actual, TEstiloLetra estilo) {
    const bool activo = TieneEstilo(actual, estilo);
    // f carries only the toggled property, so everything else in the current format is left out of
    // it.
    QTextCharFormat f;
    switch (estilo) {
    case TEstiloLetra::Negrita:
        f.setFontWeight(activo ? QFont::Normal : QFont::Bold);
        break;
    case TEstiloLetra::Cursiva:
        f.setFontItalic(!activo);
        break;
    case TEstiloLetra::Subrayado:
        f.setUnderlineStyle(activo ? QTextCharFormat::NoUnderline
                                   : QTextCharFormat::SingleUnderline);
        break;
    }
    return f;
}

void AlternarEstilo(QTextCursor rango, TEstiloLetra estilo) {
    QTextCharFormat f;
    switch (estilo) {
    case TEstiloLetra::Negrita:
        // Bold and italic toggle on "all": in "ab" with only b bold, the whole range becomes bold.
        // Underline toggles on "none": with only b underlined, both lose the underline.
        f.setFontWeight(EstiloEnTodo(rango, estilo) ? QFont::Normal : QFont::Bold);
        break;
    case TEstiloLetra::Cursiva:
        f.setFontItalic(!EstiloEnTodo(rango, estilo));
        break;
    case TEstiloLetra::Subrayado:
        f.setUnderlineStyle(EstiloEnNada(rango, estilo) ? QTextCharFormat::SingleUnderline
                                                        : QTextCharFormat::NoUnderline);
        break;
    }
    AplicarFormato(rango, f);
}

void Alinear(QTextCursor cursor, TAlineacion alineacion) {
    QTextBlockFormat f;
    switch (alineacion) {
    case TAlineacion::Izquierda:
        f.setAlignment(Qt::AlignLeft);
        break;
    case TAlineacion::Centrado:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case TAlineacion::Derecha:
        f.setAlignment(Qt::AlignRight);
        break;
    }
    cursor.beginEditBlock();
    // Merging touches every block the selection spans and keeps their other block properties.
    cursor.mergeBlockFormat(f);
    cursor.endEditBlock();
}

void AlternarLista(QTextCursor cursor, QTextListFormat::Style estilo) {
    QTextDocument* doc = cursor.document();
    const QTextList* actual = cursor.currentList();
    cursor.beginEditBlock();
    // Only the list at the cursor's position decides. If that list is numbered and bullets are
    // asked for, createList runs even when other selected paragraphs already have bullets.
    if (actual && actual->format().style() == estilo) {
        // The last block is found before the loop, which breaks on it, so paragraphs after the
        // selection keep their lists.
        const QTextBlock ultimo = doc->findBlock(cursor.selectionEnd());
        for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
            if (QTextList* lista = b.textList()) {
                lista->remove(b);
                QTextBlockFormat bf = b.blockFormat();
                // A paragraph leaving the list also loses any block indent, so it lines up with
                // plain paragraphs.
                bf.setIndent(0);
                QTextCursor(b).setBlockFormat(bf);
            }
            if (b == ultimo)
                break;
        }
    } else {
        QTextListFormat f;
        f.setStyle(estilo);
        // Every list gets indent 1, which gives lists a single level.
        f.setIndent(1);
        cursor.createList(f);
    }
    cursor.endEditBlock();
}

QTextCursor InsertarTabla(QTextCursor cursor, int filas, int columnas) {
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(QColor(0x99, 0x99, 0x99));
    f.setBorderCollapse(true);
    f.setCellPadding(4);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    cursor.beginEditBlock();
    // Counts below 1 become 1, so a 0 × 3 request gives a 1 × 3 table.
    cursor.insertTable(std::max(1, filas), std::max(1, columnas), f);
    cursor.endEditBlock();
    // After insertTable the cursor is in the first cell, which is the caret returned.
    return cursor;
}

QString TextoEjemplo(int n) {
    // clamp maps 0 to paragraph 1 and 9 to paragraph 5 before the array is indexed with n - 1.
    return QString::fromLatin1(kTextosEjemplo[std::clamp(n, 1, 5) - 1]);
}

int NumeroTextoEjemplo(int contador) {
    // Negative counts act like 0: -2 and 0 give 1, 3 gives 4, and 4 or more give 5.
    return contador < 4 ? std::max(contador, 0) + 1 : 5;
}

void AgregarTextoEjemplo(QTextDocument* documento, int n) {
    QTextCursor c(documento);
    // Filler always goes at the end, wherever the caret is; the block inserted after it starts the
    // paragraph the next filler joins.
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    c.insertText(TextoEjemplo(n));
    c.insertBlock();
    c.endEditBlock();
}

/*
 * Composes link addresses and applies or removes link formatting in a QTextDocument through
 * QTextCursor. TieneEsquema decides whether typed text already carries a scheme, and ComponerURL
 * uses that to decide whether to prepend the chosen scheme. CrearEnlace applies an anchor format
 * and then gives the cursor the format SinEnlace strips. FormatoFueraDeEnlace uses the same
 * stripping when the caret sits at a link's edge.
 */
#include "editor/uEnlace.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

namespace {

QColor ColorEnlace() {
    return QColor(0x05, 0x63, 0xC1);
}

bool Letra(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool Digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A format counts as a link when it is marked as an anchor or carries any href, so text with only
// an href is still treated as linked.
bool EsEnlace(const QTextCharFormat& f) {
    return f.isAnchor() || !f.anchorHref().isEmpty();
}

/// The format of the character at `posicion` of the block (invalid when it has none there).
QTextCharFormat FormatoDelCaracter(const QTextBlock& bloque, int posicion) {
    // QTextFragment::contains takes a document position, so callers pass absolute positions, not
    // offsets within the block; no fragment matching gives a default format, which EsEnlace
    // rejects.
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.isValid() && f.contains(posicion))
            return f.charFormat();
    }
    return {};
}

} // namespace

bool TieneEsquema(const QString& direccion) {
    const qsizetype n = direccion.size();
    if (n == 0 || !Letra(direccion[0]))
        return false;
    qsizetype i = 1;
    while (i < n && (Letra(direccion[i]) || Digito(direccion[i]) || direccion[i] == u'+' ||
                     direccion[i] == u'-' || direccion[i] == u'.'))
        ++i;
    if (i >= n || direccion[i] != u':')
        return false;
    // "host:port": a port number alone after the colon (1 to 5 digits, at most 65535), up to
    // the end or to a path, query or fragment. Longer numbers ("tel:5551234") are no port.
    qsizetype j = i + 1;
    while (j < n && Digito(direccion[j]))
        ++j;
    // Trace "localhost:8080": i stops at 9 on the colon, j runs to 14, digitos is 4, 8080 fits and
    // j is at the end, so puerto is true and the result is false. For "tel:5551234" digitos is 7,
    // so it is a scheme.
    const qsizetype digitos = j - (i + 1);
    const bool puerto =
        digitos >= 1 && digitos <= 5 && direccion.mid(i + 1, digitos).toInt() <= 65535 &&
        (j == n || direccion[j] == u'/' || direccion[j] == u'?' || direccion[j] == u'#');
    return !puerto;
}

QString ComponerURL(const QString& esquema, const QString& direccion) {
    if (esquema.isEmpty() || TieneEsquema(direccion))
        return direccion;
    return esquema + direccion;
}

QTextCharFormat SinEnlace(const QTextCharFormat& formato) {
    QTextCharFormat f = formato;
    f.setAnchor(false);
    f.clearProperty(QTextFormat::AnchorHref);
    f.clearProperty(QTextFormat::AnchorName);
    f.clearProperty(QTextFormat::IsAnchor);
    f.clearForeground();
    f.setFontUnderline(false);
    return f;
}

void CrearEnlace(QTextCursor& cursor, const QString& url) {
    QTextCharFormat enlace;
    enlace.setAnchor(true);
    enlace.setAnchorHref(url);
    enlace.setForeground(ColorEnlace());
    enlace.setFontUnderline(true);
    enlace.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cursor.beginEditBlock();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(enlace);
    } else {
        QTextCharFormat f = cursor.charFormat();
        f.merge(enlace);
        cursor.insertText(url, f);
    }
    // What is typed next continues in plain text.
    const QTextCharFormat despues = SinEnlace(cursor.charFormat());
    // After insertText the cursor sits after the new text; with a selection either end may be the
    // later one, so the larger of position and anchor is the link's end.
    const int fin = std::max(cursor.position(), cursor.anchor());
    cursor.clearSelection();
    cursor.setPosition(fin);
    // With the selection cleared, this sets only the format for the next typed text; the link text
    // keeps its format.
    cursor.setCharFormat(despues);
    cursor.endEditBlock();
}

bool FormatoFueraDeEnlace(const QTextCursor& caret, QTextCharFormat& formato) {
    if (caret.isNull() || caret.hasSelection())
        return false;
    const QTextCharFormat actual = caret.charFormat();
    if (!EsEnlace(actual))
        return false;
    const QTextBlock bloque = caret.block();
    const int p = caret.position();
    // bloque.length() counts the block's closing separator, so this excludes the block's first
    // position and its last one. Example: a block at 0 holding "abc" has length 4; p of 1 or 2
    // checks both neighbours, while p of 0 or 3 falls through to plain text.
    if (p > bloque.position() && p < bloque.position() + bloque.length() - 1) {
        const QTextCharFormat antes = FormatoDelCaracter(bloque, p - 1);
        const QTextCharFormat despues = FormatoDelCaracter(bloque, p);
        // Two adjacent links with different addresses count as an edge, not as inside.
        if (EsEnlace(antes) && EsEnlace(despues) && antes.anchorHref() == despues.anchorHref())
            return false; // inside the link
    }
    formato = SinEnlace(actual);
    return true;
}

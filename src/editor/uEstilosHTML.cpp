/*
 * Reads CSS text for three measures: the largest margin, padding or border length, the font
 * families named, and the number of selectors. MedidaEstilo and FamiliasEstilo split a declaration
 * list at ";" and at each entry's first ":". LongitudMayor scans a value for numbers with units.
 * TContadorCss reads a style sheet as a stream: Leer can be called with successive chunks, and the
 * comment, string, block-nesting and selector state lives in its fields between calls. Each
 * complete declaration goes to Declaracion, which reuses the two list functions.
 */
#include "editor/uEstilosHTML.h"

#include <algorithm>

namespace estiloshtml {

namespace {

/// The largest length in a CSS value, in pixels and without its sign: em, rem, ex and ch count
/// 1,000 pixels each (a font may be that large), percentages and viewport units 10. Numbers that
/// belong to a word (a colour "#123456", a name "h1") are not lengths.
qsizetype LongitudMayor(QStringView valor) {
    double mayor = 0;
    qsizetype i = 0;
    const qsizetype n = valor.size();
    while (i < n) {
        const char16_t c = valor[i].unicode();
        const bool digito = c >= u'0' && c <= u'9';
        // A point starts a number only when a digit follows, so ".5em" reads as 0.5 while a lone
        // "." is skipped.
        const bool punto = c == u'.' && i + 1 < n && valor[i + 1] >= u'0' && valor[i + 1] <= u'9';
        if (!digito && !punto) {
            ++i;
            continue;
        }
        if (i > 0) {
            const QChar antes = valor[i - 1];
            // A digit after a letter, '#' or '_' belongs to a word, as in "#123456", "h1" or
            // "var_2".
            if (antes.isLetter() || antes == u'#' || antes == u'_') {
                // Inside a word: skip it whole, with the digit or point that starts the number
                // in it ("a.5" must not stop at its point for ever).
                ++i;
                while (i < n &&
                       (valor[i].isLetterOrNumber() || valor[i] == u'_' || valor[i] == u'-'))
                    ++i;
                continue;
            }
        }
        double v = 0;
        while (i < n && valor[i] >= u'0' && valor[i] <= u'9')
            v = std::min(v * 10 + (valor[i++].unicode() - u'0'), 1e18);
        if (i < n && valor[i] == u'.') {
            double escala = 0.1;
            for (++i; i < n && valor[i] >= u'0' && valor[i] <= u'9'; ++i, escala /= 10)
                v += (valor[i].unicode() - u'0') * escala;
        }
        const qsizetype inicioUnidad = i;
        // Up to five letters or '%' are read, so "vmax" fits; a longer or unknown unit falls to
        // factor 1.
        while (i < n && i - inicioUnidad < 5 && (valor[i].isLetter() || valor[i] == u'%'))
            ++i;
        const QStringView unidad = valor.mid(inicioUnidad, i - inicioUnidad);
        auto es = [&unidad](const char16_t* u) {
            return unidad.compare(QStringView(u), Qt::CaseInsensitive) == 0;
        };
        // Units that match none of the names count as pixels: "2pt" gives about 2.67, "1in" gives
        // 96, "3em" gives 3000.
        double factor = 1;
        if (es(u"pt"))
            factor = 4.0 / 3;
        else if (es(u"pc"))
            factor = 16;
        else if (es(u"in"))
            factor = 96;
        else if (es(u"cm"))
            factor = 37.8;
        else if (es(u"mm"))
            factor = 3.78;
        else if (es(u"em") || es(u"rem") || es(u"ex") || es(u"ch"))
            factor = 1000;
        else if (es(u"%") || es(u"vw") || es(u"vh") || es(u"vmin") || es(u"vmax"))
            factor = 10;
        // A minus sign is never read, so "-5px" counts as 5.
        mayor = std::max(mayor, v * factor);
    }
    return qsizetype(std::min(mayor, 1e15));
}

} // namespace

qsizetype MedidaEstilo(QStringView declaraciones) {
    qsizetype mayor = 0;
    for (QStringView d : declaraciones.split(u';')) {
        const qsizetype dos = d.indexOf(u':');
        if (dos < 0)
            continue;
        const QStringView propiedad = d.left(dos).trimmed();
        // The prefix match covers longhands such as "padding-left" and "border-width" as well as
        // the shorthands; "padding: 4px; border: 1px solid #ccc" gives 4.
        if (propiedad.startsWith(u"padding", Qt::CaseInsensitive) ||
            propiedad.startsWith(u"margin", Qt::CaseInsensitive) ||
            propiedad.startsWith(u"border", Qt::CaseInsensitive))
            mayor = std::max(mayor, LongitudMayor(d.mid(dos + 1)));
    }
    return mayor;
}

QStringList FamiliasEstilo(QStringView declaraciones) {
    QStringList familias;
    for (QStringView d : declaraciones.split(u';')) {
        const qsizetype dos = d.indexOf(u':');
        if (dos < 0)
            continue;
        const QStringView propiedad = d.left(dos).trimmed();
        // For "font" the whole shorthand value, such as "12px Arial", is kept as one entry.
        if (propiedad.compare(u"font-family", Qt::CaseInsensitive) == 0 ||
            propiedad.compare(u"font", Qt::CaseInsensitive) == 0)
            familias << d.mid(dos + 1).trimmed().toString();
    }
    return familias;
}

void TContadorCss::Leer(QStringView css) {
    // Once set it stays set; the test looks at the raw chunk, comments and strings included.
    if (!FPre && css.contains(u"white-space", Qt::CaseInsensitive))
        FPre = true;
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css[i];
        if (FComentario) {
            if (c == u'/' && FAnterior == u'*')
                FComentario = false;
            FAnterior = FComentario ? c : QChar();
            continue;
        }
        // A backslash escapes the next character inside a string; a newline also ends the string.
        if (FComilla != QChar()) {
            if (FEscape)
                FEscape = false;
            else if (c == u'\\')
                FEscape = true;
            else if (c == FComilla || c == u'\n')
                FComilla = QChar();
            continue;
        }
        if (c == u'*' && FAnterior == u'/') {
            FComentario = true;
            FAnterior = QChar();
            continue;
        }
        FAnterior = c;
        if (c == u'"' || c == u'\'') {
            FComilla = c;
            continue;
        }
        // The innermost open block decides: true means its contents are declarations, false means
        // it holds nested rules, as after "@media".
        const bool declaraciones = !FBloques.empty() && FBloques.back();
        // Example: "a > b, .c {" adds 3, because the parts a, b and .c are each separated by
        // spaces, '>' or ','.
        if (c == u'{') {
            if (declaraciones) {
                FBloques.push_back(true);
            } else if (FArroba) {
                FBloques.push_back(false);
            } else {
                FSelectores += FPartes;
                FBloques.push_back(true);
            }
            Reiniciar();
        } else if (c == u'}') {
            // The last declaration before '}' may have no ';'.
            if (declaraciones)
                Declaracion();
            // An unbalanced '}' leaves the stack untouched instead of popping an empty vector.
            if (!FBloques.empty())
                FBloques.pop_back();
            Reiniciar();
        } else if (declaraciones) {
            if (c == u';')
                Declaracion();
            else
                FDeclaracion += c;
            continue;
        } else if (c == u';') {
            Reiniciar();
        } else if (c.isSpace() || c == u',' || c == u'>' || c == u'+' || c == u'~') {
            FEnParte = false;
        } else {
            if (FPartes == 0 && !FEnParte && c == u'@')
                FArroba = true;
            // Each run of characters between separators is one part, so "div.x:hover" counts once.
            if (!FEnParte)
                ++FPartes;
            FEnParte = true;
        }
    }
}

void TContadorCss::Declaracion() {
    FMedida = std::max(FMedida, MedidaEstilo(FDeclaracion));
    for (const QString& f : FamiliasEstilo(FDeclaracion))
        FFamilias.insert(f);
    FDeclaracion.clear();
}

// Runs at every '{', '}' and outer ';', so each prelude counts its parts from zero.
void TContadorCss::Reiniciar() {
    FPartes = 0;
    FEnParte = false;
    FArroba = false;
}

} // namespace estiloshtml

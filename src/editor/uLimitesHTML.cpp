#include "editor/uLimitesHTML.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// ---- element names ------------------------------------------------------------------------------

/// Element names as small numbers; the names the text engine treats in a way of its own come
/// first, in this order.
enum TNombre : int {
    nP,
    nLi,
    nTd,
    nTh,
    nTr,
    nTable,
    nThead,
    nTbody,
    nTfoot,
    nCaption,
    nDd,
    nDt,
    nDl,
    nBody,
    nHead,
    nUl,
    nOl,
    nPre,
    nDiv,
    nH1,
    nH2,
    nH3,
    nH4,
    nH5,
    nH6,
    nBlockquote,
    nCenter,
    nQt,
    nHr,
    nBr,
    nImg,
    nMeta,
    nScript,
    nStyle,
    nTitle,
    nA,
    nConocidos
};

constexpr std::array<std::u16string_view, nConocidos> kNombres = {
    u"p",       u"li", u"td", u"th",  u"tr",   u"table",  u"thead", u"tbody",      u"tfoot",
    u"caption", u"dd", u"dt", u"dl",  u"body", u"head",   u"ul",    u"ol",         u"pre",
    u"div",     u"h1", u"h2", u"h3",  u"h4",   u"h5",     u"h6",    u"blockquote", u"center",
    u"qt",      u"hr", u"br", u"img", u"meta", u"script", u"style", u"title",      u"a"};

/// The elements that start a paragraph of their own (the engine's block elements).
bool EsBloque(int id) {
    switch (id) {
    case nP:
    case nLi:
    case nTd:
    case nTh:
    case nCaption:
    case nDd:
    case nDt:
    case nDl:
    case nBody:
    case nUl:
    case nOl:
    case nPre:
    case nDiv:
    case nH1:
    case nH2:
    case nH3:
    case nH4:
    case nH5:
    case nH6:
    case nBlockquote:
    case nCenter:
    case nQt:
    case nHr:
        return true;
    default:
        return false;
    }
}

/// The elements that have no content: the engine closes them at once. Every other element,
/// "input" or "link" included, stays open until closed.
bool EsVacio(int id) {
    return id == nBr || id == nHr || id == nImg || id == nMeta;
}

/// The elements whose content the engine does not show.
bool EsInvisible(int id) {
    return id == nHead || id == nScript || id == nStyle || id == nTitle || id == nMeta;
}

struct THashVista {
    using is_transparent = void;
    size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
};

/// Names to numbers, lower-cased as the engine lower-cases them.
class TNombres {
public:
    TNombres() {
        for (int i = 0; i < nConocidos; ++i)
            FIds.emplace(std::u16string(kNombres[size_t(i)]), i);
    }

    int Id(QStringView nombre) {
        bool ascii = true;
        FMinusculas.resize(size_t(nombre.size()));
        for (qsizetype i = 0; i < nombre.size(); ++i) {
            const char16_t c = nombre[i].unicode();
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            FMinusculas[size_t(i)] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        }
        if (!ascii) {
            const QString m = nombre.toString().toLower();
            FMinusculas.assign(reinterpret_cast<const char16_t*>(m.utf16()), size_t(m.size()));
        }
        const auto it = FIds.find(std::u16string_view(FMinusculas));
        if (it != FIds.end())
            return it->second;
        const int id = int(FIds.size());
        FIds.emplace(FMinusculas, id);
        return id;
    }

private:
    std::unordered_map<std::u16string, int, THashVista, std::equal_to<>> FIds;
    std::u16string FMinusculas;
};

// ---- reading the markup as the text engine reads it ---------------------------------------------

/// One attribute of a start tag, as it stands in the text.
struct TAtributo {
    QStringView clave;
    QStringView valor;    ///< without its quotes
    qsizetype inicio = 0; ///< position of the name
    qsizetype fin = 0;    ///< position after the value (its closing quote included), or after
                          ///< the name when it has no value
};

/// A run of text or a tag.
struct TPieza {
    enum class TTipo { Texto, Apertura, Cierre };
    TTipo tipo = TTipo::Texto;
    qsizetype inicio = 0;
    qsizetype fin = 0;
    QStringView nombre;
    /// A '/' between the attributes and the '>': the engine closes the element at once.
    bool cerrada = false;
    std::vector<TAtributo> atributos;

    const TAtributo* Atributo(QStringView clave) const {
        for (const TAtributo& a : atributos)
            if (a.clave.compare(clave, Qt::CaseInsensitive) == 0)
                return &a;
        return nullptr;
    }
};

/// Splits the markup into text and tags exactly where the text engine does: every '<' opens a
/// tag (spaces may follow it); a tag ends at the first '>' that is not inside a quoted name or
/// attribute value; a comment ends at "-->" and any other "<!" at the first '>'. A value in
/// single quotes does not end at a quote that follows a backslash. Nothing is raw text: the
/// content of script and style is markup too.
class TLector {
public:
    explicit TLector(QStringView html) : FHtml(html), FLargo(html.size()) {}

    /// The next piece; false at the end of the text. Comments and declarations are skipped.
    bool Siguiente(TPieza& p);

private:
    qsizetype SaltarEspacios(qsizetype i) const {
        while (i < FLargo && FHtml[i].isSpace())
            ++i;
        return i;
    }
    qsizetype DespuesDeMayor(qsizetype i) const {
        const qsizetype f = i < FLargo ? FHtml.indexOf(u'>', i) : -1;
        return f < 0 ? FLargo : f + 1;
    }
    qsizetype Palabra(qsizetype i, QStringView& contenido) const;
    qsizetype Atributos(qsizetype i, std::vector<TAtributo>& atributos) const;

    QStringView FHtml;
    qsizetype FLargo;
    qsizetype FPos = 0;
};

/// A name or a value: quoted, or up to a space, '<', '>', '=' or "/>".
qsizetype TLector::Palabra(qsizetype i, QStringView& contenido) const {
    if (i < FLargo && (FHtml[i] == u'"' || FHtml[i] == u'\'')) {
        qsizetype j = i + 1;
        if (FHtml[i] == u'"') {
            const qsizetype f = FHtml.indexOf(u'"', j);
            j = f < 0 ? FLargo : f;
        } else {
            while (j < FLargo && !(FHtml[j] == u'\'' && FHtml[j - 1] != u'\\'))
                ++j;
        }
        contenido = FHtml.mid(i + 1, j - i - 1);
        return j < FLargo ? j + 1 : FLargo;
    }
    qsizetype j = i;
    while (j < FLargo) {
        const QChar c = FHtml[j];
        if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() ||
            (c == u'/' && j + 1 < FLargo && FHtml[j + 1] == u'>'))
            break;
        ++j;
    }
    contenido = FHtml.mid(i, j - i);
    return j;
}

qsizetype TLector::Atributos(qsizetype i, std::vector<TAtributo>& atributos) const {
    while (i < FLargo) {
        i = SaltarEspacios(i);
        if (i >= FLargo || FHtml[i] == u'>' || FHtml[i] == u'/')
            break;
        TAtributo a;
        a.inicio = i;
        i = Palabra(i, a.clave);
        if (a.clave.isEmpty())
            break;
        a.fin = i;
        i = SaltarEspacios(i);
        if (i < FLargo && FHtml[i] == u'=') {
            i = Palabra(SaltarEspacios(i + 1), a.valor);
            a.fin = i;
        }
        atributos.push_back(a);
    }
    return i;
}

bool TLector::Siguiente(TPieza& p) {
    while (FPos < FLargo) {
        if (FHtml[FPos] != u'<') {
            const qsizetype f = FHtml.indexOf(u'<', FPos);
            p.tipo = TPieza::TTipo::Texto;
            p.inicio = FPos;
            p.fin = f < 0 ? FLargo : f;
            FPos = p.fin;
            return true;
        }
        const qsizetype inicio = FPos;
        qsizetype i = SaltarEspacios(FPos + 1);
        if (i < FLargo && FHtml[i] == u'!') {
            if (i + 2 < FLargo && FHtml[i + 1] == u'-' && FHtml[i + 2] == u'-') {
                const qsizetype f = FHtml.indexOf(u"-->", i + 3);
                FPos = f < 0 ? FLargo : f + 3;
            } else {
                FPos = DespuesDeMayor(i + 1);
            }
            continue;
        }
        p.inicio = inicio;
        p.cerrada = false;
        p.atributos.clear();
        if (i < FLargo && FHtml[i] == u'/') {
            p.tipo = TPieza::TTipo::Cierre;
            i = Palabra(i + 1, p.nombre);
            p.fin = FPos = DespuesDeMayor(i);
            return true;
        }
        p.tipo = TPieza::TTipo::Apertura;
        i = Palabra(i, p.nombre);
        if (i < FLargo && FHtml[i].isSpace())
            i = Atributos(i, p.atributos);
        while (i < FLargo && FHtml[i] != u'>') {
            if (FHtml[i] == u'/')
                p.cerrada = true;
            ++i;
        }
        p.fin = FPos = i < FLargo ? i + 1 : FLargo;
        return true;
    }
    return false;
}

// ---- the open elements, closed as the text engine closes them -----------------------------------

class TArbol {
public:
    struct TNodo {
        int id = 0;
        qsizetype inicio = -1;  ///< position of its start tag; -1 when the engine implies it
        int marca = -1;         ///< what the caller keeps for it
        int bloque = -1;        ///< index of the nearest block element at or below it
        bool invisible = false; ///< inside an element whose content is not shown
        bool pre = false;       ///< keeps line breaks
        bool estilo = false;    ///< inside a style sheet
        qsizetype items = 0;    ///< items, for a list
    };

    /// Called for every element opened, those the engine implies included.
    std::function<void(TNodo&)> alAbrir;
    /// Called for every element closed, before it goes: `fin` is where it ends (after its own
    /// end tag, or where the tag that implied its end starts), -1 at the end of the text.
    std::function<void(const TNodo&, qsizetype)> alCerrar;

    int Profundidad() const { return int(FNodos.size()); }
    int Tablas() const { return int(Posiciones(nTable).size()); }
    TNodo* Actual() { return FNodos.empty() ? nullptr : &FNodos.back(); }
    TNodo& Nodo(int indice) { return FNodos[size_t(indice)]; }

    /// The nearest open element of that name (its index), -1 when none is open.
    int Tope(int id) const {
        const std::vector<int>& v = Posiciones(id);
        return v.empty() ? -1 : v.back();
    }

    /// Opens an element where the engine puts it: a cell outside a row gets a table and a row,
    /// a row outside a table gets a table; a paragraph closes the paragraph it is in when only
    /// inline elements come between; a paragraph or list item directly inside another of its
    /// kind closes it; rows, cells, table sections, captions and definition terms go up to the
    /// nearest element they may be in (closing what comes between), or to the top.
    void Abrir(int id, qsizetype inicio) {
        if (id == nTd || id == nTh) {
            if (Tope(nTr) < 0) {
                Empujar(nTable, -1);
                Empujar(nTr, -1);
            }
        } else if (id == nTr && Tope(nTable) < 0) {
            Empujar(nTable, -1);
        }
        int padre = Profundidad() - 1;
        if (id == nP && padre >= 0) {
            const int b = Nodo(padre).bloque;
            if (b >= 0 && Nodo(b).id == nP)
                padre = b;
        }
        if ((id == nP || id == nLi) && padre >= 0 && Nodo(padre).id == id)
            --padre;
        CerrarDesde(padre + 1, inicio);
        switch (id) {
        case nDd:
            padre = std::max(Tope(nDt), Tope(nDl));
            break;
        case nDt:
            padre = Tope(nDl);
            break;
        case nTr:
            padre = std::max({Tope(nTable), Tope(nThead), Tope(nTbody), Tope(nTfoot)});
            break;
        case nTd:
        case nTh:
            padre = Tope(nTr);
            break;
        case nThead:
        case nTbody:
        case nTfoot:
        case nCaption:
            padre = Tope(nTable);
            break;
        case nBody:
            while (padre >= 0 && Nodo(padre).id == nHead)
                --padre;
            break;
        default:
            break;
        }
        CerrarDesde(padre + 1, inicio);
        Empujar(id, inicio);
    }

    /// An end tag: closes the nearest open element of that name and all inside it; an end tag
    /// of nothing open is ignored.
    void Cerrar(int id, qsizetype inicio, qsizetype fin) {
        const int i = Tope(id);
        if (i < 0)
            return;
        CerrarDesde(i + 1, inicio);
        CerrarDesde(i, fin);
    }

    /// The end of the text.
    void Terminar() { CerrarDesde(0, -1); }

private:
    const std::vector<int>& Posiciones(int id) const {
        static const std::vector<int> ninguna;
        return size_t(id) < FPosiciones.size() ? FPosiciones[size_t(id)] : ninguna;
    }

    void Empujar(int id, qsizetype inicio) {
        TNodo n;
        n.id = id;
        n.inicio = inicio;
        const int indice = Profundidad();
        const TNodo* padre = Actual();
        n.bloque = EsBloque(id) ? indice : (padre ? padre->bloque : -1);
        n.invisible = (padre && padre->invisible) || EsInvisible(id);
        n.pre = (padre && padre->pre) || id == nPre;
        n.estilo = (padre && padre->estilo) || id == nStyle;
        FNodos.push_back(n);
        if (size_t(id) >= FPosiciones.size())
            FPosiciones.resize(size_t(id) + 1);
        FPosiciones[size_t(id)].push_back(indice);
        if (alAbrir)
            alAbrir(FNodos.back());
    }

    void CerrarDesde(int indice, qsizetype fin) {
        while (Profundidad() > std::max(indice, 0)) {
            const TNodo& n = FNodos.back();
            if (alCerrar)
                alCerrar(n, fin);
            FPosiciones[size_t(n.id)].pop_back();
            FNodos.pop_back();
        }
    }

    std::vector<TNodo> FNodos;
    std::vector<std::vector<int>> FPosiciones;
};

// ---- what the checks read of attributes and text ------------------------------------------------

/// True when a style says "display: none" (any case, "!important" allowed after it).
bool DiceDisplayNone(QStringView estilo) {
    static const QString display = QStringLiteral("display");
    qsizetype desde = 0;
    for (;;) {
        const qsizetype d = estilo.indexOf(display, desde, Qt::CaseInsensitive);
        if (d < 0)
            return false;
        desde = d + display.size();
        if (d > 0) {
            const QChar antes = estilo[d - 1];
            if (!(antes == u';' || antes.isSpace() || antes == u'"' || antes == u'\''))
                continue;
        }
        qsizetype i = desde;
        while (i < estilo.size() && estilo[i].isSpace())
            ++i;
        if (i >= estilo.size() || estilo[i] != u':')
            continue;
        ++i;
        while (i < estilo.size() && estilo[i].isSpace())
            ++i;
        if (estilo.mid(i, 4).compare(u"none", Qt::CaseInsensitive) != 0)
            continue;
        i += 4;
        if (i < estilo.size() &&
            (estilo[i].isLetterOrNumber() || estilo[i] == u'_' || estilo[i] == u'-'))
            continue;
        return true;
    }
}

/// True when the start tag has a style attribute that hides the element.
bool Oculta(const TPieza& p) {
    for (const TAtributo& a : p.atributos)
        if (a.clave.compare(u"style", Qt::CaseInsensitive) == 0 && DiceDisplayNone(a.valor))
            return true;
    return false;
}

/// True when the start tag's style keeps line breaks ("white-space: pre", "pre-wrap",
/// "pre-line").
bool GuardaSaltos(const TPieza& p) {
    const TAtributo* a = p.Atributo(u"style");
    if (!a)
        return false;
    const qsizetype w = a->valor.indexOf(u"white-space", 0, Qt::CaseInsensitive);
    return w >= 0 && a->valor.indexOf(u"pre", w, Qt::CaseInsensitive) >= 0;
}

/// The character a numeric character reference at `i` stands for ("&#8233;", "&#x2029;", the
/// final ';' optional), and the reference's length; `largo` is 0 when there is none.
uint Referencia(QStringView t, qsizetype i, qsizetype& largo) {
    largo = 0;
    if (i + 2 >= t.size() || t[i] != u'&' || t[i + 1] != u'#')
        return 0;
    qsizetype j = i + 2;
    const bool hex = t[j] == u'x' || t[j] == u'X';
    if (hex)
        ++j;
    uint v = 0;
    const qsizetype inicio = j;
    while (j < t.size()) {
        const char16_t c = t[j].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            break;
        v = std::min<uint>(v * (hex ? 16 : 10) + uint(d), 0x10FFFF);
        ++j;
    }
    if (j == inicio)
        return 0;
    if (j < t.size() && t[j] == u';')
        ++j;
    largo = j - i;
    return v;
}

/// A numeric attribute (colspan, rowspan) at least as large as the engine may read it: the first
/// digits of the value, numeric character references decoded, at most `maximo`; 1 when there
/// are none.
qsizetype NumeroAtributo(QStringView valor, qsizetype maximo) {
    qsizetype n = 0;
    bool hay = false;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        uint c = valor[i].unicode();
        qsizetype largo = 0;
        if (c == u'&') {
            const uint r = Referencia(valor, i, largo);
            if (largo > 0) {
                c = r;
                i += largo - 1;
            }
        }
        if (c >= u'0' && c <= u'9') {
            hay = true;
            n = std::min(n * 10 + qsizetype(c - u'0'), maximo);
        } else if (hay) {
            break;
        }
    }
    return hay ? std::clamp<qsizetype>(n, 1, maximo) : 1;
}

/// A break opportunity of the line breaker: spaces (not the non-breaking ones), hyphens, '/',
/// '?' and the ideographic scripts.
bool EsCorte(uint c) {
    if (c == 0xA0 || c == 0x2007 || c == 0x202F)
        return false;
    if (c == u'-' || c == u'/' || c == u'?' || QChar::isSpace(c))
        return true;
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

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
        const bool punto = c == u'.' && i + 1 < n && valor[i + 1] >= u'0' && valor[i + 1] <= u'9';
        if (!digito && !punto) {
            ++i;
            continue;
        }
        if (i > 0) {
            const QChar antes = valor[i - 1];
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
        while (i < n && i - inicioUnidad < 5 && (valor[i].isLetter() || valor[i] == u'%'))
            ++i;
        const QStringView unidad = valor.mid(inicioUnidad, i - inicioUnidad);
        auto es = [&unidad](const char16_t* u) {
            return unidad.compare(QStringView(u), Qt::CaseInsensitive) == 0;
        };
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
        mayor = std::max(mayor, v * factor);
    }
    return qsizetype(std::min(mayor, 1e15));
}

/// The largest length of the margins, paddings and borders a list of declarations sets
/// ("padding: 4px; border: 1px solid #ccc").
qsizetype MedidaEstilo(QStringView declaraciones) {
    qsizetype mayor = 0;
    for (QStringView d : declaraciones.split(u';')) {
        const qsizetype dos = d.indexOf(u':');
        if (dos < 0)
            continue;
        const QStringView propiedad = d.left(dos).trimmed();
        if (propiedad.startsWith(u"padding", Qt::CaseInsensitive) ||
            propiedad.startsWith(u"margin", Qt::CaseInsensitive) ||
            propiedad.startsWith(u"border", Qt::CaseInsensitive))
            mayor = std::max(mayor, LongitudMayor(d.mid(dos + 1)));
    }
    return mayor;
}

/// The font families a list of declarations sets ("font-family" and "font"), each as written.
QStringList FamiliasEstilo(QStringView declaraciones) {
    QStringList familias;
    for (QStringView d : declaraciones.split(u';')) {
        const qsizetype dos = d.indexOf(u':');
        if (dos < 0)
            continue;
        const QStringView propiedad = d.left(dos).trimmed();
        if (propiedad.compare(u"font-family", Qt::CaseInsensitive) == 0 ||
            propiedad.compare(u"font", Qt::CaseInsensitive) == 0)
            familias << d.mid(dos + 1).trimmed().toString();
    }
    return familias;
}

/// The selectors of the style sheets, read in pieces: each compound selector (the parts joined
/// by spaces, '>', '+', '~' or ',') counts one; at-rules count none, the rules inside "@media"
/// count as the others. Comments and strings are skipped as CSS skips them.
class TContadorCss {
public:
    void Leer(QStringView css) {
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
            const bool declaraciones = !FBloques.empty() && FBloques.back();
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
                if (declaraciones)
                    Declaracion();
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
                if (!FEnParte)
                    ++FPartes;
                FEnParte = true;
            }
        }
    }
    qsizetype Selectores() const { return FSelectores; }
    /// The largest length of the margins, paddings and borders the sheets set.
    qsizetype Medida() const { return FMedida; }
    /// The distinct font families the sheets set.
    qsizetype Familias() const { return FFamilias.size(); }
    /// Some style sheet sets "white-space": any text may keep its line breaks.
    bool Pre() const { return FPre; }

private:
    void Declaracion() {
        FMedida = std::max(FMedida, MedidaEstilo(FDeclaracion));
        for (const QString& f : FamiliasEstilo(FDeclaracion))
            FFamilias.insert(f);
        FDeclaracion.clear();
    }
    void Reiniciar() {
        FPartes = 0;
        FEnParte = false;
        FArroba = false;
    }

    std::vector<bool> FBloques; ///< open blocks: true for declarations, false for rules
    QString FDeclaracion;       ///< the declaration read so far
    qsizetype FMedida = 0;
    QSet<QString> FFamilias;
    qsizetype FSelectores = 0;
    qsizetype FPartes = 0;
    bool FEnParte = false;
    bool FArroba = false;
    bool FComentario = false;
    bool FEscape = false;
    bool FPre = false;
    QChar FComilla;
    QChar FAnterior;
};

/// The grid the text engine makes of one table: every row as wide as the widest, cells spanning
/// rows taking their columns in the rows below.
class TRejilla {
public:
    void Fila() {
        ++FFilas;
        FColumna = 0;
        for (qsizetype& r : FOcupadas)
            if (r > 0)
                --r;
    }
    /// The column where the next cell goes.
    qsizetype Columna() {
        while (FColumna < qsizetype(FOcupadas.size()) && FOcupadas[size_t(FColumna)] > 0)
            ++FColumna;
        return FColumna;
    }
    void Celda(qsizetype columnas, qsizetype filas) {
        const qsizetype desde = Columna();
        const qsizetype hasta = desde + columnas;
        if (hasta > qsizetype(FOcupadas.size()))
            FOcupadas.resize(size_t(hasta), 0);
        for (qsizetype k = desde; k < hasta; ++k)
            FOcupadas[size_t(k)] = std::max(FOcupadas[size_t(k)], filas - 1);
        FColumna = hasta;
        FColumnas = std::max(FColumnas, hasta);
    }
    qsizetype Filas() const { return FFilas; }
    qsizetype Columnas() const { return FColumnas; }
    qsizetype Area() const { return FFilas * FColumnas; }

private:
    qsizetype FFilas = 0;
    qsizetype FColumnas = 0;
    qsizetype FColumna = 0;
    std::vector<qsizetype> FOcupadas; ///< rows still taken below the current one, per column
};

/// The most columns a cell may span and the most rows that count for a cell's span.
constexpr qsizetype kColumnasCeldaMax = 20480;
constexpr qsizetype kFilasCeldaMax = 65535;
/// What a tag weighs in a paragraph with pictures, against one character.
constexpr qint64 kPesoEtiqueta = 64;

// ---- the scan of the limits ---------------------------------------------------------------------

class TRevisor {
public:
    TRevisor(QStringView html, const TLimitesHTML& limites, TRevisionHTML& r)
        : FHtml(html), FL(limites), FR(r) {
        FArbol.alAbrir = [this](TArbol::TNodo& n) { AlAbrir(n); };
        FArbol.alCerrar = [this](const TArbol::TNodo& n, qsizetype) { AlCerrar(n); };
    }

    void Ejecutar() {
        TLector lector(FHtml);
        TPieza p;
        while (Sigue() && lector.Siguiente(p)) {
            switch (p.tipo) {
            case TPieza::TTipo::Texto:
                Texto(FHtml.mid(p.inicio, p.fin - p.inicio));
                break;
            case TPieza::TTipo::Apertura:
                Apertura(p);
                break;
            case TPieza::TTipo::Cierre:
                FPesoParrafo += kPesoEtiqueta;
                FArbol.Cerrar(FNombres.Id(p.nombre), p.inicio, p.fin);
                break;
            }
        }
        if (!Sigue())
            return;
        CortarPalabra();
        FArbol.Terminar();
        if (FCss.Pre()) {
            // A style sheet may keep the line breaks of any text.
            FParrafos += FSaltosFuera;
            FDiagramado += FDiagramadoSaltosFuera;
        }
        ComprobarParrafos();
    }

private:
    using TFalla = TRevisionHTML::TFalla;

    bool Sigue() const { return FR.falla == TFalla::Ninguna; }

    /// Records the first limit passed; false when `pasa`.
    bool Comprobar(bool pasa, TFalla falla) {
        if (pasa && Sigue())
            FR.falla = falla;
        return !pasa;
    }

    /// 2 to the power of the tables open now: what a paragraph weighs in their layout.
    qsizetype PesoEnTablas(int tablas) const { return qsizetype(1) << std::min(tablas, 40); }

    void ComprobarParrafos() {
        FR.parrafos = FParrafos + FAreaAbierta;
        FR.celdas = FCeldas + FAreaAbierta;
        FR.diagramadoTablas = FDiagramado + FDiagramadoAbierto;
        Comprobar(FR.celdas > FL.celdas, TFalla::Celdas);
        Comprobar(FR.parrafos > FL.parrafos, TFalla::Parrafos);
        Comprobar(FR.diagramadoTablas > FL.diagramadoTablas, TFalla::TablasAnidadas);
    }

    /// A paragraph inside the tables open now.
    void Parrafo() {
        ++FParrafos;
        FDiagramado += PesoEnTablas(FArbol.Tablas());
        FPesoParrafo = 0;
        ComprobarParrafos();
    }

    /// The word read up to here ends.
    void CortarPalabra() {
        if (FLargoPalabra == 0)
            return;
        FR.palabras += qint64(FLargoPalabra) * FLargoPalabra;
        FR.palabraMasLarga = std::max(FR.palabraMasLarga, FLargoPalabra);
        FLargoPalabra = 0;
        Comprobar(FR.palabras > FL.palabras, TFalla::Palabras);
    }

    void ComprobarEstilos() {
        FR.selectores = FCss.Selectores();
        FR.estilos = qint64(FR.selectores) * FR.elementos;
        Comprobar(FR.estilos > FL.estilos, TFalla::Estilos);
        Medida(FCss.Medida());
        ComprobarFormatos();
    }

    void Medida(qsizetype pixeles) {
        FR.medidaMayor = std::max(FR.medidaMayor, pixeles);
        Comprobar(pixeles > FL.medidaTablas, TFalla::Medidas);
    }

    /// What a start tag adds to the formats the engine compares with each other: a font
    /// family of its own, an id or a name.
    void Formatos(const TPieza& p, int id) {
        if (const TAtributo* cara = p.Atributo(u"face"))
            FFamilias.insert(cara->valor.trimmed().toString());
        if (const TAtributo* estilo = p.Atributo(u"style"))
            for (const QString& f : FamiliasEstilo(estilo->valor))
                FFamilias.insert(f);
        if (p.Atributo(u"id") || (id == nA && p.Atributo(u"name")))
            ++FR.anclas;
        ComprobarFormatos();
    }

    void ComprobarFormatos() {
        FR.familias = FFamilias.size() + FCss.Familias();
        FR.formatosParecidos = (FR.familias + 1) * (FR.anclas + 1);
        Comprobar(FR.formatosParecidos > FL.formatosParecidos, TFalla::Formatos);
    }

    /// The lengths of a start tag: its style, and a table's padding, spacing and border.
    void Medidas(const TPieza& p, int id) {
        if (const TAtributo* estilo = p.Atributo(u"style"))
            Medida(MedidaEstilo(estilo->valor));
        if (id != nTable)
            return;
        for (const char16_t* nombre : {u"cellpadding", u"cellspacing", u"border"})
            if (const TAtributo* a = p.Atributo(nombre))
                Medida(NumeroAtributo(a->valor, std::numeric_limits<int>::max()));
    }

    void Texto(QStringView t) {
        const TArbol::TNodo* n = FArbol.Actual();
        if (n && n->estilo) {
            FCss.Leer(t);
            ComprobarEstilos();
            return;
        }
        if (n && n->invisible)
            return;
        const bool pre = n && n->pre;
        for (qsizetype i = 0; i < t.size() && Sigue(); ++i) {
            uint c = t[i].unicode();
            if (c == u'&') {
                qsizetype largo = 0;
                const uint r = Referencia(t, i, largo);
                if (largo > 0 && (r == 0x2029 || r == u'\n')) {
                    c = r;
                    FPesoParrafo += largo - 1;
                    i += largo - 1;
                }
            }
            ++FPesoParrafo;
            const bool salto =
                c == u'\n' || (c == u'\r' && (i + 1 >= t.size() || t[i + 1] != u'\n'));
            if (c == 0x2029 || (pre && salto)) {
                CortarPalabra();
                Parrafo();
                continue;
            }
            if (salto) {
                // A line break of the markup: a paragraph only where a style sheet keeps them.
                ++FSaltosFuera;
                FDiagramadoSaltosFuera += PesoEnTablas(FArbol.Tablas());
            }
            // Preformatted lines are not broken into lines.
            if (pre || EsCorte(c))
                CortarPalabra();
            else
                ++FLargoPalabra;
        }
    }

    void Apertura(const TPieza& p) {
        if (!Comprobar(++FR.elementos > FL.elementos, TFalla::Elementos))
            return;
        ComprobarEstilos();
        const int id = FNombres.Id(p.nombre);
        Medidas(p, id);
        Formatos(p, id);
        const TArbol::TNodo* contexto = FArbol.Actual();
        const bool visible = !contexto || !contexto->invisible;
        if (visible && id == nImg) {
            FR.imagenesEnParrafo += FPesoParrafo;
            Comprobar(FR.imagenesEnParrafo > FL.imagenesEnParrafo, TFalla::Imagenes);
        }
        FPesoParrafo += kPesoEtiqueta;
        if (visible && (EsBloque(id) || id == nBr)) {
            // A new paragraph or line: the word before it ends there.
            CortarPalabra();
            if (id == nTd || id == nTh)
                FPesoParrafo = 0; // a cell is a paragraph of its table's grid
            else if (id != nBr)
                Parrafo();
        }
        if (!Sigue() || p.nombre.isEmpty() || p.cerrada || EsVacio(id))
            return;
        FPiezaActual = &p;
        FArbol.Abrir(id, p.inicio);
        FPiezaActual = nullptr;
        if (!Sigue())
            return;
        FR.profundidad = std::max(FR.profundidad, FArbol.Profundidad());
        FR.tablas = std::max(FR.tablas, FArbol.Tablas());
        if (!Comprobar(FArbol.Tablas() > FL.tablas, TFalla::Tablas) ||
            !Comprobar(FArbol.Profundidad() > FL.profundidad, TFalla::Profundidad))
            return;
        if (id == nLi) {
            const int lista = std::max(FArbol.Tope(nUl), FArbol.Tope(nOl));
            if (lista >= 0) {
                const qsizetype items = ++FArbol.Nodo(lista).items;
                FR.elementosLista = std::max(FR.elementosLista, items);
                Comprobar(items > FL.elementosLista, TFalla::Lista);
            }
        } else if ((id == nTd || id == nTh) && !FRejillas.empty()) {
            Celda(p);
        }
    }

    void AlAbrir(TArbol::TNodo& n) {
        if (n.id == nTable) {
            n.marca = int(FRejillas.size());
            FRejillas.emplace_back();
            Comprobar(++FR.tablasTotales > FL.tablasTotales, TFalla::TablasTotales);
        } else if (n.id == nTr && !FRejillas.empty()) {
            TRejilla& r = FRejillas.back();
            const qsizetype antes = r.Area();
            r.Fila();
            Crecer(r.Area() - antes);
        }
        if (n.inicio >= 0 && FPiezaActual && GuardaSaltos(*FPiezaActual))
            n.pre = true;
    }

    void AlCerrar(const TArbol::TNodo& n) {
        if (n.id != nTable || n.marca < 0 || size_t(n.marca) + 1 != FRejillas.size())
            return;
        // The grid's paragraphs stay counted, inside the tables around it.
        const qsizetype area = FRejillas.back().Area();
        const qsizetype peso = area * PesoEnTablas(int(FRejillas.size()));
        FAreaAbierta -= area;
        FDiagramadoAbierto -= peso;
        FParrafos += area;
        FCeldas += area;
        FDiagramado += peso;
        FRejillas.pop_back();
    }

    /// The grid of the table open last grew by `celdas` cells.
    void Crecer(qsizetype celdas) {
        FAreaAbierta += celdas;
        FDiagramadoAbierto += celdas * PesoEnTablas(int(FRejillas.size()));
        ComprobarParrafos();
    }

    /// A cell of the table open last. Each cell costs at most the columns it spans, and the scan
    /// stops as soon as the grid passes the limit, so a wide span is never paid for long.
    void Celda(const TPieza& p) {
        TRejilla& r = FRejillas.back();
        const TAtributo* columnas = p.Atributo(u"colspan");
        const TAtributo* filas = p.Atributo(u"rowspan");
        const qsizetype antes = r.Area();
        r.Celda(columnas ? NumeroAtributo(columnas->valor, kColumnasCeldaMax) : 1,
                filas ? NumeroAtributo(filas->valor, kFilasCeldaMax) : 1);
        Crecer(r.Area() - antes);
    }

    QStringView FHtml;
    const TLimitesHTML& FL;
    TRevisionHTML& FR;
    TNombres FNombres;
    TArbol FArbol;
    TContadorCss FCss;
    std::vector<TRejilla> FRejillas; ///< the grids of the open tables, outer first
    QSet<QString> FFamilias;         ///< of the tags' own fonts and styles
    const TPieza* FPiezaActual = nullptr;
    qsizetype FParrafos = 0;    ///< paragraphs outside open grids
    qsizetype FAreaAbierta = 0; ///< cells of the open grids
    qsizetype FCeldas = 0;      ///< cells of the closed grids
    qsizetype FDiagramado = 0;
    qsizetype FDiagramadoAbierto = 0;
    qsizetype FSaltosFuera = 0; ///< line breaks outside preformatted text
    qsizetype FDiagramadoSaltosFuera = 0;
    qsizetype FLargoPalabra = 0;
    qint64 FPesoParrafo = 0; ///< characters and tags of the paragraph so far
};

QString Numero(qsizetype n) {
    return QLocale(QLocale::Spanish, QLocale::Mexico).toString(qlonglong(n));
}

} // namespace

TRevisionHTML RevisarHTML(QStringView html, const TLimitesHTML& limites) {
    TRevisionHTML r;
    r.caracteres = html.size();
    if (r.caracteres > limites.caracteres) {
        r.falla = TRevisionHTML::TFalla::Caracteres;
        return r;
    }
    TRevisor(html, limites, r).Ejecutar();
    return r;
}

QString MotivoRechazoHTML(const TRevisionHTML& revision, const QString& que,
                          const TLimitesHTML& limites) {
    switch (revision.falla) {
    case TRevisionHTML::TFalla::Ninguna:
        return {};
    case TRevisionHTML::TFalla::Caracteres:
        return QStringLiteral("%1 es demasiado grande para el editor: tiene %2 caracteres y el "
                              "editor admite hasta %3.")
            .arg(que, Numero(revision.caracteres), Numero(limites.caracteres));
    case TRevisionHTML::TFalla::Elementos:
        return QStringLiteral("%1 tiene más de %2 elementos HTML, más de los que el editor admite.")
            .arg(que, Numero(limites.elementos));
    case TRevisionHTML::TFalla::Profundidad:
        return QStringLiteral("%1 tiene elementos HTML anidados en más de %2 niveles, más de los "
                              "que el editor admite.")
            .arg(que, Numero(limites.profundidad));
    case TRevisionHTML::TFalla::Tablas:
        return QStringLiteral("%1 tiene tablas anidadas en más de %2 niveles, más de los que el "
                              "editor admite.")
            .arg(que, Numero(limites.tablas));
    case TRevisionHTML::TFalla::Parrafos:
        return QStringLiteral("%1 tiene más de %2 párrafos (contando cada celda de sus tablas), "
                              "más de los que el editor admite.")
            .arg(que, Numero(limites.parrafos));
    case TRevisionHTML::TFalla::Celdas:
        return QStringLiteral("%1 tiene tablas de más de %2 celdas en total (filas por columnas "
                              "de cada tabla), más de las que el editor admite.")
            .arg(que, Numero(limites.celdas));
    case TRevisionHTML::TFalla::Lista:
        return QStringLiteral("%1 tiene una lista de más de %2 elementos, más de los que el editor "
                              "admite.")
            .arg(que, Numero(limites.elementosLista));
    case TRevisionHTML::TFalla::TablasAnidadas:
        return QStringLiteral("%1 tiene demasiado contenido dentro de tablas anidadas, más del que "
                              "el editor puede mostrar.")
            .arg(que);
    case TRevisionHTML::TFalla::Imagenes:
        return QStringLiteral("%1 tiene demasiadas imágenes en un mismo párrafo, más de las que el "
                              "editor puede mostrar.")
            .arg(que);
    case TRevisionHTML::TFalla::Palabras:
        return QStringLiteral("%1 tiene palabras demasiado largas (la más larga, de %2 caracteres "
                              "sin espacios), más de lo que el editor puede mostrar.")
            .arg(que, Numero(revision.palabraMasLarga));
    case TRevisionHTML::TFalla::Medidas:
        return QStringLiteral("%1 tiene márgenes, rellenos o bordes de %2 píxeles, más de los %3 "
                              "que el editor admite.")
            .arg(que, Numero(revision.medidaMayor), Numero(limites.medidaTablas));
    case TRevisionHTML::TFalla::TablasTotales:
        return QStringLiteral("%1 tiene más de %2 tablas, más de las que el editor admite.")
            .arg(que, Numero(limites.tablasTotales));
    case TRevisionHTML::TFalla::Formatos:
        return QStringLiteral("%1 tiene %2 tipos de letra distintos y %3 elementos con nombre o "
                              "id, más de lo que el editor admite.")
            .arg(que, Numero(revision.familias), Numero(revision.anclas));
    case TRevisionHTML::TFalla::Estilos:
        return QStringLiteral("%1 tiene hojas de estilo de %2 selectores para %3 elementos, más de "
                              "lo que el editor admite.")
            .arg(que, Numero(revision.selectores), Numero(revision.elementos));
    }
    return {};
}

void ComprobarHTML(QStringView html, const QString& que, const QString& consecuencia) {
    const TRevisionHTML r = RevisarHTML(html);
    if (!r.Aceptable()) {
        QString m = MotivoRechazoHTML(r, que);
        if (!consecuencia.isEmpty())
            m += ' ' + consecuencia;
        throw EHTMLExcesivo(m);
    }
}

QString QuitarOcultos(const QString& html) {
    // One pass: each hidden start tag is kept with the end of its element, found by its own
    // end tag (the nearest later end tag of that name with as many of that name opened as
    // closed between them) or else where the engine closes it by implication.
    struct TOculto {
        qsizetype inicio = 0;
        qsizetype fin = 0;           ///< after its start tag
        qsizetype finPropio = -1;    ///< after its own end tag
        qsizetype finImplicito = -1; ///< where the engine closes it
        bool vacio = false;
    };
    const QStringView vista(html);
    std::vector<TOculto> ocultos;
    // Per name, the open start tags (the index of a hidden one, -1 for the others).
    std::vector<std::vector<int>> abiertas;
    TNombres nombres;
    TArbol arbol;
    arbol.alCerrar = [&ocultos](const TArbol::TNodo& n, qsizetype fin) {
        if (n.marca >= 0 && fin >= 0)
            ocultos[size_t(n.marca)].finImplicito = fin;
    };
    int marca = -1;
    arbol.alAbrir = [&marca](TArbol::TNodo& n) {
        if (n.inicio >= 0)
            n.marca = marca;
    };
    TLector lector(vista);
    TPieza p;
    while (lector.Siguiente(p)) {
        if (p.tipo == TPieza::TTipo::Texto)
            continue;
        const int id = nombres.Id(p.nombre);
        if (size_t(id) >= abiertas.size())
            abiertas.resize(size_t(id) + 1);
        if (p.tipo == TPieza::TTipo::Cierre) {
            std::vector<int>& pila = abiertas[size_t(id)];
            if (!pila.empty()) {
                if (pila.back() >= 0)
                    ocultos[size_t(pila.back())].finPropio = p.fin;
                pila.pop_back();
            }
            arbol.Cerrar(id, p.inicio, p.fin);
            continue;
        }
        const bool vacio = p.cerrada || EsVacio(id) || p.nombre.isEmpty();
        marca = -1;
        if (Oculta(p)) {
            marca = int(ocultos.size());
            TOculto o;
            o.inicio = p.inicio;
            o.fin = p.fin;
            o.vacio = vacio;
            ocultos.push_back(o);
        }
        if (!p.cerrada)
            abiertas[size_t(id)].push_back(marca);
        if (!vacio)
            arbol.Abrir(id, p.inicio);
    }
    if (ocultos.empty())
        return html;
    QString salida;
    salida.reserve(html.size());
    qsizetype copiado = 0;
    for (const TOculto& o : ocultos) {
        if (o.inicio < copiado)
            continue; // inside what went already
        salida += vista.mid(copiado, o.inicio - copiado);
        if (o.vacio)
            copiado = o.fin;
        else if (o.finPropio >= 0)
            copiado = o.finPropio;
        else if (o.finImplicito >= 0)
            copiado = o.finImplicito;
        else
            copiado = o.fin; // still open at the end of the text: its content stays
    }
    salida += vista.mid(copiado);
    return salida;
}

QString PrepararHTML(const QString& html, const QString& que, const QString& consecuencia) {
    ComprobarHTML(html, que, consecuencia);
    return QuitarOcultos(html);
}

QString QuitarFondosDeTablas(const QString& html, QStringList& fondos) {
    // The tables are those the engine makes: none inside what it does not show, none of a
    // self-closed or empty table tag, one for a cell or row outside any table.
    fondos.clear();
    struct TTabla {
        QString fondo;
        bool conCeldas = false;
    };
    std::vector<TTabla> tablas;
    std::vector<int> abiertas; ///< the tables open, as indices into `tablas`
    const QStringView vista(html);
    QString salida;
    qsizetype copiado = 0;
    TNombres nombres;
    TArbol arbol;
    const TPieza* actual = nullptr;
    arbol.alAbrir = [&](TArbol::TNodo& n) {
        if (n.id == nTable) {
            n.marca = int(tablas.size());
            TTabla t;
            if (n.inicio >= 0 && actual && !n.invisible)
                if (const TAtributo* a = actual->Atributo(u"background"))
                    t.fondo = a->valor.toString();
            tablas.push_back(t);
            abiertas.push_back(n.invisible ? -1 : n.marca);
        } else if ((n.id == nTd || n.id == nTh) && !abiertas.empty() && abiertas.back() >= 0) {
            tablas[size_t(abiertas.back())].conCeldas = true;
        }
    };
    arbol.alCerrar = [&](const TArbol::TNodo& n, qsizetype) {
        if (n.id == nTable && !abiertas.empty())
            abiertas.pop_back();
    };
    TLector lector(vista);
    TPieza p;
    while (lector.Siguiente(p)) {
        if (p.tipo == TPieza::TTipo::Texto)
            continue;
        const int id = nombres.Id(p.nombre);
        if (p.tipo == TPieza::TTipo::Cierre) {
            arbol.Cerrar(id, p.inicio, p.fin);
            continue;
        }
        if (id == nTable) {
            // The attribute goes from every table tag, whether the engine makes a table of it
            // or not, so that no cell gets it.
            if (const TAtributo* a = p.Atributo(u"background")) {
                const qsizetype desde =
                    a->inicio > 0 && vista[a->inicio - 1].isSpace() ? a->inicio - 1 : a->inicio;
                salida += vista.mid(copiado, desde - copiado);
                copiado = a->fin;
            }
        }
        if (p.nombre.isEmpty() || p.cerrada || EsVacio(id))
            continue;
        actual = &p;
        arbol.Abrir(id, p.inicio);
        actual = nullptr;
    }
    arbol.Terminar();
    for (const TTabla& t : tablas)
        if (t.conCeldas)
            fondos << t.fondo;
    if (copiado == 0)
        return html;
    salida += vista.mid(copiado);
    return salida;
}

/*
 * Reads markup as a text engine would: element names become small ids, the text is split into text
 * runs, start tags and end tags, and open elements are kept on a stack. A caller calls
 * TLector::Siguiente in a loop, turns each tag name into an id with TNombres::Id, and passes it to
 * TArbol::Abrir or Cerrar, then calls Terminar at the end. TArbol keeps, for each id, the stack
 * indices where that element is open, so Tope finds the nearest one at once. The alAbrir and
 * alCerrar callbacks run on every push and pop, including elements the engine implies.
 */
#include "editor/uLectorHTML.h"

#include <algorithm>
#include <array>

namespace lectorhtml {

namespace {

// The order must match TNombre: the constructor gives the name at index i the id i, so "p" is 0
// and "a" is 35.
constexpr std::array<std::u16string_view, nConocidos> kNombres = {
    u"p",       u"li", u"td", u"th",  u"tr",   u"table",  u"thead", u"tbody",      u"tfoot",
    u"caption", u"dd", u"dt", u"dl",  u"body", u"head",   u"ul",    u"ol",         u"pre",
    u"div",     u"h1", u"h2", u"h3",  u"h4",   u"h5",     u"h6",    u"blockquote", u"center",
    u"qt",      u"hr", u"br", u"img", u"meta", u"script", u"style", u"title",      u"a"};

} // namespace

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

bool EsVacio(int id) {
    return id == nBr || id == nHr || id == nImg || id == nMeta;
}

bool EsInvisible(int id) {
    return id == nHead || id == nScript || id == nStyle || id == nTitle || id == nMeta;
}

TNombres::TNombres() {
    for (int i = 0; i < nConocidos; ++i)
        FIds.emplace(std::u16string(kNombres[size_t(i)]), i);
}

// ASCII names are lower-cased by hand into a buffer reused across calls. The transparent hash lets
// find take a view of that buffer. A name not yet seen gets the next free id (the map's size), so
// the first unknown name, say "span", gets 36, and later calls with "SPAN" return 36 too.
int TNombres::Id(QStringView nombre) {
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
    // The loop stopped partway through, so the buffer is replaced whole with Qt's lower-casing.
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

/// A name or a value: quoted, or up to a space, '<', '>', '=' or "/>".
qsizetype TLector::Palabra(qsizetype i, QStringView& contenido) const {
    // A double-quoted value ends at the next '"' with no escapes, and a single-quoted one skips a
    // '\'' that follows a backslash. An unclosed quote runs to the end of the text. The returned
    // position is just past the closing quote.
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
    // A '/' ends the word only before '>', so in "a/b" the '/' stays part of the word.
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

// Parsing stops at '>' or '/', or when Palabra reads nothing (at '=' or '<'). Palabra then returns
// the same position, so without the break the loop would never advance.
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
        // "<!--" skips past the next "-->", and any other "<!" skips past the next '>'. In both
        // cases the loop goes on to the following piece.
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
        // Anything after an end tag's name, up to '>', is skipped.
        if (i < FLargo && FHtml[i] == u'/') {
            p.tipo = TPieza::TTipo::Cierre;
            i = Palabra(i + 1, p.nombre);
            p.fin = FPos = DespuesDeMayor(i);
            return true;
        }
        p.tipo = TPieza::TTipo::Apertura;
        i = Palabra(i, p.nombre);
        // Attributes are read only when a space follows the name. After that, any '/' left before
        // the '>' marks the tag as closed in itself.
        if (i < FLargo && FHtml[i].isSpace())
            i = Atributos(i, p.atributos);
        while (i < FLargo && FHtml[i] != u'>') {
            if (FHtml[i] == u'/')
                p.cerrada = true;
            ++i;
        }
        // A tag with no '>' ends at the end of the text.
        p.fin = FPos = i < FLargo ? i + 1 : FLargo;
        return true;
    }
    return false;
}

void TArbol::Abrir(int id, qsizetype inicio) {
    if (id == nTd || id == nTh) {
        if (Tope(nTr) < 0) {
            Empujar(nTable, -1);
            Empujar(nTr, -1);
        }
    } else if (id == nTr && Tope(nTable) < 0) {
        Empujar(nTable, -1);
    }
    // Example: with body, p, b open, a new p starts with padre 2 (b). b's bloque is 1, the p, so
    // padre becomes 1, and then 0 because that node is a p. CerrarDesde(1) closes b and the old p,
    // and the new p is pushed at index 1.
    int padre = Profundidad() - 1;
    if (id == nP && padre >= 0) {
        const int b = Nodo(padre).bloque;
        if (b >= 0 && Nodo(b).id == nP)
            padre = b;
    }
    if ((id == nP || id == nLi) && padre >= 0 && Nodo(padre).id == id)
        --padre;
    CerrarDesde(padre + 1, inicio);
    // Here padre becomes the nearest allowed container. When there is none it is -1, and
    // CerrarDesde(0) closes every open element.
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

void TArbol::Cerrar(int id, qsizetype inicio, qsizetype fin) {
    const int i = Tope(id);
    if (i < 0)
        return;
    // Inner elements end where the end tag starts, and the element itself ends after the tag.
    CerrarDesde(i + 1, inicio);
    CerrarDesde(i, fin);
}

void TArbol::Empujar(int id, qsizetype inicio) {
    TNodo n;
    n.id = id;
    n.inicio = inicio;
    const int indice = Profundidad();
    const TNodo* padre = Actual();
    // Inline elements inherit the parent's bloque. The invisible, pre and style flags stay set
    // once any ancestor has them.
    n.bloque = EsBloque(id) ? indice : (padre ? padre->bloque : -1);
    n.invisible = (padre && padre->invisible) || EsInvisible(id);
    n.pre = (padre && padre->pre) || id == nPre;
    n.estilo = (padre && padre->estilo) || id == nStyle;
    FNodos.push_back(n);
    // Ids past the known names grow the table as they first appear.
    if (size_t(id) >= FPosiciones.size())
        FPosiciones.resize(size_t(id) + 1);
    FPosiciones[size_t(id)].push_back(indice);
    // The callback runs after the push, so it may change the stored node, for example its marca.
    if (alAbrir)
        alAbrir(FNodos.back());
}

void TArbol::CerrarDesde(int indice, qsizetype fin) {
    // A negative index counts as 0. The callback sees each node before it is popped.
    while (Profundidad() > std::max(indice, 0)) {
        const TNodo& n = FNodos.back();
        if (alCerrar)
            alCerrar(n, fin);
        FPosiciones[size_t(n.id)].pop_back();
        FNodos.pop_back();
    }
}

} // namespace lectorhtml

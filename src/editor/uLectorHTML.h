#pragma once
// Reading outside HTML the way Qt's text engine reads it, without widgets: element names as
// small numbers, the lexer that splits the markup into text and tags where the engine does, and
// the stack of open elements that closes them where the engine closes them. The checks of
// outside HTML (uLimitesHTML) and the passes that rewrite it (uLimpiezaHTML) share them.
#include <QString>
#include <QStringView>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lectorhtml {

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

/// The elements that start a paragraph of their own (the engine's block elements).
bool EsBloque(int id);
/// The elements that have no content: the engine closes them at once. Every other element,
/// "input" or "link" included, stays open until closed.
bool EsVacio(int id);
/// The elements whose content the engine does not show.
bool EsInvisible(int id);

struct THashVista {
    using is_transparent = void;
    size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
};

/// Names to numbers, lower-cased as the engine lower-cases them.
class TNombres {
public:
    TNombres();

    int Id(QStringView nombre);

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
    /// Calls `f` with every attribute of that name, in order: the engine applies each one, so a
    /// name written twice ("colspan=x colspan=900") takes the value of a later one.
    template <class F> void CadaAtributo(QStringView clave, F&& f) const {
        for (const TAtributo& a : atributos)
            if (a.clave.compare(clave, Qt::CaseInsensitive) == 0)
                f(a);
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
    void Abrir(int id, qsizetype inicio);

    /// An end tag: closes the nearest open element of that name and all inside it; an end tag
    /// of nothing open is ignored.
    void Cerrar(int id, qsizetype inicio, qsizetype fin);

    /// The end of the text.
    void Terminar() { CerrarDesde(0, -1); }

private:
    const std::vector<int>& Posiciones(int id) const {
        static const std::vector<int> ninguna;
        return size_t(id) < FPosiciones.size() ? FPosiciones[size_t(id)] : ninguna;
    }

    void Empujar(int id, qsizetype inicio);

    void CerrarDesde(int indice, qsizetype fin);

    std::vector<TNodo> FNodos;
    std::vector<std::vector<int>> FPosiciones;
};

} // namespace lectorhtml

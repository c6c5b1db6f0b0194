#include "editor/uLimpiezaHTML.h"

#include "editor/uLectorHTML.h"

#include <vector>

using namespace lectorhtml;

namespace {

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

} // namespace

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

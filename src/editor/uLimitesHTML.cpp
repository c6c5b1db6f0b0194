#include "editor/uLimitesHTML.h"

#include <QLocale>
#include <QRegularExpression>

#include <vector>

namespace {

/// One tag of the markup.
struct TEtiqueta {
    qsizetype inicio = 0; ///< position of '<'
    qsizetype fin = 0;    ///< position after '>'
    QString nombre;       ///< lower case
    bool cierre = false;  ///< "</name>"
    bool autocierre = false;
    QStringView atributos;
};

bool EsLetra(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EsFinDeNombre(QChar c) {
    return c.isSpace() || c == '>' || c == '/';
}

/// Position after the '>' that ends a tag begun at `desde`, honouring quoted attribute values.
qsizetype FinDeEtiqueta(QStringView html, qsizetype desde) {
    QChar comilla;
    for (qsizetype i = desde; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == '"' || c == '\'') {
            comilla = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

bool EsTextoCrudo(const QString& nombre) {
    return nombre == u"script" || nombre == u"style" || nombre == u"textarea" ||
           nombre == u"title" || nombre == u"xmp";
}

bool EsVacio(const QString& n) {
    static const QStringList vacios = {"area",  "base",  "br",       "col",   "embed",  "hr",
                                       "img",   "input", "link",     "meta",  "param",  "source",
                                       "track", "wbr",   "basefont", "frame", "isindex"};
    return vacios.contains(n);
}

/// The next tag from `pos` on; comments, declarations and the content of script and style are
/// skipped. False at the end of the text.
bool SiguienteEtiqueta(QStringView html, qsizetype& pos, TEtiqueta& e) {
    while (pos < html.size()) {
        const qsizetype lt = html.indexOf(u'<', pos);
        if (lt < 0 || lt + 1 >= html.size()) {
            pos = html.size();
            return false;
        }
        const QChar c = html[lt + 1];
        if (html.mid(lt, 4) == u"<!--") {
            const qsizetype fin = html.indexOf(u"-->", lt + 4);
            pos = fin < 0 ? html.size() : fin + 3;
            continue;
        }
        if (c == '!' || c == '?') {
            pos = FinDeEtiqueta(html, lt + 2);
            continue;
        }
        const bool cierre = c == '/';
        const qsizetype inicioNombre = lt + (cierre ? 2 : 1);
        if (inicioNombre >= html.size() || !EsLetra(html[inicioNombre])) {
            pos = lt + 1; // a lone '<' is text
            continue;
        }
        qsizetype finNombre = inicioNombre;
        while (finNombre < html.size() && !EsFinDeNombre(html[finNombre]))
            ++finNombre;
        e.inicio = lt;
        e.fin = FinDeEtiqueta(html, finNombre);
        e.nombre = html.mid(inicioNombre, finNombre - inicioNombre).toString().toLower();
        e.cierre = cierre;
        const qsizetype finAtributos =
            e.fin > finNombre && html[e.fin - 1] == '>' ? e.fin - 1 : e.fin;
        e.autocierre = !cierre && finAtributos > finNombre && html[finAtributos - 1] == '/';
        e.atributos = html.mid(finNombre, finAtributos - finNombre);
        pos = e.fin;
        if (!cierre && !e.autocierre && EsTextoCrudo(e.nombre)) {
            // Raw text: nothing inside is markup, up to its own end tag.
            const QString fin = QStringLiteral("</") + e.nombre;
            const qsizetype f = html.indexOf(fin, pos, Qt::CaseInsensitive);
            pos = f < 0 ? html.size() : FinDeEtiqueta(html, f + fin.size());
        }
        return true;
    }
    return false;
}

/// The stack of open elements, with the end tags that HTML implies.
class TPila {
public:
    int Profundidad() const { return int(FNombres.size()); }
    int Tablas() const { return FTablas; }

    void Abrir(const QString& nombre) {
        CerrarImplicitos(nombre);
        FNombres.push_back(nombre);
        if (nombre == u"table")
            ++FTablas;
    }

    /// Closes up to the nearest open element of that name; an end tag of nothing open is
    /// ignored.
    void Cerrar(const QString& nombre) {
        for (qsizetype i = qsizetype(FNombres.size()) - 1; i >= 0; --i) {
            if (FNombres[size_t(i)] == nombre) {
                CerrarHasta(i);
                return;
            }
        }
    }

private:
    void CerrarHasta(qsizetype indice) {
        while (qsizetype(FNombres.size()) > indice) {
            if (FNombres.back() == u"table")
                --FTablas;
            FNombres.pop_back();
        }
    }

    /// Closes the nearest open element named in `cerrados`, unless an element named in
    /// `limites` comes first.
    void CerrarSiAbierto(std::initializer_list<const char16_t*> cerrados,
                         std::initializer_list<const char16_t*> limites) {
        for (qsizetype i = qsizetype(FNombres.size()) - 1; i >= 0; --i) {
            const QString& n = FNombres[size_t(i)];
            for (const char16_t* c : cerrados)
                if (n == QStringView(c)) {
                    CerrarHasta(i);
                    return;
                }
            for (const char16_t* l : limites)
                if (n == QStringView(l))
                    return;
        }
    }

    void CerrarImplicitos(const QString& n) {
        static const QStringList cierranParrafo = {
            "p",       "div",     "table", "ul",    "ol",         "dl",       "h1",     "h2",
            "h3",      "h4",      "h5",    "h6",    "blockquote", "pre",      "center", "form",
            "hr",      "li",      "dd",    "dt",    "address",    "fieldset", "header", "footer",
            "section", "article", "nav",   "aside", "menu",       "figure",   "main",   "details"};
        if (cierranParrafo.contains(n))
            CerrarSiAbierto({u"p"}, {u"td", u"th", u"caption", u"table", u"button", u"html"});
        if (n == u"li")
            CerrarSiAbierto({u"li"}, {u"ul", u"ol", u"menu", u"table"});
        else if (n == u"dt" || n == u"dd")
            CerrarSiAbierto({u"dt", u"dd"}, {u"dl", u"table"});
        else if (n == u"tr")
            CerrarSiAbierto({u"tr"}, {u"table", u"tbody", u"thead", u"tfoot"});
        else if (n == u"td" || n == u"th")
            CerrarSiAbierto({u"td", u"th"}, {u"tr", u"table"});
        else if (n == u"tbody" || n == u"thead" || n == u"tfoot")
            CerrarSiAbierto({u"tbody", u"thead", u"tfoot"}, {u"table"});
        else if (n == u"option")
            CerrarSiAbierto({u"option"}, {u"select", u"datalist"});
    }

    std::vector<QString> FNombres;
    int FTablas = 0;
};

bool EstiloOculto(QStringView atributos) {
    if (!atributos.contains(u"display", Qt::CaseInsensitive))
        return false;
    static const QRegularExpression oculto(QStringLiteral("\\bstyle\\s*=\\s*(\"[^\"]*\"|'[^']*')"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ninguno(QStringLiteral("(^|[;\\s\"'])display\\s*:\\s*none\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto it = oculto.globalMatch(atributos);
    while (it.hasNext())
        if (ninguno.match(it.next().capturedView(1)).hasMatch())
            return true;
    return false;
}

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
    TPila pila;
    TEtiqueta e;
    qsizetype pos = 0;
    while (SiguienteEtiqueta(html, pos, e)) {
        if (e.cierre) {
            pila.Cerrar(e.nombre);
            continue;
        }
        if (++r.elementos > limites.elementos) {
            r.falla = TRevisionHTML::TFalla::Elementos;
            return r;
        }
        if (e.autocierre || EsVacio(e.nombre) || EsTextoCrudo(e.nombre))
            continue;
        pila.Abrir(e.nombre);
        r.profundidad = std::max(r.profundidad, pila.Profundidad());
        r.tablas = std::max(r.tablas, pila.Tablas());
        if (pila.Tablas() > limites.tablas) {
            r.falla = TRevisionHTML::TFalla::Tablas;
            return r;
        }
        if (pila.Profundidad() > limites.profundidad) {
            r.falla = TRevisionHTML::TFalla::Profundidad;
            return r;
        }
    }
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
    const QStringView vista(html);
    QString salida;
    qsizetype copiado = 0;
    qsizetype pos = 0;
    TEtiqueta e;
    while (SiguienteEtiqueta(vista, pos, e)) {
        if (e.cierre || !EstiloOculto(e.atributos))
            continue;
        if (salida.isEmpty())
            salida.reserve(html.size());
        salida += vista.mid(copiado, e.inicio - copiado);
        copiado = e.fin;
        if (e.autocierre || EsVacio(e.nombre))
            continue;
        // Everything up to the end tag that matches it goes too.
        int abiertos = 1;
        TEtiqueta d;
        while (abiertos > 0 && SiguienteEtiqueta(vista, pos, d)) {
            if (d.nombre != e.nombre)
                continue;
            if (d.cierre)
                --abiertos;
            else if (!d.autocierre)
                ++abiertos;
        }
        if (abiertos > 0) {
            // No end tag of its own (closed by implication): its content stays, only the
            // start tag goes.
            pos = e.fin;
            continue;
        }
        copiado = d.fin;
        pos = copiado;
    }
    if (copiado == 0)
        return html;
    salida += vista.mid(copiado);
    return salida;
}

QString PrepararHTML(const QString& html, const QString& que, const QString& consecuencia) {
    ComprobarHTML(html, que, consecuencia);
    return QuitarOcultos(html);
}

QString QuitarFondosDeTablas(const QString& html, QStringList& fondos) {
    fondos.clear();
    static const QRegularExpression fondo(
        QStringLiteral("\\sbackground\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringView vista(html);
    QString salida;
    qsizetype copiado = 0;
    qsizetype pos = 0;
    TEtiqueta e;
    bool alguno = false;
    while (SiguienteEtiqueta(vista, pos, e)) {
        if (e.cierre || e.nombre != u"table")
            continue;
        const QRegularExpressionMatch m = fondo.match(e.atributos);
        if (!m.hasMatch()) {
            fondos << QString();
            continue;
        }
        if (m.capturedStart(2) >= 0)
            fondos << m.captured(2);
        else if (m.capturedStart(3) >= 0)
            fondos << m.captured(3);
        else
            fondos << m.captured(4);
        alguno = true;
        const qsizetype inicioAtributos = e.atributos.data() - vista.data();
        const qsizetype a = inicioAtributos + m.capturedStart(0);
        salida += vista.mid(copiado, a - copiado);
        copiado = inicioAtributos + m.capturedEnd(0);
    }
    if (!alguno)
        return html;
    salida += vista.mid(copiado);
    return salida;
}

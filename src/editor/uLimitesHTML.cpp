#include "editor/uLimitesHTML.h"

#include "editor/uEstilosHTML.h"
#include "editor/uLectorHTML.h"
#include "editor/uLimpiezaHTML.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace estiloshtml;
using namespace lectorhtml;

// ---- what the checks read of attributes and text ------------------------------------------------

/// True when the start tag's style keeps line breaks ("white-space: pre", "pre-wrap",
/// "pre-line").
bool GuardaSaltos(const TPieza& p) {
    bool guarda = false;
    p.CadaAtributo(u"style", [&](const TAtributo& a) {
        const qsizetype w = a.valor.indexOf(u"white-space", 0, Qt::CaseInsensitive);
        guarda = guarda || (w >= 0 && a.valor.indexOf(u"pre", w, Qt::CaseInsensitive) >= 0);
    });
    return guarda;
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
        p.CadaAtributo(u"face",
                       [&](const TAtributo& a) { FFamilias.insert(a.valor.trimmed().toString()); });
        p.CadaAtributo(u"style", [&](const TAtributo& a) {
            for (const QString& f : FamiliasEstilo(a.valor))
                FFamilias.insert(f);
        });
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
        p.CadaAtributo(u"style", [&](const TAtributo& a) { Medida(MedidaEstilo(a.valor)); });
        if (id != nTable)
            return;
        for (const char16_t* nombre : {u"cellpadding", u"cellspacing", u"border"})
            p.CadaAtributo(nombre, [&](const TAtributo& a) {
                Medida(NumeroAtributo(a.valor, std::numeric_limits<int>::max()));
            });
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
        // The engine makes a cell or a row of one written as closed in itself: it opens and
        // closes at once, spans and all.
        const bool rejillaCerrada = p.cerrada && (id == nTd || id == nTh || id == nTr);
        if (!Sigue() || p.nombre.isEmpty() || (p.cerrada && !rejillaCerrada) || EsVacio(id))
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
        if (rejillaCerrada && Sigue())
            FArbol.Cerrar(id, p.fin, p.fin);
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
        // The largest of the spans written, when one is written twice.
        qsizetype columnas = 1, filas = 1;
        p.CadaAtributo(u"colspan", [&](const TAtributo& a) {
            columnas = std::max(columnas, NumeroAtributo(a.valor, kColumnasCeldaMax));
        });
        p.CadaAtributo(u"rowspan", [&](const TAtributo& a) {
            filas = std::max(filas, NumeroAtributo(a.valor, kFilasCeldaMax));
        });
        const qsizetype antes = r.Area();
        r.Celda(columnas, filas);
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

QString PrepararHTML(const QString& html, const QString& que, const QString& consecuencia) {
    ComprobarHTML(html, que, consecuencia);
    return QuitarOcultos(html);
}

// Painting the banded grid's rows and cells.
#include "uGridBandas.h"

#include "grid/uGridTexto.h"
#include "uGridCajaGrupos.h"
#include "uGridEncabezado.h"
#include "uGridPanelBusqueda.h"
#include "uGridPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace gridpintura;

// ---------------------------------------------------------------- painting

QRect TGridBandas::RectCelda(int posicion, int columna) const {
    // x is found by summing column widths from XContenido. y is relative to the first visible row:
    // with scroll value 10 and row height 20, position 12 gives y = 40. A column that is not
    // visible gives an empty rectangle.
    const QVector<int> vis = FModelo.ColumnasVisibles();
    int x = XContenido();
    for (int c : vis) {
        const int w = FModelo.Columnas()[c].ancho;
        if (c == columna)
            return QRect(x, (posicion - verticalScrollBar()->value()) * FAltoFila, w, FAltoFila);
        x += w;
    }
    return {};
}

int TGridBandas::PosicionEn(const QPoint& p) const {
    if (p.y() < 0)
        return -1;
    // The row is the scroll value plus whole row heights: with value 10, height 20 and y 45, it is
    // row 12. Points above the top or below the last row give -1.
    const int v = verticalScrollBar()->value() + p.y() / FAltoFila;
    return v < const_cast<TGridModelo&>(FModelo).FilasVista() ? v : -1;
}

void TGridBandas::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect area = e->rect();
    p.fillRect(area, Qt::white);
    const int n = FModelo.FilasVista();
    QVector<int> vis, xs;
    // Rangos fills the visible columns and their x edges. xs holds one more entry than vis, since
    // cell i spans xs[i] to xs[i+1].
    FEncabezado->Rangos(vis, xs);
    // With no rows, a message is drawn but painting continues, so the indicator column still
    // appears.
    if (n == 0) {
        p.setPen(QColor(140, 140, 140));
        p.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("No hay datos para mostrar"));
    }
    const int primera = verticalScrollBar()->value();
    // One extra row is included for a partly visible bottom row: height 100 with rows of 20 gives
    // primera + 6. Rows outside the damaged rectangle are skipped.
    const int ultima = std::min(n - 1, primera + viewport()->height() / FAltoFila + 1);
    for (int v = primera; v <= ultima; ++v) {
        const int y = (v - primera) * FAltoFila;
        if (y > area.bottom() || y + FAltoFila < area.top())
            continue;
        PintarFila(p, v, y, vis, xs);
    }
    // The row indicator column stays in place while the rows scroll sideways.
    const int altoFilas = std::max(0, ultima - primera + 1) * FAltoFila;
    // The indicator is painted after the rows so it covers cells scrolled underneath it.
    p.fillRect(QRect(0, 0, FAnchoIndicador, viewport()->height()), kFondoIndicador);
    p.setPen(kLineaEncabezado);
    p.drawLine(FAnchoIndicador - 1, 0, FAnchoIndicador - 1, viewport()->height());
    for (int v = primera; v <= ultima; ++v) {
        const int y = (v - primera) * FAltoFila;
        p.setPen(kLineaEncabezado);
        p.drawLine(0, y + FAltoFila - 1, FAnchoIndicador - 1, y + FAltoFila - 1);
        if (v == FActual) {
            const int cy = y + FAltoFila / 2, cx = FAnchoIndicador / 2;
            QPolygon t;
            // A small right-pointing triangle marks the current row.
            t << QPoint(cx - 2, cy - 4) << QPoint(cx + 3, cy) << QPoint(cx - 2, cy + 4);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(50, 50, 50));
            p.drawPolygon(t);
        }
    }
    (void)altoFilas;
}

void TGridBandas::PintarFila(QPainter& p, int v, int y, const QVector<int>& vis,
                             const QVector<int>& xs) {
    const int ancho = viewport()->width();
    if (FModelo.EsGrupo(v)) {
        const TGridGrupo& g = FModelo.Grupo(v);
        const int x = XContenido() - SangriaGrupos() + g.nivel * FSangria;
        // The group band starts at its own indent. The strip of outer indents to its left is
        // filled separately so nested levels read as steps.
        p.fillRect(QRect(x, y, ancho - x, FAltoFila), kFondoGrupo);
        p.fillRect(QRect(XContenido() - SangriaGrupos(), y, g.nivel * FSangria, FAltoFila),
                   kFondoGrupo);
        p.setPen(kLinea);
        p.drawLine(x, y + FAltoFila - 1, ancho, y + FAltoFila - 1);
        // expand/collapse box
        const int lado = 9;
        // A 9-pixel box centred in the indent cell always has a minus bar. A vertical bar is added
        // when the group is collapsed, turning it into a plus.
        const QRect caja(x + (FSangria - lado) / 2, y + (FAltoFila - lado) / 2, lado, lado);
        p.setPen(QColor(120, 120, 120));
        p.setBrush(Qt::white);
        p.drawRect(caja);
        p.drawLine(caja.left() + 2, caja.center().y(), caja.right() - 2, caja.center().y());
        if (!g.expandido)
            p.drawLine(caja.center().x(), caja.top() + 2, caja.center().x(), caja.bottom() - 2);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(40, 40, 40));
        const QRect rt(x + FSangria + 2, y, ancho - x - FSangria - 4, FAltoFila);
        p.drawText(rt, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(FModelo.TextoGrupo(v), Qt::ElideRight, rt.width()));
        p.setFont(font());
        // The dotted frame on the current group row is drawn only while the grid has focus.
        if (v == FActual && hasFocus()) {
            p.setPen(QPen(QColor(0, 0, 0, 110), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(x, y, ancho - x - 1, FAltoFila - 1));
        }
        return;
    }
    const int fila = FModelo.FilaFuente(v);
    const bool sel = FModelo.Seleccionada(fila);
    // Data rows also fill the group indent strip, so they sit under their innermost group.
    if (SangriaGrupos() > 0)
        p.fillRect(QRect(XContenido() - SangriaGrupos(), y, SangriaGrupos(), FAltoFila),
                   kFondoGrupo);
    for (int i = 0; i < vis.size(); ++i) {
        const QRect r(xs[i], y, xs[i + 1] - xs[i], FAltoFila);
        // Cells entirely under the indicator column or past the right edge are not drawn.
        if (r.right() < FAnchoIndicador || r.left() > ancho)
            continue;
        PintarCelda(p, r, fila, vis[i], sel, v == FActual && vis[i] == FColumnaActual);
    }
    // The bottom grid line is extended across the empty space right of the last column.
    if (xs.last() < ancho) {
        p.setPen(kLinea);
        p.drawLine(xs.last(), y + FAltoFila - 1, ancho, y + FAltoFila - 1);
    }
}

void TGridBandas::PintarCelda(QPainter& p, const QRect& r, int fila, int columna, bool sel,
                              bool actual) {
    const TGridColumna& col = FModelo.Columnas()[columna];
    const bool foco = hasFocus();
    QColor fondo = sel ? (foco ? kSeleccion : kSeleccionInactiva) : QColor(Qt::white);
    QColor texto = sel && foco ? QColor(Qt::white) : QColor(20, 20, 20);
    // The FPintar callback may change the text and background colours before anything is drawn.
    if (FPintar)
        FPintar(fila, columna, sel, texto, fondo);
    p.fillRect(r, fondo);
    p.setPen(kLinea);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    const QRect rt = r.adjusted(kMargenTexto, 0, -kMargenTexto - 1, -1);
    const TGridFuente* fuente = FModelo.Fuente();
    switch (col.tipo) {
    case TGridTipo::Booleano: {
        const bool marcada = !fuente->EsNulo(fila, col.campo) && fuente->Numero(fila, col.campo);
        PintarCasilla(p, r.adjusted(0, 0, -1, -1), marcada);
        break;
    }
    case TGridTipo::Calificacion: {
        // Ratings are clamped to 0..5 and null counts as 0, so a value of 7 fills all five stars.
        const int valor = fuente->EsNulo(fila, col.campo)
                              ? 0
                              : int(std::clamp<int64_t>(fuente->Numero(fila, col.campo), 0, 5));
        // With a row height of 20 the radius is min(7, 14/2 + 0.5) = 7, and stars are spaced 2*7+2
        // = 16 pixels apart.
        const qreal radio = std::min(7.0, (FAltoFila - 6) / 2.0 + 0.5);
        p.save();
        p.setClipRect(r.adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 5; ++k)
            PintarEstrella(p,
                           QPointF(r.left() + 4 + radio + k * (2 * radio + 2),
                                   r.top() + (FAltoFila - 1) / 2.0),
                           radio, k < valor, fondo);
        p.restore();
        break;
    }
    default: {
        const QString t = UnaLinea(FModelo.TextoCelda(fila, columna));
        if (t.isEmpty())
            break;
        const QFontMetrics fm(font());
        const Qt::Alignment al =
            Qt::AlignVCenter | (col.tipo == TGridTipo::Entero ? Qt::AlignRight : Qt::AlignLeft);
        // Highlight the text the find panel or the incremental search matched.
        int ini = -1, largo = 0;
        // The current cell highlights the incremental text, folded on each call. Other cells use
        // the find panel's cached folded text.
        if (actual && !FIncremental.isEmpty())
            GridBuscarPlegado(t, GridPlegar(FIncremental), true, ini, largo);
        else if (!FBusquedaPlegada.empty())
            GridBuscarPlegado(t, FBusquedaPlegada, false, ini, largo);
        const QString mostrado = fm.elidedText(t, Qt::ElideRight, rt.width());
        // A highlight is drawn only if the match starts inside the elided text. Its x positions
        // are measured on the full text and cut at the right edge of the text area.
        if (ini >= 0 && ini < mostrado.size()) {
            const int xt =
                al & Qt::AlignRight ? rt.right() - fm.horizontalAdvance(mostrado) : rt.left();
            const int x1 = xt + fm.horizontalAdvance(t.left(ini));
            const int x2 = xt + fm.horizontalAdvance(t.left(ini + largo));
            p.fillRect(QRect(x1, r.top() + 2, std::min(x2, rt.right()) - x1, r.height() - 5),
                       kResalte);
            // Over the highlight, a selected cell in a focused grid switches from white text to
            // dark text so it stays readable.
            if (sel && foco)
                texto = QColor(20, 20, 20);
        }
        p.setPen(texto);
        p.drawText(rt, al, mostrado);
    }
    }
    // The current cell's dotted frame is white on a selected row and dark otherwise, and appears
    // only with focus.
    if (actual && foco) {
        p.setPen(QPen(sel ? QColor(255, 255, 255, 170) : QColor(0, 0, 0, 110), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

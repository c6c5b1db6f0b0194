/*
 * Paints the grid's header and turns mouse input on it into host calls: a band row, a caption row
 * and, when the host shows it, a filter row whose editors live in the child FZonaFiltros. Rangos
 * lays the visible columns end to end from the host's content origin, and painting, drop places,
 * resizing and editor placement all take their x positions from it. FRedimensionando tracks an
 * edge being dragged, FPresionada and FArrastrando a pressed or dragged caption, and FDestino the
 * drop marker. A press sets them, moves update them, and the release acts and clears them; a
 * caption dragged over the group box also moves that box's marker.
 */
#include "uGridEncabezado.h"

#include "uGridCajaGrupos.h"
#include "uGridPintura.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

using namespace gridpintura;

TGridEncabezado::TGridEncabezado(IGridAnfitrion* g) : QWidget(g->Control()), G(g) {
    setMouseTracking(true);
    // The one-pixel gaps between the filter boxes show this colour as grid lines.
    FZonaFiltros = new QWidget(this);
    FZonaFiltros->setAutoFillBackground(true);
    QPalette pal = FZonaFiltros->palette();
    pal.setColor(QPalette::Window, kLineaEncabezado);
    FZonaFiltros->setPalette(pal);
    FZonaFiltros->hide();
}

int TGridEncabezado::AltoTotal() const {
    return G->AltoBanda() + G->AltoColumna() + (G->FilaFiltroVisible() ? G->AltoFiltro() : 0);
}

// xs holds one more entry than visibles: column i spans xs[i] to xs[i + 1]. With XContenido 40 and
// widths 100 and 80, xs is {40, 140, 220}.
void TGridEncabezado::Rangos(QVector<int>& visibles, QVector<int>& xs) const {
    visibles = G->Modelo().ColumnasVisibles();
    xs.clear();
    int x = G->XContenido();
    for (int c : visibles) {
        xs.append(x);
        x += G->Modelo().Columnas()[c].ancho;
    }
    xs.append(x);
}

void TGridEncabezado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& cols = G->Modelo().Columnas();
    const auto& bandas = G->Modelo().Bandas();
    QVector<int> vis, xs;
    Rangos(vis, xs);
    const int yCol = G->AltoBanda();
    const int ind = G->AnchoIndicador();
    p.fillRect(rect(), kFondoEncabezado);
    // Clipping keeps columns scrolled under the row indicator from painting over it; it is lifted
    // again for the corner.
    p.setClipRect(QRect(ind, 0, width() - ind, height()));

    // Bands: the run of visible columns of each band.
    p.setFont(G->FuenteBandas());
    const int x0 = G->XContenido();
    if (G->SangriaGrupos() > 0)
        p.fillRect(QRect(x0 - G->SangriaGrupos(), 0, G->SangriaGrupos(), yCol + G->AltoColumna()),
                   kFondoIndicador);
    // Visible columns come grouped by band, so each band is one run of neighbours. A band with
    // every column hidden draws nothing, and a band number past the band list gets no title.
    for (int i = 0; i < vis.size();) {
        const int banda = cols[vis[i]].banda;
        int j = i;
        while (j < vis.size() && cols[vis[j]].banda == banda)
            ++j;
        const QRect r(xs[i], 0, xs[j] - xs[i], yCol);
        p.fillRect(r, G->FondoBanda(banda));
        p.setPen(kLineaEncabezado);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(QColor(40, 40, 40));
        const QString t = banda < bandas.size() ? bandas[banda].titulo : QString();
        p.drawText(r.adjusted(kMargenTexto, 0, -kMargenTexto, 0), Qt::AlignCenter,
                   QFontMetrics(p.font()).elidedText(t, Qt::ElideRight, r.width() - 8));
        i = j;
    }

    // Column headers.
    p.setFont(G->Control()->font());
    const QFontMetrics fm(G->Control()->font());
    for (int i = 0; i < vis.size(); ++i) {
        const QRect r(xs[i], yCol, xs[i + 1] - xs[i], G->AltoColumna());
        // Columns wholly outside the shown width are skipped.
        if (r.right() < ind || r.left() > width())
            continue;
        // A pressed caption is shaded until a drag begins.
        p.fillRect(r, i == FPresionada && !FArrastrando ? QColor(232, 232, 232) : Qt::white);
        p.setPen(kLineaEncabezado);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        // The right text margin widens to 18 pixels when an arrow is drawn. A sort level's arrow
        // wins, and a group's arrow shows only on a column that is not also sorted.
        int derecha = kMargenTexto;
        for (const auto& o : G->Modelo().Orden())
            if (o.columna == vis[i]) {
                PintarFlechaOrden(p, r, o.descendente);
                derecha = 18;
            }
        for (const auto& o : G->Modelo().Grupos())
            if (o.columna == vis[i] && derecha == kMargenTexto) {
                PintarFlechaOrden(p, r, o.descendente);
                derecha = 18;
            }
        p.setPen(QColor(30, 30, 30));
        const QRect rt = r.adjusted(kMargenTexto, 0, -derecha, 0);
        p.drawText(rt, Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(cols[vis[i]].titulo, Qt::ElideRight, rt.width()));
    }
    // Where a dragged column would go.
    if (FArrastrando && FDestino != -2 && FPresionada >= 0) {
        // FDestino -2 means no drop place. A column number marks that column's left edge, and -1
        // marks the right edge of the last visible column in the dragged column's band.
        int x = -1;
        if (FDestino >= 0) {
            const int k = int(vis.indexOf(FDestino));
            if (k >= 0)
                x = xs[k];
        } else {
            const int banda = cols[vis[FPresionada]].banda;
            for (int k = 0; k < vis.size(); ++k)
                if (cols[vis[k]].banda == banda)
                    x = xs[k + 1];
        }
        if (x >= 0)
            p.fillRect(QRect(x - 1, yCol, 3, G->AltoColumna()), kSeleccion);
    }
    if (G->FilaFiltroVisible())
        p.fillRect(QRect(0, yCol + G->AltoColumna(), width(), G->AltoFiltro()),
                   QColor(252, 252, 252));

    // The corner above the row indicator opens the column chooser.
    p.setClipping(false);
    const QRect esquina(0, 0, ind, yCol + G->AltoColumna());
    p.fillRect(esquina, kFondoIndicador);
    p.setPen(kLineaEncabezado);
    p.drawLine(esquina.topRight(), esquina.bottomRight());
    p.drawLine(esquina.bottomLeft(), esquina.bottomRight());
    p.setPen(QColor(110, 110, 110));
    const int cx = esquina.center().x(), cy = esquina.center().y();
    for (int k = -1; k <= 1; ++k)
        p.drawLine(cx - 4, cy + k * 3, cx + 4, cy + k * 3);
    if (G->FilaFiltroVisible()) {
        const QRect f(0, yCol + G->AltoColumna(), ind, G->AltoFiltro());
        p.fillRect(f, kFondoIndicador);
        p.setPen(kLineaEncabezado);
        p.drawLine(f.topRight(), f.bottomRight());
        // a small funnel
        QPolygon embudo;
        embudo << QPoint(f.center().x() - 5, f.center().y() - 4)
               << QPoint(f.center().x() + 5, f.center().y() - 4)
               << QPoint(f.center().x() + 1, f.center().y() + 1)
               << QPoint(f.center().x() + 1, f.center().y() + 5)
               << QPoint(f.center().x() - 1, f.center().y() + 4)
               << QPoint(f.center().x() - 1, f.center().y() + 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(130, 130, 130));
        p.drawPolygon(embudo);
    }
    p.setPen(kLineaEncabezado);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

bool TGridEncabezado::EnColumnas(const QPoint& pos) const {
    return pos.y() >= G->AltoBanda() && pos.y() < G->AltoBanda() + G->AltoColumna() &&
           pos.x() >= G->AnchoIndicador();
}

void TGridEncabezado::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // The corner opens the column menu with any button, placed just below the corner.
    if (pos.x() < G->AnchoIndicador() && pos.y() < G->AltoBanda() + G->AltoColumna()) {
        QMenu menu(this);
        G->MenuColumnas(menu, -1);
        menu.exec(mapToGlobal(QPoint(0, G->AltoBanda() + G->AltoColumna())));
        return;
    }
    if (e->button() != Qt::LeftButton || !EnColumnas(pos))
        return;
    bool borde = false;
    const int k = ColumnaEn(pos.x(), &borde);
    if (k < 0)
        return;
    // A press on a column edge starts a resize, never a click or a drag.
    if (borde) {
        FRedimensionando = k;
        return;
    }
    FPresionada = k;
    FPunto = pos;
    FArrastrando = false;
    update();
}

void TGridEncabezado::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const QVector<int> vis = G->Modelo().ColumnasVisibles();
    // During a resize the width is the pointer's x minus the column's left edge, so the edge
    // follows the pointer.
    if (FRedimensionando >= 0 && FRedimensionando < vis.size()) {
        QVector<int> v, xs;
        Rangos(v, xs);
        G->SetAnchoColumna(vis[FRedimensionando], pos.x() - xs[FRedimensionando]);
        return;
    }
    if (FPresionada >= 0 && (e->buttons() & Qt::LeftButton)) {
        if (!FArrastrando && (pos - FPunto).manhattanLength() >= QApplication::startDragDistance())
            FArrastrando = true;
        if (FArrastrando) {
            setCursor(Qt::ClosedHandCursor);
            // The group box is tested in its own coordinates through the global position, and gets
            // its marker only while it is shown and under the pointer.
            const QPoint enCaja =
                G->ParteCajaGrupos()->mapFromGlobal(e->globalPosition().toPoint());
            G->ParteCajaGrupos()->MarcarDestino(
                G->CajaGruposVisible() && G->ParteCajaGrupos()->rect().contains(enCaja)
                    ? enCaja
                    : QPoint(-1, -1));
            FDestino = DestinoEn(pos, vis);
            update();
        }
        return;
    }
    // With no press, the cursor shows a split over a column edge.
    bool borde = false;
    const bool sobre = EnColumnas(pos) && ColumnaEn(pos.x(), &borde) >= 0 && borde;
    setCursor(sobre ? Qt::SplitHCursor : Qt::ArrowCursor);
}

// The scan runs right to left, so the leftmost column of the dragged band whose midpoint lies
// right of x wins. Past the band's last midpoint the result stays -1, and outside the header it is
// -2. With band columns starting at 40, 140 and 220 and ending at 300, x 150 lands before the
// second column (midpoint 180).
int TGridEncabezado::DestinoEn(const QPoint& pos, const QVector<int>& vis) const {
    if (!rect().contains(pos) || FPresionada < 0 || FPresionada >= vis.size())
        return -2;
    const auto& cols = G->Modelo().Columnas();
    const int banda = cols[vis[FPresionada]].banda;
    QVector<int> v, xs;
    Rangos(v, xs);
    int destino = -1;
    for (int k = int(vis.size()) - 1; k >= 0; --k)
        if (cols[vis[k]].banda == banda && pos.x() < (xs[k] + xs[k + 1]) / 2)
            destino = vis[k];
    return destino;
}

void TGridEncabezado::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const QVector<int> vis = G->Modelo().ColumnasVisibles();
    // Ending a resize does nothing more, because the width was already set while moving.
    if (FRedimensionando >= 0) {
        FRedimensionando = -1;
        return;
    }
    const int k = FPresionada;
    FPresionada = -1;
    unsetCursor();
    if (k < 0 || k >= vis.size()) {
        update();
        return;
    }
    const int col = vis[k];
    if (FArrastrando) {
        FArrastrando = false;
        G->ParteCajaGrupos()->MarcarDestino(QPoint(-1, -1));
        const QPoint enCaja = G->ParteCajaGrupos()->mapFromGlobal(e->globalPosition().toPoint());
        // A drop on the shown group box groups by the column at the level under the pointer.
        // Otherwise the column moves inside its band, unless it was dropped on itself or outside
        // the header.
        if (G->CajaGruposVisible() && G->ParteCajaGrupos()->rect().contains(enCaja)) {
            G->Agrupar(col, G->ParteCajaGrupos()->NivelEn(enCaja));
        } else {
            const int destino = DestinoEn(pos, vis);
            if (destino != -2 && destino != col)
                G->MoverColumna(col, destino);
        }
        FDestino = -2;
        update();
        return;
    }
    // A click counts only when released over the same caption in the column row: Ctrl removes the
    // column's sort level, otherwise the host sorts by it with Shift passed on as the add flag.
    if (ColumnaEn(pos.x(), nullptr) == k && EnColumnas(pos)) {
        if (e->modifiers() & Qt::ControlModifier) {
            G->Modelo().QuitarOrden(col);
            G->Recalcular();
        } else
            G->OrdenarPor(col, e->modifiers() & Qt::ShiftModifier);
    }
    update();
}

void TGridEncabezado::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double-click on a column edge fits the column to its caption and the shown rows.
    const QPoint pos = e->position().toPoint();
    bool borde = false;
    const int k = EnColumnas(pos) ? ColumnaEn(pos.x(), &borde) : -1;
    if (k < 0 || !borde)
        return;
    const int col = G->Modelo().ColumnasVisibles()[k];
    const QFontMetrics fm(G->Control()->font());
    // The caption needs 26 pixels besides its text for the margins and an arrow. Then each data
    // row on screen, one past the page, is measured and group headings are skipped, so rows
    // scrolled away do not count.
    int ancho = fm.horizontalAdvance(G->Modelo().Columnas()[col].titulo) + 26;
    const int primera = G->Control()->verticalScrollBar()->value();
    const int n = G->Modelo().FilasVista();
    for (int v = primera; v < std::min(n, primera + G->FilasPorPagina() + 1); ++v) {
        const int f = G->Modelo().FilaFuente(v);
        if (f >= 0)
            ancho = std::max(ancho, fm.horizontalAdvance(G->Modelo().TextoCelda(f, col)) +
                                        2 * kMargenTexto + 2);
    }
    G->SetAnchoColumna(col, ancho);
}

void TGridEncabezado::contextMenuEvent(QContextMenuEvent* e) {
    const QPoint pos = e->pos();
    const QVector<int> vis = G->Modelo().ColumnasVisibles();
    const int k = ColumnaEn(pos.x(), nullptr);
    // The band row gives the band's column menu; the column row gives the host's header menu for
    // that column.
    if (pos.y() < G->AltoBanda() && k >= 0) {
        QMenu menu(this);
        G->MenuColumnas(menu, G->Modelo().Columnas()[vis[k]].banda);
        menu.exec(e->globalPos());
    } else if (EnColumnas(pos) && k >= 0)
        G->MenuEncabezado(vis[k], e->globalPos());
}

bool TGridEncabezado::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QVector<int> vis = G->Modelo().ColumnasVisibles();
        const int k = ColumnaEn(he->pos().x(), nullptr);
        // A band title always gets a tip; a column title gets one only when it is wider than the
        // column minus both text margins, that is, when it is cut off.
        if (k >= 0 && he->pos().y() < G->AltoBanda() + G->AltoColumna()) {
            const auto& c = G->Modelo().Columnas()[vis[k]];
            const bool banda = he->pos().y() < G->AltoBanda();
            const QString t = banda ? G->Modelo().Bandas().value(c.banda).titulo : c.titulo;
            const QFontMetrics fm(banda ? G->FuenteBandas() : G->Control()->font());
            if (fm.horizontalAdvance(t) > c.ancho - 2 * kMargenTexto || banda) {
                QToolTip::showText(he->globalPos(), t, this);
                return true;
            }
        }
        // Elsewhere any shown tip is hidden.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void TGridEncabezado::ColocarEditores() {
    if (!G->FilaFiltroVisible()) {
        FZonaFiltros->hide();
        return;
    }
    const int ind = G->AnchoIndicador();
    QVector<int> vis, xs;
    Rangos(vis, xs);
    // The zone starts at the indicator and ends at the last column or the header's right edge,
    // whichever comes first, and is never negative. Editors sit in zone coordinates one pixel
    // narrower and shorter than their cell, so the zone's colour shows between them.
    FZonaFiltros->setGeometry(ind, G->AltoBanda() + G->AltoColumna(),
                              std::clamp(xs.last() - ind, 0, std::max(0, width() - ind)),
                              G->AltoFiltro() - 1);
    // Only the editors of visible columns are placed here.
    for (int i = 0; i < vis.size(); ++i)
        if (QWidget* w = FEditores.value(vis[i]))
            w->setGeometry(xs[i] - ind, 0, xs[i + 1] - xs[i] - 1, G->AltoFiltro() - 1);
    FZonaFiltros->show();
}

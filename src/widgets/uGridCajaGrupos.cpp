/*
 * Draws and drives the group-by box. Each grouping level of the host's model is a chip, and each
 * chip sits one Escalon lower and further right than the one before. Fichas works out the chip
 * rectangles again from the font and the column titles on every call, and painting, FichaEn hits
 * and NivelEn drop levels all use it. A press remembers a chip, and a move past the drag distance
 * turns it into a drag with a drop marker. The release ungroups, regroups at another level or,
 * without a drag, inverts the level's order; the header uses MarcarDestino and NivelEn while a
 * caption is dragged over the box.
 */
#include "uGridCajaGrupos.h"

#include "uGridPintura.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace gridpintura;

// Top margin plus one chip plus one Escalon per further level, as the chips step down: with
// AltoFila 20, Escalon is 14 and three levels give 14 + 20 + 4 + 28 = 66. No groups is as tall as
// one.
int TGridCajaGrupos::Alto() const {
    const int n = int(G->Modelo().Grupos().size());
    return 14 + G->AltoFila() + 4 + std::max(0, n - 1) * Escalon();
}

QVector<QRect> TGridCajaGrupos::Fichas() const {
    QVector<QRect> r;
    const QFontMetrics fm(G->Control()->font());
    int x = 8;
    int y = 7;
    for (const auto& n : G->Modelo().Grupos()) {
        // The chip is the title plus 30 pixels, the room paintEvent leaves for the 8-pixel text
        // inset and the order arrow on the right.
        const int w = fm.horizontalAdvance(G->Modelo().Columnas()[n.columna].titulo) + 30;
        r.append(QRect(x, y, w, G->AltoFila() + 4));
        x += w + 10;
        y += Escalon();
    }
    return r;
}

// Only x counts: p goes before the first chip whose centre lies to its right, or after all of
// them.
int TGridCajaGrupos::NivelEn(const QPoint& p) const {
    const QVector<QRect> f = Fichas();
    for (int i = 0; i < f.size(); ++i)
        if (p.x() < f[i].center().x())
            return i;
    return int(f.size());
}

// (-1, -1) hides the marker; a repaint happens only on change.
void TGridCajaGrupos::MarcarDestino(const QPoint& p) {
    if (p != FDestino) {
        FDestino = p;
        update();
    }
}

void TGridCajaGrupos::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 236, 236));
    p.setPen(kLineaEncabezado);
    p.drawLine(0, height() - 1, width(), height() - 1);
    const QVector<QRect> f = Fichas();
    const auto& grupos = G->Modelo().Grupos();
    if (f.isEmpty()) {
        p.setPen(QColor(120, 120, 120));
        QFont it = font();
        it.setItalic(true);
        p.setFont(it);
        p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Arrastre aquí el encabezado de una columna para agrupar "
                                  "por esa columna"));
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < f.size(); ++i) {
        if (i > 0) {
            p.setPen(QColor(150, 150, 150));
            const QPoint a(f[i - 1].left() + 10, f[i - 1].bottom());
            p.drawLine(a, QPoint(a.x(), f[i].center().y()));
            p.drawLine(QPoint(a.x(), f[i].center().y()), QPoint(f[i].left(), f[i].center().y()));
        }
        p.setPen(QColor(170, 170, 170));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(f[i]).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(QColor(30, 30, 30));
        p.drawText(f[i].adjusted(8, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   G->Modelo().Columnas()[grupos[i].columna].titulo);
        PintarFlechaOrden(p, f[i], grupos[i].descendente);
    }
    // The marker sits just left of chip n, or past the last chip one step lower, for a new
    // innermost level.
    if (FDestino.x() >= 0) {
        const int n = NivelEn(FDestino);
        const int x = n < f.size() ? f[n].left() - 5 : (f.isEmpty() ? 6 : f.last().right() + 5);
        const int y = n < f.size() ? f[n].top() : (f.isEmpty() ? 7 : f.last().top() + Escalon());
        p.fillRect(QRect(x - 1, y, 3, G->AltoFila() + 4), kSeleccion);
    }
}

int TGridCajaGrupos::FichaEn(const QPoint& p) const {
    const QVector<QRect> f = Fichas();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].contains(p))
            return i;
    return -1;
}

void TGridCajaGrupos::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // A press off every chip leaves FPresionado at -1, so no drag starts.
    FPresionado = FichaEn(e->position().toPoint());
    FPunto = e->position().toPoint();
    FArrastrando = false;
}

void TGridCajaGrupos::mouseMoveEvent(QMouseEvent* e) {
    if (FPresionado < 0)
        return;
    if ((e->position().toPoint() - FPunto).manhattanLength() >= QApplication::startDragDistance()) {
        FArrastrando = true;
        setCursor(Qt::ClosedHandCursor);
        MarcarDestino(rect().contains(e->position().toPoint()) ? e->position().toPoint()
                                                               : QPoint(-1, -1));
    }
}

void TGridCajaGrupos::mouseReleaseEvent(QMouseEvent* e) {
    // k is checked against the current groups, as they may have changed since the press.
    const int k = FPresionado;
    FPresionado = -1;
    unsetCursor();
    MarcarDestino(QPoint(-1, -1));
    if (k < 0 || k >= G->Modelo().Grupos().size())
        return;
    const int col = G->Modelo().Grupos()[k].columna;
    const QPoint pos = e->position().toPoint();
    if (FArrastrando) {
        FArrastrando = false;
        // Dropped outside the box: no longer grouped; inside: moved to another level.
        if (!rect().contains(pos))
            G->Desagrupar(col);
        else
            G->Agrupar(col, NivelEn(pos));
        return;
    }
    // A release without a drag, on the chip it started on, inverts that level's order.
    if (FichaEn(pos) == k) {
        G->Modelo().InvertirGrupo(col);
        G->Recalcular();
    }
}

void TGridCajaGrupos::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    const int k = FichaEn(e->pos());
    if (k >= 0) {
        const int col = G->Modelo().Grupos()[k].columna;
        menu.addAction(QStringLiteral("Desagrupar"), G->Control(),
                       [this, col] { G->Desagrupar(col); });
        menu.addSeparator();
    }
    QAction* a = menu.addAction(QStringLiteral("Quitar grupos"), G->Control(),
                                [this] { G->LimpiarGrupos(); });
    // The expand and collapse entries share this state, so all three are disabled when there are
    // no groups.
    a->setEnabled(!G->Modelo().Grupos().isEmpty());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Expandir todo"), G->Control(), [this] { G->ExpandirTodo(true); })
        ->setEnabled(a->isEnabled());
    menu.addAction(QStringLiteral("Contraer todo"), G->Control(),
                   [this] { G->ExpandirTodo(false); })
        ->setEnabled(a->isEnabled());
    menu.exec(e->globalPos());
}

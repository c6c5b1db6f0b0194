#include "uGridBandas.h"

#include "common/uArchivosPrivados.h"
#include "uGridTexto.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLinea(226, 226, 226);           // grid lines between cells
const QColor kLineaEncabezado(200, 200, 200); // lines between headers
const QColor kFondoEncabezado(248, 248, 248);
const QColor kFondoIndicador(240, 240, 240);
const QColor kFondoGrupo(243, 243, 243);
const QColor kSeleccion(0, 120, 215);           // selected rows while the grid has the focus
const QColor kSeleccionInactiva(204, 228, 247); // ... and without it
const QColor kResalte(255, 214, 90);            // matched text of the find panel
const QColor kEstrella(255, 183, 0);
const QColor kEstrellaBorde(214, 140, 0);
const QColor kEstrellaVacia(196, 196, 196);
constexpr int kMargenTexto = 4;

QString UnaLinea(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return s;
}

void PintarEstrella(QPainter& p, const QPointF& centro, qreal radio, bool llena) {
    QPainterPath camino;
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? radio * 0.45 : radio;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF q(centro.x() + r * std::cos(a), centro.y() + r * std::sin(a));
        if (i == 0)
            camino.moveTo(q);
        else
            camino.lineTo(q);
    }
    camino.closeSubpath();
    p.setPen(QPen(llena ? kEstrellaBorde : kEstrellaVacia, 1));
    p.setBrush(llena ? QBrush(kEstrella) : QBrush(Qt::white));
    p.drawPath(camino);
}

void PintarCasilla(QPainter& p, const QRect& celda, bool marcada) {
    const int lado = std::min(13, celda.height() - 4);
    const QRect r(celda.center().x() - lado / 2, celda.center().y() - lado / 2, lado, lado);
    p.setPen(QPen(QColor(118, 118, 118), 1));
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (marcada) {
        QPen pen(QColor(30, 30, 30), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath v;
        v.moveTo(r.left() + lado * 0.22, r.top() + lado * 0.52);
        v.lineTo(r.left() + lado * 0.42, r.top() + lado * 0.72);
        v.lineTo(r.left() + lado * 0.78, r.top() + lado * 0.28);
        p.setBrush(Qt::NoBrush);
        p.drawPath(v);
    }
}

void PintarFlechaOrden(QPainter& p, const QRect& r, bool descendente) {
    const int x = r.right() - 10, y = r.center().y();
    QPolygon t;
    if (descendente)
        t << QPoint(x - 4, y - 2) << QPoint(x + 4, y - 2) << QPoint(x, y + 3);
    else
        t << QPoint(x - 4, y + 2) << QPoint(x + 4, y + 2) << QPoint(x, y - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawPolygon(t);
}

} // namespace

// ====================================================================== group-by box

class TGridCajaGrupos : public QWidget {
public:
    explicit TGridCajaGrupos(TGridBandas* g) : QWidget(g), G(g) { hide(); }

    TGridBandas* G;
    QPoint FDestino{-1, -1};
    int FPresionado = -1;
    QPoint FPunto;
    bool FArrastrando = false;

    int Alto() const {
        const int n = int(G->FModelo.Grupos().size());
        return 14 + G->FAltoFila + 4 + std::max(0, n - 1) * Escalon();
    }

    int Escalon() const { return G->FAltoFila / 2 + 4; }

    QVector<QRect> Fichas() const {
        QVector<QRect> r;
        const QFontMetrics fm(G->font());
        int x = 8;
        int y = 7;
        for (const auto& n : G->FModelo.Grupos()) {
            const int w = fm.horizontalAdvance(G->FModelo.Columnas()[n.columna].titulo) + 30;
            r.append(QRect(x, y, w, G->FAltoFila + 4));
            x += w + 10;
            y += Escalon();
        }
        return r;
    }

    // The level at which a column dropped at p would be grouped.
    int NivelEn(const QPoint& p) const {
        const QVector<QRect> f = Fichas();
        for (int i = 0; i < f.size(); ++i)
            if (p.x() < f[i].center().x())
                return i;
        return int(f.size());
    }

    void MarcarDestino(const QPoint& p) {
        if (p != FDestino) {
            FDestino = p;
            update();
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(236, 236, 236));
        p.setPen(kLineaEncabezado);
        p.drawLine(0, height() - 1, width(), height() - 1);
        const QVector<QRect> f = Fichas();
        const auto& grupos = G->FModelo.Grupos();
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
                p.drawLine(QPoint(a.x(), f[i].center().y()),
                           QPoint(f[i].left(), f[i].center().y()));
            }
            p.setPen(QColor(170, 170, 170));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(f[i]).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p.setPen(QColor(30, 30, 30));
            p.drawText(f[i].adjusted(8, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       G->FModelo.Columnas()[grupos[i].columna].titulo);
            PintarFlechaOrden(p, f[i], grupos[i].descendente);
        }
        if (FDestino.x() >= 0) {
            const int n = NivelEn(FDestino);
            const int x = n < f.size() ? f[n].left() - 5 : (f.isEmpty() ? 6 : f.last().right() + 5);
            const int y =
                n < f.size() ? f[n].top() : (f.isEmpty() ? 7 : f.last().top() + Escalon());
            p.fillRect(QRect(x - 1, y, 3, G->FAltoFila + 4), kSeleccion);
        }
    }

    int FichaEn(const QPoint& p) const {
        const QVector<QRect> f = Fichas();
        for (int i = 0; i < f.size(); ++i)
            if (f[i].contains(p))
                return i;
        return -1;
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        FPresionado = FichaEn(e->position().toPoint());
        FPunto = e->position().toPoint();
        FArrastrando = false;
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (FPresionado < 0)
            return;
        if ((e->position().toPoint() - FPunto).manhattanLength() >=
            QApplication::startDragDistance()) {
            FArrastrando = true;
            setCursor(Qt::ClosedHandCursor);
            MarcarDestino(rect().contains(e->position().toPoint()) ? e->position().toPoint()
                                                                   : QPoint(-1, -1));
        }
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        const int k = FPresionado;
        FPresionado = -1;
        unsetCursor();
        MarcarDestino(QPoint(-1, -1));
        if (k < 0 || k >= G->FModelo.Grupos().size())
            return;
        const int col = G->FModelo.Grupos()[k].columna;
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
        if (FichaEn(pos) == k) {
            G->FModelo.InvertirGrupo(col);
            G->Recalcular();
        }
    }

    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu menu(this);
        const int k = FichaEn(e->pos());
        if (k >= 0) {
            const int col = G->FModelo.Grupos()[k].columna;
            menu.addAction(QStringLiteral("Desagrupar"), G, [this, col] { G->Desagrupar(col); });
            menu.addSeparator();
        }
        QAction* a =
            menu.addAction(QStringLiteral("Quitar grupos"), G, [this] { G->LimpiarGrupos(); });
        a->setEnabled(!G->FModelo.Grupos().isEmpty());
        menu.addSeparator();
        menu.addAction(QStringLiteral("Expandir todo"), G, [this] { G->ExpandirTodo(true); })
            ->setEnabled(a->isEnabled());
        menu.addAction(QStringLiteral("Contraer todo"), G, [this] { G->ExpandirTodo(false); })
            ->setEnabled(a->isEnabled());
        menu.exec(e->globalPos());
    }
};

// ====================================================================== header

// The band row, the column header row and the filter row, above the rows.
class TGridEncabezado : public QWidget {
public:
    explicit TGridEncabezado(TGridBandas* g) : QWidget(g), G(g) {
        setMouseTracking(true);
        // The one-pixel gaps between the filter boxes show this colour as grid lines.
        FZonaFiltros = new QWidget(this);
        FZonaFiltros->setAutoFillBackground(true);
        QPalette pal = FZonaFiltros->palette();
        pal.setColor(QPalette::Window, kLineaEncabezado);
        FZonaFiltros->setPalette(pal);
        FZonaFiltros->hide();
    }

    TGridBandas* G;
    QWidget* FZonaFiltros;
    QHash<int, QWidget*> FEditores; // by column
    int FRedimensionando = -1;
    int FPresionada = -1;
    QPoint FPunto;
    bool FArrastrando = false;
    int FDestino = -2; // column before which a dragged one would go (-1: end of band)

    int AltoTotal() const {
        return G->FAltoBanda + G->FAltoColumna + (G->FFilaFiltro ? G->FAltoFiltro : 0);
    }

    // x range of every visible column in header coordinates
    void Rangos(QVector<int>& visibles, QVector<int>& xs) const {
        visibles = G->FModelo.ColumnasVisibles();
        xs.clear();
        int x = G->XContenido();
        for (int c : visibles) {
            xs.append(x);
            x += G->FModelo.Columnas()[c].ancho;
        }
        xs.append(x);
    }

    int ColumnaEn(int x, bool* borde) const { return G->ColumnaEnX(x, borde); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto& cols = G->FModelo.Columnas();
        const auto& bandas = G->FModelo.Bandas();
        QVector<int> vis, xs;
        Rangos(vis, xs);
        const int yCol = G->FAltoBanda;
        const int ind = G->FAnchoIndicador;
        p.fillRect(rect(), kFondoEncabezado);
        p.setClipRect(QRect(ind, 0, width() - ind, height()));

        // Bands: the run of visible columns of each band.
        p.setFont(G->FFuenteBandas);
        const int x0 = G->XContenido();
        if (G->SangriaGrupos() > 0)
            p.fillRect(
                QRect(x0 - G->SangriaGrupos(), 0, G->SangriaGrupos(), yCol + G->FAltoColumna),
                kFondoIndicador);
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
        p.setFont(G->font());
        const QFontMetrics fm(G->font());
        for (int i = 0; i < vis.size(); ++i) {
            const QRect r(xs[i], yCol, xs[i + 1] - xs[i], G->FAltoColumna);
            if (r.right() < ind || r.left() > width())
                continue;
            p.fillRect(r, i == FPresionada && !FArrastrando ? QColor(232, 232, 232) : Qt::white);
            p.setPen(kLineaEncabezado);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            int derecha = kMargenTexto;
            for (const auto& o : G->FModelo.Orden())
                if (o.columna == vis[i]) {
                    PintarFlechaOrden(p, r, o.descendente);
                    derecha = 18;
                }
            for (const auto& o : G->FModelo.Grupos())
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
                p.fillRect(QRect(x - 1, yCol, 3, G->FAltoColumna), kSeleccion);
        }
        if (G->FFilaFiltro)
            p.fillRect(QRect(0, yCol + G->FAltoColumna, width(), G->FAltoFiltro),
                       QColor(252, 252, 252));

        // The corner above the row indicator opens the column chooser.
        p.setClipping(false);
        const QRect esquina(0, 0, ind, yCol + G->FAltoColumna);
        p.fillRect(esquina, kFondoIndicador);
        p.setPen(kLineaEncabezado);
        p.drawLine(esquina.topRight(), esquina.bottomRight());
        p.drawLine(esquina.bottomLeft(), esquina.bottomRight());
        p.setPen(QColor(110, 110, 110));
        const int cx = esquina.center().x(), cy = esquina.center().y();
        for (int k = -1; k <= 1; ++k)
            p.drawLine(cx - 4, cy + k * 3, cx + 4, cy + k * 3);
        if (G->FFilaFiltro) {
            const QRect f(0, yCol + G->FAltoColumna, ind, G->FAltoFiltro);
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

    bool EnColumnas(const QPoint& pos) const {
        return pos.y() >= G->FAltoBanda && pos.y() < G->FAltoBanda + G->FAltoColumna &&
               pos.x() >= G->FAnchoIndicador;
    }

    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        if (pos.x() < G->FAnchoIndicador && pos.y() < G->FAltoBanda + G->FAltoColumna) {
            QMenu menu(this);
            G->MenuColumnas(menu, -1);
            menu.exec(mapToGlobal(QPoint(0, G->FAltoBanda + G->FAltoColumna)));
            return;
        }
        if (e->button() != Qt::LeftButton || !EnColumnas(pos))
            return;
        bool borde = false;
        const int k = ColumnaEn(pos.x(), &borde);
        if (k < 0)
            return;
        if (borde) {
            FRedimensionando = k;
            return;
        }
        FPresionada = k;
        FPunto = pos;
        FArrastrando = false;
        update();
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        const QVector<int> vis = G->FModelo.ColumnasVisibles();
        if (FRedimensionando >= 0 && FRedimensionando < vis.size()) {
            QVector<int> v, xs;
            Rangos(v, xs);
            G->SetAnchoColumna(vis[FRedimensionando], pos.x() - xs[FRedimensionando]);
            return;
        }
        if (FPresionada >= 0 && (e->buttons() & Qt::LeftButton)) {
            if (!FArrastrando &&
                (pos - FPunto).manhattanLength() >= QApplication::startDragDistance())
                FArrastrando = true;
            if (FArrastrando) {
                setCursor(Qt::ClosedHandCursor);
                const QPoint enCaja = G->CajaGrupos()->mapFromGlobal(e->globalPosition().toPoint());
                G->FCaja->MarcarDestino(G->CajaGruposVisible() && G->FCaja->rect().contains(enCaja)
                                            ? enCaja
                                            : QPoint(-1, -1));
                FDestino = DestinoEn(pos, vis);
                update();
            }
            return;
        }
        bool borde = false;
        const bool sobre = EnColumnas(pos) && ColumnaEn(pos.x(), &borde) >= 0 && borde;
        setCursor(sobre ? Qt::SplitHCursor : Qt::ArrowCursor);
    }

    // The column before which a column dragged to x would land (its own band only).
    int DestinoEn(const QPoint& pos, const QVector<int>& vis) const {
        if (!rect().contains(pos) || FPresionada < 0 || FPresionada >= vis.size())
            return -2;
        const auto& cols = G->FModelo.Columnas();
        const int banda = cols[vis[FPresionada]].banda;
        QVector<int> v, xs;
        Rangos(v, xs);
        int destino = -1;
        for (int k = int(vis.size()) - 1; k >= 0; --k)
            if (cols[vis[k]].banda == banda && pos.x() < (xs[k] + xs[k + 1]) / 2)
                destino = vis[k];
        return destino;
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        const QVector<int> vis = G->FModelo.ColumnasVisibles();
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
            G->FCaja->MarcarDestino(QPoint(-1, -1));
            const QPoint enCaja = G->FCaja->mapFromGlobal(e->globalPosition().toPoint());
            if (G->CajaGruposVisible() && G->FCaja->rect().contains(enCaja)) {
                G->Agrupar(col, G->FCaja->NivelEn(enCaja));
            } else {
                const int destino = DestinoEn(pos, vis);
                if (destino != -2 && destino != col)
                    G->MoverColumna(col, destino);
            }
            FDestino = -2;
            update();
            return;
        }
        if (ColumnaEn(pos.x(), nullptr) == k && EnColumnas(pos)) {
            if (e->modifiers() & Qt::ControlModifier) {
                G->FModelo.QuitarOrden(col);
                G->Recalcular();
            } else
                G->OrdenarPor(col, e->modifiers() & Qt::ShiftModifier);
        }
        update();
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // A double-click on a column edge fits the column to its caption and the shown rows.
        const QPoint pos = e->position().toPoint();
        bool borde = false;
        const int k = EnColumnas(pos) ? ColumnaEn(pos.x(), &borde) : -1;
        if (k < 0 || !borde)
            return;
        const int col = G->FModelo.ColumnasVisibles()[k];
        const QFontMetrics fm(G->font());
        int ancho = fm.horizontalAdvance(G->FModelo.Columnas()[col].titulo) + 26;
        const int primera = G->verticalScrollBar()->value();
        const int n = G->FModelo.FilasVista();
        for (int v = primera; v < std::min(n, primera + G->FilasPorPagina() + 1); ++v) {
            const int f = G->FModelo.FilaFuente(v);
            if (f >= 0)
                ancho = std::max(ancho, fm.horizontalAdvance(G->FModelo.TextoCelda(f, col)) +
                                            2 * kMargenTexto + 2);
        }
        G->SetAnchoColumna(col, ancho);
    }

    void contextMenuEvent(QContextMenuEvent* e) override {
        const QPoint pos = e->pos();
        const QVector<int> vis = G->FModelo.ColumnasVisibles();
        const int k = ColumnaEn(pos.x(), nullptr);
        if (pos.y() < G->FAltoBanda && k >= 0) {
            QMenu menu(this);
            G->MenuColumnas(menu, G->FModelo.Columnas()[vis[k]].banda);
            menu.exec(e->globalPos());
        } else if (EnColumnas(pos) && k >= 0)
            G->MenuEncabezado(vis[k], e->globalPos());
    }

    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* he = static_cast<QHelpEvent*>(e);
            const QVector<int> vis = G->FModelo.ColumnasVisibles();
            const int k = ColumnaEn(he->pos().x(), nullptr);
            if (k >= 0 && he->pos().y() < G->FAltoBanda + G->FAltoColumna) {
                const auto& c = G->FModelo.Columnas()[vis[k]];
                const bool banda = he->pos().y() < G->FAltoBanda;
                const QString t = banda ? G->FModelo.Bandas().value(c.banda).titulo : c.titulo;
                const QFontMetrics fm(banda ? G->FFuenteBandas : G->font());
                if (fm.horizontalAdvance(t) > c.ancho - 2 * kMargenTexto || banda) {
                    QToolTip::showText(he->globalPos(), t, this);
                    return true;
                }
            }
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return QWidget::event(e);
    }

    void ColocarEditores() {
        if (!G->FFilaFiltro) {
            FZonaFiltros->hide();
            return;
        }
        const int ind = G->FAnchoIndicador;
        QVector<int> vis, xs;
        Rangos(vis, xs);
        FZonaFiltros->setGeometry(ind, G->FAltoBanda + G->FAltoColumna,
                                  std::clamp(xs.last() - ind, 0, std::max(0, width() - ind)),
                                  G->FAltoFiltro - 1);
        for (int i = 0; i < vis.size(); ++i)
            if (QWidget* w = FEditores.value(vis[i]))
                w->setGeometry(xs[i] - ind, 0, xs[i + 1] - xs[i] - 1, G->FAltoFiltro - 1);
        FZonaFiltros->show();
    }
};

// ====================================================================== find panel

class TGridPanelBusqueda : public QWidget {
public:
    explicit TGridPanelBusqueda(TGridBandas* g) : QWidget(g), G(g) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(236, 236, 236));
        setPalette(pal);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(6, 4, 6, 4);
        lay->setSpacing(6);
        FTexto = new QLineEdit(this);
        FTexto->setPlaceholderText(QStringLiteral("Escriba el texto a buscar..."));
        FTexto->setClearButtonEnabled(false);
        FTexto->setMaximumWidth(360);
        FTexto->installEventFilter(this);
        lay->addWidget(FTexto, 1);
        FLimpiar = new QPushButton(QStringLiteral("Limpiar"), this);
        lay->addWidget(FLimpiar);
        lay->addStretch(0);
        FCerrar = new QToolButton(this);
        FCerrar->setText(QStringLiteral("×"));
        FCerrar->setAutoRaise(true);
        FCerrar->setToolTip(QStringLiteral("Cerrar"));
        lay->addStretch(1);
        lay->addWidget(FCerrar);
        connect(FTexto, &QLineEdit::textChanged, G, [this](const QString& t) {
            G->FModelo.SetTextoBusqueda(t);
            G->FBusquedaPlegada = GridPlegar(t.trimmed());
            G->Recalcular();
            G->AvisarFiltro();
        });
        connect(FLimpiar, &QPushButton::clicked, G, [this] { FTexto->clear(); });
        connect(FCerrar, &QToolButton::clicked, G, [this] {
            FTexto->clear();
            G->SetPanelBusquedaVisible(false);
            G->setFocus();
        });
        hide();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == FTexto && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                // Esc first clears the text, then leaves the panel for the rows.
                if (!FTexto->text().isEmpty())
                    FTexto->clear();
                else
                    G->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Return ||
                k->key() == Qt::Key_Enter) {
                G->setFocus();
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    }

    TGridBandas* G;
    QLineEdit* FTexto;
    QPushButton* FLimpiar;
    QToolButton* FCerrar;
};

// ====================================================================== grid

TGridBandas::TGridBandas(QWidget* parent) : QAbstractScrollArea(parent) {
    FColorBanda[0] = QColor(237, 237, 237);
    FColorBanda[1] = QColor(218, 218, 218);
    FFuenteBandas = font();
    FFuenteBandas.setBold(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFocusProxy(this);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    FCaja = new TGridCajaGrupos(this);
    FPanel = new TGridPanelBusqueda(this);
    FEncabezado = new TGridEncabezado(this);
    horizontalScrollBar()->setSingleStep(20);
    CalcularMetricas();
    ActualizarGeometria();
}

TGridBandas::~TGridBandas() {
    FModelo.DetenerCalentamiento();
}

QWidget* TGridBandas::Encabezado() const {
    return FEncabezado;
}
QWidget* TGridBandas::CajaGrupos() const {
    return FCaja;
}
QLineEdit* TGridBandas::EditorBusqueda() const {
    return FPanel->FTexto;
}
QWidget* TGridBandas::EditorFiltro(int columna) const {
    return FEncabezado->FEditores.value(columna);
}

void TGridBandas::CalcularMetricas() {
    const QFontMetrics fm(font());
    FAltoFila = fm.height() + 6;
    FAltoColumna = FAltoFila + 2;
    FAltoBanda = std::max(FAltoFila, QFontMetrics(FFuenteBandas).height() + 6) + 2;
    FAltoFiltro = FAltoFila + 4;
    FAnchoIndicador = std::max(16, fm.height() + 2);
    FSangria = FAltoFila;
}

void TGridBandas::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        CalcularMetricas();
        ActualizarGeometria();
    }
    QAbstractScrollArea::changeEvent(e);
}

int TGridBandas::SangriaGrupos() const {
    return int(FModelo.Grupos().size()) * FSangria;
}

int TGridBandas::XContenido() const {
    return FAnchoIndicador + SangriaGrupos() - horizontalScrollBar()->value();
}

int TGridBandas::ColumnaEnX(int x, bool* borde) const {
    if (borde)
        *borde = false;
    if (x < FAnchoIndicador)
        return -1;
    const QVector<int> vis = FModelo.ColumnasVisibles();
    int xi = XContenido();
    for (int i = 0; i < vis.size(); ++i) {
        const int w = FModelo.Columnas()[vis[i]].ancho;
        if (borde && std::abs(x - (xi + w)) <= 3) {
            *borde = true;
            return i;
        }
        if (x >= xi && x < xi + w)
            return i;
        xi += w;
    }
    return -1;
}

int TGridBandas::FilasPorPagina() const {
    return std::max(1, viewport()->height() / std::max(1, FAltoFila));
}

QColor TGridBandas::FondoBanda(int banda) const {
    const auto& b = FModelo.Bandas();
    if (banda >= 0 && banda < b.size() && b[banda].fondo.isValid())
        return b[banda].fondo;
    return FColorBanda[banda % 2];
}

void TGridBandas::ActualizarGeometria() {
    int y = 0;
    const QRect vp = viewport()->geometry();
    const int x = vp.x(), w = vp.width();
    const int fw = frameWidth();
    int arriba = 0;
    if (FCaja->isVisibleTo(this))
        arriba += FCaja->Alto();
    if (FPanel->isVisibleTo(this))
        arriba += FPanel->sizeHint().height();
    const int alto = FEncabezado->AltoTotal();
    setViewportMargins(0, arriba + alto, 0, 0);
    y = fw;
    const int anchoTotal = width() - 2 * fw;
    if (FCaja->isVisibleTo(this)) {
        FCaja->setGeometry(fw, y, anchoTotal, FCaja->Alto());
        y += FCaja->Alto();
    }
    if (FPanel->isVisibleTo(this)) {
        FPanel->setGeometry(fw, y, anchoTotal, FPanel->sizeHint().height());
        y += FPanel->sizeHint().height();
    }
    FEncabezado->setGeometry(x, y, w > 0 ? w : anchoTotal, alto);
    FEncabezado->ColocarEditores();
    ActualizarBarras();
}

void TGridBandas::ActualizarBarras() {
    const int n = FModelo.FilasVista();
    const int pagina = FilasPorPagina();
    verticalScrollBar()->setRange(0, std::max(0, n - pagina));
    verticalScrollBar()->setPageStep(pagina);
    verticalScrollBar()->setSingleStep(1);
    int total = SangriaGrupos();
    for (int c : FModelo.ColumnasVisibles())
        total += FModelo.Columnas()[c].ancho;
    const int disponible = viewport()->width() - FAnchoIndicador;
    horizontalScrollBar()->setRange(0, std::max(0, total - disponible));
    horizontalScrollBar()->setPageStep(std::max(1, disponible));
}

void TGridBandas::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    ActualizarGeometria();
}

void TGridBandas::scrollContentsBy(int, int) {
    FEncabezado->ColocarEditores();
    FEncabezado->update();
    viewport()->update();
}

// ---------------------------------------------------------------- data and columns

void TGridBandas::SetFuente(const TGridFuente* fuente) {
    FModelo.SetFuente(fuente);
    CalentarCaches();
    FActual = -1;
    FActualFila = -1;
    FAncla = -1;
    FIncremental.clear();
    Recalcular();
    if (FModelo.FilasVista() > 0)
        FijarActual(0, Qt::NoModifier, false);
    emit seleccionCambiada();
    AvisarFiltro();
}

void TGridBandas::SetColumnas(const QVector<TGridBanda>& bandas,
                              const QVector<TGridColumna>& columnas) {
    FModelo.SetColumnas(bandas, columnas);
    CalentarCaches();
    const QVector<int> vis = FModelo.ColumnasVisibles();
    FColumnaActual = vis.isEmpty() ? -1 : vis.first();
    Recalcular(true);
}

void TGridBandas::SetPintarCelda(TPintarCelda pintar) {
    FPintar = std::move(pintar);
    viewport()->update();
}

void TGridBandas::SetColoresBandas(const QColor& primero, const QColor& segundo) {
    FColorBanda[0] = primero;
    FColorBanda[1] = segundo;
    FEncabezado->update();
}

void TGridBandas::SetFuenteBandas(const QFont& fuente) {
    FFuenteBandas = fuente;
    CalcularMetricas();
    ActualizarGeometria();
    FEncabezado->update();
}

void TGridBandas::SetColumnaOculta(int columna, bool oculta) {
    FModelo.SetColumnaOculta(columna, oculta);
    Recalcular(true);
    AvisarFiltro();
}

void TGridBandas::SetBandaOculta(int banda, bool oculta) {
    FModelo.SetBandaOculta(banda, oculta);
    Recalcular(true);
    AvisarFiltro();
}

void TGridBandas::SetAnchoColumna(int columna, int ancho) {
    FModelo.SetAnchoColumna(columna, ancho);
    ActualizarBarras();
    FEncabezado->ColocarEditores();
    FEncabezado->update();
    viewport()->update();
}

void TGridBandas::MoverColumna(int columna, int antesDe) {
    FModelo.MoverColumna(columna, antesDe);
    Recalcular(true);
}

// Large sources have their column caches built in background threads while the first screen is
// shown, so that the first search or filter finds them ready.
void TGridBandas::CalentarCaches() {
    const TGridFuente* f = FModelo.Fuente();
    if (f && f->Filas() >= TGridModelo::kFilasCalentamiento)
        FModelo.IniciarCalentamiento();
}

void TGridBandas::AntesDeCambiarFuente() {
    FModelo.AntesDeCambiarFuente();
}

void TGridBandas::Refrescar() {
    int fila = FActualFila;
    FModelo.Refrescar({&fila});
    FActualFila = fila;
    CalentarCaches();
    TrasRefrescar();
}

void TGridBandas::RefrescarFila(int64_t rowid) {
    int fila = FActualFila;
    FModelo.RefrescarFila(rowid, {&fila});
    FActualFila = fila;
    CalentarCaches();
    TrasRefrescar();
}

void TGridBandas::TrasRefrescar() {
    Recalcular();
    if (FActualFila < 0 && FModelo.FilasVista() > 0 && !ActualEsGrupo())
        FijarActual(std::clamp(FActual, 0, FModelo.FilasVista() - 1), Qt::ControlModifier, true);
    emit seleccionCambiada();
    AvisarFiltro();
}

// Called after every change of the model: finds the current row again, then updates the
// scroll bars, the header, the filter editors and the rows.
void TGridBandas::Recalcular(bool columnasCambiadas) {
    const int n = FModelo.FilasVista();
    const int antes = FActual;
    const int filaAntes = FActualFila;
    int nueva = -1;
    if (FActualFila >= 0)
        nueva = FModelo.VistaDeFila(FActualFila);
    else if (FActual >= 0 && FActualGrupo) {
        for (int v = 0; v < n && nueva < 0; ++v)
            if (FModelo.EsGrupo(v) && FModelo.Grupo(v).clave == FActualGrupo)
                nueva = v;
    }
    if (nueva < 0 && n > 0 && FActual >= 0)
        nueva = std::clamp(FActual, 0, n - 1);
    if (nueva < 0 && n > 0 && FActualFila >= 0)
        nueva = 0;
    FActual = nueva;
    FActualFila = nueva >= 0 ? FModelo.FilaFuente(nueva) : -1;
    FActualGrupo = nueva >= 0 && FModelo.EsGrupo(nueva) ? FModelo.Grupo(nueva).clave : 0;
    if (FAncla >= n)
        FAncla = FActual;
    if (columnasCambiadas)
        ReconstruirFiltros();
    const QVector<int> vis = FModelo.ColumnasVisibles();
    if (!vis.contains(FColumnaActual))
        FColumnaActual = vis.isEmpty() ? -1 : vis.first();
    ActualizarGeometria();
    FCaja->update();
    FEncabezado->update();
    viewport()->update();
    if (FActual != antes || FActualFila != filaAntes)
        emit filaActualCambiada();
}

void TGridBandas::AvisarFiltro() {
    emit filtroCambiado(FModelo.FilasFiltradas());
}

// ---------------------------------------------------------------- current row and selection

bool TGridBandas::RowidActual(int64_t& rowid) const {
    if (FActualFila < 0 || !FModelo.Fuente())
        return false;
    rowid = FModelo.Fuente()->Rowid(FActualFila);
    return true;
}

bool TGridBandas::ActualEsGrupo() {
    return FActual >= 0 && FModelo.EsGrupo(FActual);
}

void TGridBandas::MostrarPosicion(int posicion) {
    if (posicion < 0)
        return;
    QScrollBar* sb = verticalScrollBar();
    const int pagina = FilasPorPagina();
    if (posicion < sb->value())
        sb->setValue(posicion);
    else if (posicion >= sb->value() + pagina)
        sb->setValue(posicion - pagina + 1);
}

bool TGridBandas::IrAFila(int fila, bool seleccionar) {
    FModelo.MostrarFila(fila);
    const int v = FModelo.VistaDeFila(fila);
    if (v < 0) {
        Recalcular();
        return false;
    }
    FActual = v;
    FActualFila = fila;
    Recalcular();
    // Without `seleccionar` the row only becomes current: the selection stays as it is.
    FijarActual(FModelo.VistaDeFila(fila), seleccionar ? Qt::NoModifier : Qt::ControlModifier,
                true);
    return true;
}

bool TGridBandas::IrARowid(int64_t rowid, bool seleccionar) {
    const int f = FModelo.FilaDeRowid(rowid);
    return f >= 0 && IrAFila(f, seleccionar);
}

void TGridBandas::SetColumnaActual(int columna) {
    if (!FModelo.ColumnasVisibles().contains(columna))
        return;
    FColumnaActual = columna;
    FIncremental.clear();
    // Scroll horizontally so the column is in view.
    QVector<int> vis, xs;
    FEncabezado->Rangos(vis, xs);
    const int k = int(vis.indexOf(columna));
    const int izq = FAnchoIndicador + SangriaGrupos();
    if (xs[k] < izq)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (izq - xs[k]));
    else if (xs[k + 1] > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        std::min(xs[k + 1] - viewport()->width(), xs[k] - izq));
    viewport()->update();
}

// Makes a shown position current. Without modifiers the data row becomes the only selected row;
// Shift selects the range from the anchor; Ctrl only moves (a click with Ctrl toggles).
void TGridBandas::FijarActual(int posicion, Qt::KeyboardModifiers mods, bool porTeclado) {
    const int n = FModelo.FilasVista();
    if (n == 0 || posicion < 0)
        return;
    posicion = std::clamp(posicion, 0, n - 1);
    const int antes = FActual;
    const int filaAntes = FActualFila;
    FActual = posicion;
    FActualFila = FModelo.FilaFuente(posicion);
    FActualGrupo = FActualFila < 0 ? FModelo.Grupo(posicion).clave : 0;
    bool selCambio = false;
    if (mods & Qt::ShiftModifier) {
        if (FAncla < 0)
            FAncla = antes >= 0 ? antes : posicion;
        if (!(mods & Qt::ControlModifier))
            FModelo.LimpiarSeleccion();
        FModelo.SeleccionarRango(FAncla, posicion);
        selCambio = true;
    } else if (mods & Qt::ControlModifier) {
        if (!porTeclado && FActualFila >= 0) {
            FModelo.SetSeleccionada(FActualFila, !FModelo.Seleccionada(FActualFila));
            selCambio = true;
        }
        FAncla = posicion;
    } else {
        FModelo.LimpiarSeleccion();
        if (FActualFila >= 0)
            FModelo.SetSeleccionada(FActualFila, true);
        FAncla = posicion;
        selCambio = true;
    }
    MostrarPosicion(posicion);
    viewport()->update();
    if (FActual != antes || FActualFila != filaAntes)
        emit filaActualCambiada();
    if (selCambio)
        emit seleccionCambiada();
}

void TGridBandas::Mover(int posicion, Qt::KeyboardModifiers mods) {
    FIncremental.clear();
    FijarActual(posicion, mods, true);
}

void TGridBandas::SeleccionarTodo() {
    FModelo.SeleccionarTodo();
    viewport()->update();
    emit seleccionCambiada();
}

void TGridBandas::LimpiarSeleccion() {
    FModelo.LimpiarSeleccion();
    viewport()->update();
    emit seleccionCambiada();
}

void TGridBandas::SeleccionarFila(int fila, bool seleccionar) {
    FModelo.SetSeleccionada(fila, seleccionar);
    viewport()->update();
    emit seleccionCambiada();
}

int TGridBandas::SeleccionarRowids(const std::vector<int64_t>& rowids) {
    const int n = FModelo.SeleccionarRowids(rowids);
    viewport()->update();
    emit seleccionCambiada();
    return n;
}

std::vector<int> TGridBandas::PosicionesSeleccionadas() {
    std::vector<int> r;
    const int n = FModelo.FilasVista();
    for (int v = 0; v < n; ++v) {
        const int f = FModelo.FilaFuente(v);
        if (f >= 0 && FModelo.Seleccionada(f))
            r.push_back(v);
    }
    return r;
}

void TGridBandas::SeleccionarPosiciones(const std::vector<int>& posiciones) {
    for (int v : posiciones)
        FModelo.SetSeleccionada(FModelo.FilaFuente(v), true);
    viewport()->update();
    emit seleccionCambiada();
}

// ---------------------------------------------------------------- panels

void TGridBandas::SetPanelBusquedaVisible(bool visible) {
    if (visible == PanelBusquedaVisible())
        return;
    FPanel->setVisible(visible);
    ActualizarGeometria();
    emit panelBusquedaVisibleCambiado(visible);
}

bool TGridBandas::PanelBusquedaVisible() const {
    return FPanel->isVisibleTo(this);
}

void TGridBandas::SetBotonesPanelBusqueda(bool limpiar, bool cerrar) {
    FPanel->FLimpiar->setVisible(limpiar);
    FPanel->FCerrar->setVisible(cerrar);
}

void TGridBandas::SetTextoBusqueda(const QString& texto) {
    FPanel->FTexto->setText(texto);
}

QString TGridBandas::TextoBusqueda() const {
    return FPanel->FTexto->text();
}

void TGridBandas::AbrirPanelBusqueda() {
    SetPanelBusquedaVisible(true);
    FPanel->FTexto->setFocus();
    FPanel->FTexto->selectAll();
}

void TGridBandas::SetFilaFiltroVisible(bool visible) {
    if (visible == FFilaFiltro)
        return;
    FFilaFiltro = visible;
    ActualizarGeometria();
    FEncabezado->update();
    emit filaFiltroVisibleCambiada(visible);
}

void TGridBandas::SetCajaGruposVisible(bool visible) {
    if (visible == CajaGruposVisible())
        return;
    FCaja->setVisible(visible);
    ActualizarGeometria();
    emit cajaGruposVisibleCambiada(visible);
}

bool TGridBandas::CajaGruposVisible() const {
    return FCaja->isVisibleTo(this);
}

void TGridBandas::ReconstruirFiltros() {
    qDeleteAll(FEncabezado->FEditores);
    FEncabezado->FEditores.clear();
    const auto& cols = FModelo.Columnas();
    for (int c : FModelo.ColumnasVisibles()) {
        QWidget* w = nullptr;
        if (cols[c].tipo == TGridTipo::Booleano) {
            auto* cb = new QComboBox(FEncabezado->FZonaFiltros);
            cb->addItems({QStringLiteral("(Todos)"), QStringLiteral("Marcado"),
                          QStringLiteral("Sin marcar")});
            cb->setCurrentIndex(int(FModelo.FiltroCasilla(c)));
            cb->setFrame(false);
            connect(cb, &QComboBox::currentIndexChanged, this, [this, c](int i) {
                FModelo.SetFiltroCasilla(c, TGridFiltroCasilla(std::clamp(i, 0, 2)));
                Recalcular();
                AvisarFiltro();
            });
            w = cb;
        } else {
            auto* ed = new QLineEdit(FEncabezado->FZonaFiltros);
            ed->setFrame(false);
            ed->setText(FModelo.FiltroColumna(c));
            ed->setTextMargins(2, 0, 2, 0);
            connect(ed, &QLineEdit::textChanged, this, [this, c](const QString& t) {
                FModelo.SetFiltroColumna(c, t);
                Recalcular();
                AvisarFiltro();
            });
            w = ed;
        }
        w->setToolTip(QStringLiteral("Filtrar %1").arg(cols[c].titulo));
        w->show();
        FEncabezado->FEditores.insert(c, w);
    }
    FEncabezado->ColocarEditores();
}

void TGridBandas::SetFiltroColumna(int columna, const QString& texto) {
    if (auto* ed = qobject_cast<QLineEdit*>(EditorFiltro(columna)))
        ed->setText(texto); // its handler updates the model
    else {
        FModelo.SetFiltroColumna(columna, texto);
        Recalcular();
        AvisarFiltro();
    }
}

void TGridBandas::SetFiltroCasilla(int columna, TGridFiltroCasilla estado) {
    if (auto* cb = qobject_cast<QComboBox*>(EditorFiltro(columna)))
        cb->setCurrentIndex(int(estado));
    else {
        FModelo.SetFiltroCasilla(columna, estado);
        Recalcular();
        AvisarFiltro();
    }
}

void TGridBandas::LimpiarFiltros() {
    const QSignalBlocker b(FPanel->FTexto);
    FPanel->FTexto->clear();
    for (QWidget* w : std::as_const(FEncabezado->FEditores)) {
        const QSignalBlocker bw(w);
        if (auto* ed = qobject_cast<QLineEdit*>(w))
            ed->clear();
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            cb->setCurrentIndex(0);
    }
    FModelo.LimpiarFiltros();
    FBusquedaPlegada.clear();
    Recalcular();
    AvisarFiltro();
}

void TGridBandas::Agrupar(int columna, int posicion) {
    FModelo.Agrupar(columna, posicion);
    Recalcular();
}

void TGridBandas::Desagrupar(int columna) {
    FModelo.Desagrupar(columna);
    Recalcular();
}

void TGridBandas::LimpiarGrupos() {
    FModelo.LimpiarGrupos();
    Recalcular();
}

void TGridBandas::OrdenarPor(int columna, bool agregar) {
    FModelo.OrdenarPor(columna, agregar);
    Recalcular();
}

void TGridBandas::SetOrden(const QVector<TGridNivel>& orden) {
    FModelo.SetOrden(orden);
    Recalcular();
}

void TGridBandas::ExpandirGrupo(int posicion, bool expandir) {
    FModelo.Expandir(posicion, expandir);
    Recalcular();
}

void TGridBandas::ExpandirTodo(bool expandir) {
    FModelo.ExpandirTodo(expandir);
    Recalcular();
}

void TGridBandas::AlternarGrupo(int posicion) {
    if (!FModelo.EsGrupo(posicion))
        return;
    ExpandirGrupo(posicion, !FModelo.Grupo(posicion).expandido);
}

// ---------------------------------------------------------------- menus

// The quick customization: bands and their columns with check marks (never-offered columns are
// not listed). With `soloBanda` >= 0 only that band's entries.
void TGridBandas::MenuColumnas(QMenu& menu, int soloBanda) {
    const auto& bandas = FModelo.Bandas();
    const auto& cols = FModelo.Columnas();
    const int visibles = int(FModelo.ColumnasVisibles().size());
    for (int b = 0; b < bandas.size(); ++b) {
        if (soloBanda >= 0 && b != soloBanda)
            continue;
        QMenu* sub = soloBanda >= 0 ? &menu : menu.addMenu(bandas[b].titulo);
        QAction* ab = sub->addAction(
            soloBanda >= 0 ? QStringLiteral("Mostrar la banda \"%1\"").arg(bandas[b].titulo)
                           : QStringLiteral("Mostrar la banda"));
        ab->setCheckable(true);
        ab->setChecked(!bandas[b].oculta);
        connect(ab, &QAction::toggled, this, [this, b](bool on) { SetBandaOculta(b, !on); });
        sub->addSeparator();
        for (int c : FModelo.OrdenColumnas()) {
            if (cols[c].banda != b || cols[c].nuncaOfrecida)
                continue;
            QAction* a = sub->addAction(cols[c].titulo);
            a->setCheckable(true);
            a->setChecked(!cols[c].oculta);
            a->setEnabled(cols[c].oculta || visibles > 1 || !FModelo.ColumnaVisible(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) { SetColumnaOculta(c, !on); });
        }
    }
}

void TGridBandas::MenuEncabezado(int columna, const QPoint& global) {
    QMenu menu(this);
    const auto& col = FModelo.Columnas()[columna];
    menu.addAction(QStringLiteral("Orden ascendente"), this, [this, columna] {
        SetOrden({{columna, false}});
    });
    menu.addAction(QStringLiteral("Orden descendente"), this, [this, columna] {
        SetOrden({{columna, true}});
    });
    QAction* quitar = menu.addAction(QStringLiteral("Quitar orden"), this, [this, columna] {
        FModelo.QuitarOrden(columna);
        Recalcular();
    });
    quitar->setEnabled(std::any_of(FModelo.Orden().begin(), FModelo.Orden().end(),
                                   [&](const TGridNivel& n) { return n.columna == columna; }));
    menu.addSeparator();
    const bool agrupada = std::any_of(FModelo.Grupos().begin(), FModelo.Grupos().end(),
                                      [&](const TGridNivel& n) { return n.columna == columna; });
    if (agrupada)
        menu.addAction(QStringLiteral("Desagrupar"), this,
                       [this, columna] { Desagrupar(columna); });
    else
        menu.addAction(QStringLiteral("Agrupar por esta columna"), this,
                       [this, columna] { Agrupar(columna); });
    QAction* caja = menu.addAction(QStringLiteral("Cuadro de agrupación"));
    caja->setCheckable(true);
    caja->setChecked(CajaGruposVisible());
    connect(caja, &QAction::toggled, this, [this](bool on) { SetCajaGruposVisible(on); });
    menu.addSeparator();
    QAction* ocultar = menu.addAction(QStringLiteral("Ocultar esta columna"), this,
                                      [this, columna] { SetColumnaOculta(columna, true); });
    ocultar->setEnabled(!col.nuncaOfrecida && FModelo.ColumnasVisibles().size() > 1);
    QMenu* sub = menu.addMenu(QStringLiteral("Columnas"));
    MenuColumnas(*sub, -1);
    menu.exec(global);
}

// ---------------------------------------------------------------- painting

QRect TGridBandas::RectCelda(int posicion, int columna) const {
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
    const int v = verticalScrollBar()->value() + p.y() / FAltoFila;
    return v < const_cast<TGridModelo&>(FModelo).FilasVista() ? v : -1;
}

void TGridBandas::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect area = e->rect();
    p.fillRect(area, Qt::white);
    const int n = FModelo.FilasVista();
    QVector<int> vis, xs;
    FEncabezado->Rangos(vis, xs);
    if (n == 0) {
        p.setPen(QColor(140, 140, 140));
        p.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("No hay datos para mostrar"));
    }
    const int primera = verticalScrollBar()->value();
    const int ultima = std::min(n - 1, primera + viewport()->height() / FAltoFila + 1);
    for (int v = primera; v <= ultima; ++v) {
        const int y = (v - primera) * FAltoFila;
        if (y > area.bottom() || y + FAltoFila < area.top())
            continue;
        PintarFila(p, v, y, vis, xs);
    }
    // The row indicator column stays in place while the rows scroll sideways.
    const int altoFilas = std::max(0, ultima - primera + 1) * FAltoFila;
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
        p.fillRect(QRect(x, y, ancho - x, FAltoFila), kFondoGrupo);
        p.fillRect(QRect(XContenido() - SangriaGrupos(), y, g.nivel * FSangria, FAltoFila),
                   kFondoGrupo);
        p.setPen(kLinea);
        p.drawLine(x, y + FAltoFila - 1, ancho, y + FAltoFila - 1);
        // expand/collapse box
        const int lado = 9;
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
        if (v == FActual && hasFocus()) {
            p.setPen(QPen(QColor(0, 0, 0, 110), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(x, y, ancho - x - 1, FAltoFila - 1));
        }
        return;
    }
    const int fila = FModelo.FilaFuente(v);
    const bool sel = FModelo.Seleccionada(fila);
    if (SangriaGrupos() > 0)
        p.fillRect(QRect(XContenido() - SangriaGrupos(), y, SangriaGrupos(), FAltoFila),
                   kFondoGrupo);
    for (int i = 0; i < vis.size(); ++i) {
        const QRect r(xs[i], y, xs[i + 1] - xs[i], FAltoFila);
        if (r.right() < FAnchoIndicador || r.left() > ancho)
            continue;
        PintarCelda(p, r, fila, vis[i], sel, v == FActual && vis[i] == FColumnaActual);
    }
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
        const int valor = fuente->EsNulo(fila, col.campo)
                              ? 0
                              : int(std::clamp<int64_t>(fuente->Numero(fila, col.campo), 0, 5));
        const qreal radio = std::min(7.0, (FAltoFila - 6) / 2.0 + 0.5);
        p.save();
        p.setClipRect(r.adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 5; ++k)
            PintarEstrella(p,
                           QPointF(r.left() + 4 + radio + k * (2 * radio + 2),
                                   r.top() + (FAltoFila - 1) / 2.0),
                           radio, k < valor);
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
        if (actual && !FIncremental.isEmpty())
            GridBuscarPlegado(t, GridPlegar(FIncremental), true, ini, largo);
        else if (!FBusquedaPlegada.empty())
            GridBuscarPlegado(t, FBusquedaPlegada, false, ini, largo);
        const QString mostrado = fm.elidedText(t, Qt::ElideRight, rt.width());
        if (ini >= 0 && ini < mostrado.size()) {
            const int xt =
                al & Qt::AlignRight ? rt.right() - fm.horizontalAdvance(mostrado) : rt.left();
            const int x1 = xt + fm.horizontalAdvance(t.left(ini));
            const int x2 = xt + fm.horizontalAdvance(t.left(ini + largo));
            p.fillRect(QRect(x1, r.top() + 2, std::min(x2, rt.right()) - x1, r.height() - 5),
                       kResalte);
            if (sel && foco)
                texto = QColor(20, 20, 20);
        }
        p.setPen(texto);
        p.drawText(rt, al, mostrado);
    }
    }
    if (actual && foco) {
        p.setPen(QPen(sel ? QColor(255, 255, 255, 170) : QColor(0, 0, 0, 110), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

// ---------------------------------------------------------------- events

bool TGridBandas::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // The whole text of a cell that does not fit.
        auto* he = static_cast<QHelpEvent*>(e);
        const int v = PosicionEn(he->pos());
        const int k = ColumnaEnX(he->pos().x());
        if (v >= 0 && k >= 0) {
            const int col = FModelo.ColumnasVisibles()[k];
            const int fila = FModelo.FilaFuente(v);
            QString t;
            int disponible = FModelo.Columnas()[col].ancho - 2 * kMargenTexto - 1;
            if (fila < 0) {
                t = FModelo.TextoGrupo(v);
                QFont f = font();
                f.setBold(true);
                disponible = viewport()->width() - XContenido() - FSangria * 2;
                if (QFontMetrics(f).horizontalAdvance(t) <= disponible)
                    t.clear();
            } else {
                t = UnaLinea(FModelo.TextoCelda(fila, col));
                if (QFontMetrics(font()).horizontalAdvance(t) <= disponible)
                    t.clear();
            }
            if (!t.isEmpty()) {
                QToolTip::showText(he->globalPos(), t, viewport(), RectCelda(v, col));
                return true;
            }
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void TGridBandas::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = e->position().toPoint();
    const int v = PosicionEn(pos);
    FIncremental.clear();
    if (v < 0)
        return;
    const int k = ColumnaEnX(pos.x());
    if (k >= 0)
        FColumnaActual = FModelo.ColumnasVisibles()[k];
    if (FModelo.EsGrupo(v)) {
        const TGridGrupo& g = FModelo.Grupo(v);
        const int x = XContenido() - SangriaGrupos() + g.nivel * FSangria;
        const bool enCaja = pos.x() >= x && pos.x() < x + FSangria;
        FijarActual(v, e->modifiers() & Qt::ShiftModifier ? e->modifiers() : Qt::ControlModifier,
                    true);
        if (!(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
            e->button() == Qt::LeftButton) {
            FModelo.LimpiarSeleccion();
            emit seleccionCambiada();
        }
        if (enCaja && e->button() == Qt::LeftButton)
            AlternarGrupo(v);
        viewport()->update();
        return;
    }
    if (e->button() == Qt::RightButton) {
        // A right-click on an unselected row selects it alone; on a selected one keeps the set.
        if (!FModelo.Seleccionada(FModelo.FilaFuente(v)))
            FijarActual(v, Qt::NoModifier, false);
        else
            FijarActual(v, Qt::ControlModifier, true);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    FijarActual(v, e->modifiers(), false);
    FArrastrandoSel = !(e->modifiers() & Qt::ShiftModifier);
    if (FArrastrandoSel && !(e->modifiers() & Qt::ControlModifier))
        FAncla = v;
}

void TGridBandas::mouseMoveEvent(QMouseEvent* e) {
    if (!FArrastrandoSel || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = e->position().toPoint();
    int v;
    if (pos.y() < 0)
        v = std::max(0, verticalScrollBar()->value() - 1);
    else if (pos.y() >= viewport()->height())
        v = std::min(FModelo.FilasVista() - 1, verticalScrollBar()->value() + FilasPorPagina());
    else
        v = PosicionEn(pos);
    if (v < 0)
        v = FModelo.FilasVista() - 1;
    if (v != FActual)
        FijarActual(v, Qt::ShiftModifier | (e->modifiers() & Qt::ControlModifier), true);
}

void TGridBandas::mouseReleaseEvent(QMouseEvent*) {
    FArrastrandoSel = false;
}

void TGridBandas::mouseDoubleClickEvent(QMouseEvent* e) {
    const int v = PosicionEn(e->position().toPoint());
    if (v < 0 || e->button() != Qt::LeftButton)
        return;
    if (FModelo.EsGrupo(v)) {
        const TGridGrupo& g = FModelo.Grupo(v);
        const int x = XContenido() - SangriaGrupos() + g.nivel * FSangria;
        // The box already toggled on the press.
        if (!(e->position().x() >= x && e->position().x() < x + FSangria))
            AlternarGrupo(v);
        return;
    }
    emit dobleClicFila(FModelo.FilaFuente(v));
}

void TGridBandas::contextMenuEvent(QContextMenuEvent* e) {
    emit menuContextualSolicitado(e->globalPos());
}

void TGridBandas::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void TGridBandas::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void TGridBandas::BuscarIncremental(const QString& texto) {
    if (FColumnaActual < 0)
        return;
    const int desde = std::max(0, FActual);
    const int v = FModelo.BuscarIncremental(FColumnaActual, texto, desde);
    if (v < 0) {
        viewport()->update();
        return; // the typed character does not extend the match
    }
    FIncremental = texto;
    FijarActual(v, Qt::NoModifier, true);
}

void TGridBandas::keyPressEvent(QKeyEvent* e) {
    const int n = FModelo.FilasVista();
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const bool grupo = FActual >= 0 && FModelo.EsGrupo(FActual);
    if (e->matches(QKeySequence::Copy) ||
        (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ControlModifier)) {
        CopiarSeleccion();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        SeleccionarTodo();
        return;
    }
    if (e->matches(QKeySequence::Find)) {
        AbrirPanelBusqueda();
        return;
    }
    const int actual = std::max(0, FActual);
    switch (e->key()) {
    case Qt::Key_Down:
        Mover(FActual < 0 ? 0 : actual + 1, mods);
        return;
    case Qt::Key_Up:
        Mover(actual - 1, mods);
        return;
    case Qt::Key_PageDown:
        Mover(actual + FilasPorPagina() - 1, mods);
        return;
    case Qt::Key_PageUp:
        Mover(actual - FilasPorPagina() + 1, mods);
        return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            Mover(0, mods & ~Qt::ControlModifier);
        else if (!FModelo.ColumnasVisibles().isEmpty())
            SetColumnaActual(FModelo.ColumnasVisibles().first());
        return;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            Mover(n - 1, mods & ~Qt::ControlModifier);
        else if (!FModelo.ColumnasVisibles().isEmpty())
            SetColumnaActual(FModelo.ColumnasVisibles().last());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool derecha = e->key() == Qt::Key_Right;
        if (grupo) {
            ExpandirGrupo(FActual, derecha);
            return;
        }
        const QVector<int> vis = FModelo.ColumnasVisibles();
        const int k = int(vis.indexOf(FColumnaActual));
        const int nk = std::clamp(k + (derecha ? 1 : -1), 0, int(vis.size()) - 1);
        if (!vis.isEmpty())
            SetColumnaActual(vis[nk]);
        return;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (grupo) {
            ExpandirGrupo(FActual, e->key() == Qt::Key_Plus);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (grupo) {
            AlternarGrupo(FActual);
            return;
        }
        break;
    case Qt::Key_Space:
        if (e->modifiers() == Qt::ControlModifier && FActualFila >= 0) {
            SeleccionarFila(FActualFila, !FModelo.Seleccionada(FActualFila));
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (!FIncremental.isEmpty()) {
            const QString t = FIncremental.chopped(1);
            FIncremental = t;
            if (!t.isEmpty())
                BuscarIncremental(t);
            viewport()->update();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (!FIncremental.isEmpty()) {
            FIncremental.clear();
            viewport()->update();
            return;
        }
        e->ignore(); // the window may use Esc
        return;
    default:
        break;
    }
    const QString t = e->text();
    if (!t.isEmpty() && t.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        BuscarIncremental(FIncremental + t);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

// ---------------------------------------------------------------- clipboard

QString TGridBandas::TextoCopia() {
    const QVector<int> vis = FModelo.ColumnasVisibles();
    QString r;
    for (int f : FModelo.FilasSeleccionadas()) {
        if (!r.isEmpty())
            r += QLatin1Char('\n');
        for (int i = 0; i < vis.size(); ++i) {
            if (i)
                r += QLatin1Char('\t');
            const auto& c = FModelo.Columnas()[vis[i]];
            if (c.tipo == TGridTipo::Booleano) {
                const TGridFuente* s = FModelo.Fuente();
                r += !s->EsNulo(f, c.campo) && s->Numero(f, c.campo) ? QStringLiteral("Sí")
                                                                     : QStringLiteral("No");
            } else
                r += UnaLinea(FModelo.TextoCelda(f, vis[i]));
        }
    }
    return r;
}

void TGridBandas::CopiarSeleccion() {
    const QString t = TextoCopia();
    if (!t.isEmpty())
        QApplication::clipboard()->setText(t);
}

// ---------------------------------------------------------------- layout file

bool TGridBandas::GuardarDiseno(const QString& ruta) {
    FUltimoError.clear();
    QSaveFile f(ruta);
    if (!AbrirArchivoPrivado(f)) {
        FUltimoError =
            QStringLiteral("No se pudo escribir el diseño de la cuadrícula en \"%1\": %2")
                .arg(ruta, f.errorString());
        return false;
    }
    f.write(FModelo.Diseno());
    if (!f.commit()) {
        FUltimoError =
            QStringLiteral("No se pudo escribir el diseño de la cuadrícula en \"%1\": %2")
                .arg(ruta, f.errorString());
        return false;
    }
    return true;
}

bool TGridBandas::RestaurarDiseno(const QString& ruta) {
    FUltimoError.clear();
    QFile f(ruta);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        FUltimoError = QStringLiteral("No se pudo leer el diseño de la cuadrícula de \"%1\": %2")
                           .arg(ruta, f.errorString());
        return false;
    }
    const QByteArray datos = f.read(4 * 1024 * 1024);
    if (!FModelo.AplicarDiseno(datos, FUltimoError))
        return false;
    Recalcular(true);
    AvisarFiltro();
    return true;
}

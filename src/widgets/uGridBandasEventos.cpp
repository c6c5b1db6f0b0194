// The banded grid's mouse, keyboard and focus handling, incremental search.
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

// ---------------------------------------------------------------- events

bool TGridBandas::viewportEvent(QEvent* e) {
    // A tooltip is shown only when a cell's or group caption's text is wider than the space it is
    // drawn in. In every other case any tooltip is hidden and the event is still consumed, so the
    // base class shows none.
    if (e->type() == QEvent::ToolTip) {
        // The whole text of a cell that does not fit.
        auto* he = static_cast<QHelpEvent*>(e);
        const int v = PosicionEn(he->pos());
        const int k = ColumnaEnX(he->pos().x());
        if (v >= 0 && k >= 0) {
            const int col = FModelo.ColumnasVisibles()[k];
            const int fila = FModelo.FilaFuente(v);
            QString t;
            // This matches the text rectangle PintarCelda uses: the width minus a margin on each
            // side and the one-pixel grid line. For example, width 100 with a margin of 3 gives
            // 93.
            int disponible = FModelo.Columnas()[col].ancho - 2 * kMargenTexto - 1;
            // FilaFuente is negative for a group row. The caption is measured in bold, the way
            // PintarFila draws it, against the width from the content start to the right edge less
            // two indents.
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
                // Passing the cell rectangle lets Qt drop the tooltip once the pointer leaves that
                // cell.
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
    // Any press ends the incremental search, including a press below the last row.
    FIncremental.clear();
    if (v < 0)
        return;
    const int k = ColumnaEnX(pos.x());
    // A click also moves the current column, which incremental search and the cell focus frame
    // both use.
    if (k >= 0)
        FColumnaActual = FModelo.ColumnasVisibles()[k];
    if (FModelo.EsGrupo(v)) {
        const TGridGrupo& g = FModelo.Grupo(v);
        // The expand box is one indent wide at the group's level. With XContenido 20,
        // SangriaGrupos 32 and FSangria 16, a level-1 group has x = 20 - 32 + 16 = 4, so the box
        // covers 4..19.
        const int x = XContenido() - SangriaGrupos() + g.nivel * FSangria;
        const bool enCaja = pos.x() >= x && pos.x() < x + FSangria;
        // Without Shift, the group row becomes current as if Ctrl were held, which keeps the row
        // selection. A plain left click then clears it explicitly.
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
    // A drag selection starts only on a click without Shift. A click without Ctrl also resets the
    // anchor the drag extends from.
    FArrastrandoSel = !(e->modifiers() & Qt::ShiftModifier);
    if (FArrastrandoSel && !(e->modifiers() & Qt::ControlModifier))
        FAncla = v;
}

void TGridBandas::mouseMoveEvent(QMouseEvent* e) {
    if (!FArrastrandoSel || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = e->position().toPoint();
    int v;
    // Above the viewport the target is one row before the first visible row. Below it, the target
    // is a page past the first visible row, capped at the last row.
    if (pos.y() < 0)
        v = std::max(0, verticalScrollBar()->value() - 1);
    else if (pos.y() >= viewport()->height())
        v = std::min(FModelo.FilasVista() - 1, verticalScrollBar()->value() + FilasPorPagina());
    else
        v = PosicionEn(pos);
    // A point under the last row maps to the last row.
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
    // Listeners receive the source row index, not the view position.
    emit dobleClicFila(FModelo.FilaFuente(v));
}

void TGridBandas::contextMenuEvent(QContextMenuEvent* e) {
    emit menuContextualSolicitado(e->globalPos());
}

void TGridBandas::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // A repaint is needed because selection colours and the focus frames depend on hasFocus().
    viewport()->update();
}

void TGridBandas::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void TGridBandas::BuscarIncremental(const QString& texto) {
    // Without a current column there is nothing to search in, so typed text is ignored.
    if (FColumnaActual < 0)
        return;
    // Rows still arriving are taken (and the view refreshed) before the current row is read,
    // so that the search starts from the current company where it now is.
    FModelo.UsarTodas();
    // With no current row (FActual is -1), the search starts at row 0.
    const int desde = std::max(0, FActual);
    const int v = FModelo.BuscarIncremental(FColumnaActual, texto, desde);
    // When nothing matches, FIncremental keeps its previous text, so the typed character is
    // dropped and only the highlight is repainted.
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
    // actual treats "no current row" as row 0. Down from that state goes to row 0 rather than 1.
    const int actual = std::max(0, FActual);
    switch (e->key()) {
    case Qt::Key_Down:
        Mover(FActual < 0 ? 0 : actual + 1, mods);
        return;
    case Qt::Key_Up:
        Mover(actual - 1, mods);
        return;
    case Qt::Key_PageDown:
        // PageDown and PageUp move one row less than a page: with 20 rows per page, PageDown from
        // row 5 targets row 24.
        Mover(actual + FilasPorPagina() - 1, mods);
        return;
    case Qt::Key_PageUp:
        Mover(actual - FilasPorPagina() + 1, mods);
        return;
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End jump to the first or last row, with Ctrl removed so that only
        // Shift affects selection. Without Ctrl they move to the first or last visible column.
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
        // On a group row, Left collapses and Right expands. Otherwise the current column moves one
        // step, clamped at the ends.
        if (grupo) {
            ExpandirGrupo(FActual, derecha);
            return;
        }
        const QVector<int> vis = FModelo.ColumnasVisibles();
        // If the current column is not visible, indexOf gives -1, so both Right and Left land on
        // the first column (clamp of 0 and of -2 to 0).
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
        // Ctrl+Space toggles the selection of the current data row only. FActualFila is negative
        // on group rows.
        if (e->modifiers() == Qt::ControlModifier && FActualFila >= 0) {
            SeleccionarFila(FActualFila, !FModelo.Seleccionada(FActualFila));
            return;
        }
        break;
    case Qt::Key_Backspace:
        if (!FIncremental.isEmpty()) {
            // Backspace shortens the search text. If it becomes empty the search ends without
            // moving the current row.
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
        // Ignoring Esc passes it on to the parent widgets.
        e->ignore(); // the window may use Esc
        return;
    default:
        break;
    }
    const QString t = e->text();
    // Printable text without Ctrl, Alt or Meta extends the incremental search. Shift is allowed,
    // so capitals can be typed.
    if (!t.isEmpty() && t.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        BuscarIncremental(FIncremental + t);
        return;
    }
    // Keys not handled here go to the base class, for example for scrolling.
    QAbstractScrollArea::keyPressEvent(e);
}

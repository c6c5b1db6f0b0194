// The banded grid's find panel, filter row, group-by box, sort, and their menus.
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

// ---------------------------------------------------------------- panels

void TGridBandas::SetPanelBusquedaVisible(bool visible) {
    if (visible == PanelBusquedaVisible())
        return;
    // Typing went to the find text: once it is hidden, the keys go to the rows again.
    QWidget* foco = QApplication::focusWidget();
    const bool focoEnPanel = foco && FPanel->isAncestorOf(foco);
    FPanel->setVisible(visible);
    if (!visible && focoEnPanel)
        setFocus(Qt::OtherFocusReason);
    // The panel takes vertical space, so the viewport and header are laid out again.
    ActualizarGeometria();
    emit panelBusquedaVisibleCambiado(visible);
}

bool TGridBandas::PanelBusquedaVisible() const {
    // isVisibleTo reports the panel's own flag even while the grid itself is hidden, so the toggle
    // also works before the grid is shown.
    return FPanel->isVisibleTo(this);
}

void TGridBandas::TextoBusquedaCambiado(const QString& texto) {
    FModelo.SetTextoBusqueda(texto);
    // A trimmed, folded copy of the text is cached for PintarCelda to highlight matches on every
    // cell.
    FBusquedaPlegada = GridPlegar(texto.trimmed());
    Recalcular();
    AvisarFiltro();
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
    // Filter editors are rebuilt from scratch: the old ones are deleted, then one editor per
    // visible column is keyed by the model column index.
    qDeleteAll(FEncabezado->FEditores);
    FEncabezado->FEditores.clear();
    const auto& cols = FModelo.Columnas();
    for (int c : FModelo.ColumnasVisibles()) {
        QWidget* w = nullptr;
        if (cols[c].tipo == TGridTipo::Booleano) {
            auto* cb = new QComboBox(FEncabezado->FZonaFiltros);
            cb->addItems({QStringLiteral("(Todos)"), QStringLiteral("Marcado"),
                          QStringLiteral("Sin marcar")});
            // The current value is set before connecting, so filling the editor does not run the
            // handler or recalculate.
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
            // As with the combos, the text is set before connecting, so the initial value does not
            // trigger a recalculation.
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
        w->setAccessibleName(w->toolTip());
        w->show();
        FEncabezado->FEditores.insert(c, w);
    }
    FEncabezado->ColocarEditores();
}

void TGridBandas::SetFiltroColumna(int columna, const QString& texto) {
    // When the column has an editor, setting its value fires its handler, which updates the model.
    // A column without an editor, such as a hidden one, is changed in the model directly.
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
    {
        // Blocking the find box's signals stops TextoBusquedaCambiado from recalculating. The
        // model text and the cached folded text are cleared directly instead, and
        // LimpiarFiltroFila does the single recalculation.
        const QSignalBlocker b(FPanel->FTexto);
        FPanel->FTexto->clear();
    }
    FModelo.SetTextoBusqueda(QString());
    FBusquedaPlegada.clear();
    LimpiarFiltroFila();
}

void TGridBandas::LimpiarFiltroFila() {
    for (QWidget* w : std::as_const(FEncabezado->FEditores)) {
        // Each editor's signals are blocked while it is cleared, so clearing several filters
        // recalculates once rather than once per editor.
        const QSignalBlocker bw(w);
        if (auto* ed = qobject_cast<QLineEdit*>(w))
            ed->clear();
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            cb->setCurrentIndex(0);
    }
    FModelo.LimpiarFiltroFila();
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
    // Toggles the group's expanded state. Positions that are not group rows are ignored.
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
        // With a single band, its entries go straight into the given menu and the band action
        // names the band. Otherwise each band gets its own submenu.
        QMenu* sub = soloBanda >= 0 ? &menu : menu.addMenu(bandas[b].titulo);
        QAction* ab = sub->addAction(
            soloBanda >= 0 ? QStringLiteral("Mostrar la banda \"%1\"").arg(bandas[b].titulo)
                           : QStringLiteral("Mostrar la banda"));
        ab->setCheckable(true);
        ab->setChecked(!bandas[b].oculta);
        connect(ab, &QAction::toggled, this, [this, b](bool on) { SetBandaOculta(b, !on); });
        sub->addSeparator();
        // Columns are listed in OrdenColumnas order, filtered to this band.
        for (int c : FModelo.OrdenColumnas()) {
            if (cols[c].banda != b || cols[c].nuncaOfrecida)
                continue;
            QAction* a = sub->addAction(cols[c].titulo);
            a->setCheckable(true);
            a->setChecked(!cols[c].oculta);
            // A shown column's entry is disabled when it is the only visible column, so the last
            // column cannot be hidden. Hidden columns, and columns not visible for another reason,
            // stay enabled.
            a->setEnabled(cols[c].oculta || visibles > 1 || !FModelo.ColumnaVisible(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) { SetColumnaOculta(c, !on); });
        }
    }
}

void TGridBandas::MenuEncabezado(int columna, const QPoint& global) {
    QMenu menu(this);
    const auto& col = FModelo.Columnas()[columna];
    menu.addAction(QStringLiteral("Orden ascendente"), this, [this, columna] {
        // Ascending and descending replace the whole sort with one level on this column. The
        // second field is true for descending.
        SetOrden({{columna, false}});
    });
    menu.addAction(QStringLiteral("Orden descendente"), this, [this, columna] {
        SetOrden({{columna, true}});
    });
    QAction* quitar = menu.addAction(QStringLiteral("Quitar orden"), this, [this, columna] {
        FModelo.QuitarOrden(columna);
        Recalcular();
    });
    // "Quitar orden" is enabled only when this column is one of the sort levels.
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
    // Hiding is refused for never-offered columns and for the only visible column.
    ocultar->setEnabled(!col.nuncaOfrecida && FModelo.ColumnasVisibles().size() > 1);
    QMenu* sub = menu.addMenu(QStringLiteral("Columnas"));
    MenuColumnas(*sub, -1);
    // exec() blocks until the menu closes. The chosen action's lambda runs before it returns,
    // while the menu still exists.
    menu.exec(global);
}

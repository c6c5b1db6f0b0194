// Copying the banded grid's selected rows to the clipboard.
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

// ---------------------------------------------------------------- clipboard

QString TGridBandas::TextoCopia() {
    // Cells are taken from the visible columns in display order, so hidden columns are never
    // copied. Rows are joined with newlines and cells with tabs: with rows 3 and 7 selected and
    // columns A and B visible, the text is "a3\tb3\na7\tb7".
    const QVector<int> vis = FModelo.ColumnasVisibles();
    QString r;
    for (int f : FModelo.FilasSeleccionadas()) {
        if (!r.isEmpty())
            r += QLatin1Char('\n');
        for (int i = 0; i < vis.size(); ++i) {
            if (i)
                r += QLatin1Char('\t');
            const auto& c = FModelo.Columnas()[vis[i]];
            // Checkbox columns are written as "Sí" or "No" from the field's numeric value, and a
            // null value counts as "No". All other columns use the model's cell text passed
            // through UnaLinea.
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
    // With no selected rows the text is empty, and the clipboard is left as it was rather than
    // cleared.
    const QString t = TextoCopia();
    if (!t.isEmpty())
        QApplication::clipboard()->setText(t);
}

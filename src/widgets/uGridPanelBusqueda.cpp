/*
 * Builds the grey find bar: a text box, a "Limpiar" button and a close button, starting hidden.
 * Every text change is forwarded to the host's TextoBusquedaCambiado. Both buttons work by
 * clearing the text, which reaches the host through that same signal. The event filter on the text
 * box handles keys that leave the panel.
 */
#include "uGridPanelBusqueda.h"

#include "uGridAnfitrion.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TGridPanelBusqueda::TGridPanelBusqueda(IGridAnfitrion* g) : QWidget(g->Control()), G(g) {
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
    FTexto->setAccessibleName(QStringLiteral("Buscar"));
    FTexto->setAccessibleDescription(FTexto->placeholderText());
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
    // Using the host control as the context object drops these connections when that control is
    // destroyed.
    connect(FTexto, &QLineEdit::textChanged, G->Control(),
            [this](const QString& t) { G->TextoBusquedaCambiado(t); });
    connect(FLimpiar, &QPushButton::clicked, G->Control(), [this] { FTexto->clear(); });
    connect(FCerrar, &QToolButton::clicked, G->Control(), [this] {
        FTexto->clear();
        // The text is cleared before hiding, so the rows are no longer filtered once the panel
        // closes.
        G->SetPanelBusquedaVisible(false);
        G->Control()->setFocus();
    });
    hide();
}

bool TGridPanelBusqueda::eventFilter(QObject* o, QEvent* e) {
    if (o == FTexto && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            // Esc first clears the text, then leaves the panel for the rows.
            if (!FTexto->text().isEmpty())
                FTexto->clear();
            else
                G->Control()->setFocus();
            // Returning true consumes the key, so the line edit never sees it.
            return true;
        }
        // Down, Return and Enter move focus from the text box to the rows.
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            G->Control()->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

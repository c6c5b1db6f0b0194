#include "widgets/uStatusBarPaneles.h"

#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uMyProgress.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

// One panel: a picture and a text, or a widget filling it; a thin line at its right end.
class TStatusBarPaneles::TPanel : public QWidget {
public:
    TPanel(const QString& texto, int ancho, const QIcon& icono, QWidget* parent)
        : QWidget(parent), FTexto(texto), FIcono(icono), FAncho(ancho) {
        // The panel asks for its width but gives way when the bar is narrower than the sum of
        // its panels: a panel never reaches over its neighbour.
        setMinimumWidth(std::min(ancho, kAnchoMinimo));
        setMaximumWidth(ancho);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 3, 7, 3);
        layout->setSpacing(0);
        ActualizarTexto();
    }

    QString Texto() const { return FTexto; }
    void SetTexto(const QString& texto) {
        FTexto = texto;
        ActualizarTexto();
        update();
    }
    void SetIcono(const QIcon& icono) {
        FIcono = icono;
        ActualizarTexto();
        update();
    }
    QWidget* Widget() const { return FWidget; }
    void SetWidget(QWidget* w) {
        if (FWidget)
            FWidget->deleteLater();
        FWidget = w;
        if (w) {
            w->setParent(this);
            layout()->addWidget(w);
            w->show();
        }
        update();
    }

    QSize sizeHint() const override { return QSize(FAncho, fontMetrics().height() + 8); }
    QSize minimumSizeHint() const override {
        return QSize(minimumWidth(), fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(estilo::Borde());
        p.drawLine(width() - 1, 4, width() - 1, height() - 4);
        if (FWidget)
            return;
        int x = 6;
        if (!FIcono.isNull()) {
            FIcono.paint(&p, QRect(x, (height() - 16) / 2, 16, 16), Qt::AlignCenter,
                         isEnabled() ? QIcon::Normal : QIcon::Disabled);
            x += 16 + 5;
        }
        p.setPen(isEnabled() ? estilo::Texto() : estilo::TextoInactivo());
        const QRect r = RectTexto();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(FTexto, Qt::ElideRight, r.width()));
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        ActualizarTexto();
    }

private:
    static constexpr int kAnchoMinimo = 40;

    // Where the text goes: right of the picture, clear of the line at the right end.
    QRect RectTexto() const {
        const int x = FIcono.isNull() ? 6 : 6 + 16 + 5;
        return QRect(x, 0, std::max(0, width() - x - 7), height());
    }
    // The whole text goes to assistive technology, and to the tooltip when the panel cuts it.
    void ActualizarTexto() {
        setAccessibleName(FTexto);
        setToolTip(fontMetrics().horizontalAdvance(FTexto) > RectTexto().width() ? FTexto
                                                                                 : QString());
    }

    QString FTexto;
    QIcon FIcono;
    int FAncho;
    QPointer<QWidget> FWidget;
};

TStatusBarPaneles::TStatusBarPaneles(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QStatusBar::item{border:none;}"));
}

int TStatusBarPaneles::AgregarPanel(const QString& texto, int ancho, const QIcon& icono) {
    auto* panel = new TPanel(texto, ancho, icono, this);
    panel->installEventFilter(this);
    addWidget(panel);
    FPaneles << panel;
    return int(FPaneles.size()) - 1;
}

void TStatusBarPaneles::CrearPanelesPrincipales() {
    AgregarPanel(tr("Base"), 200);
    AgregarPanel(tr("Total empresas"), 150);
    AgregarPanel(tr("Seleccionadas"), 200);
    AgregarPanel(QStringLiteral("0"), 100, iconos::Icono(QStringLiteral("filtro")));
    const int progreso = AgregarPanel(QString(), 200);
    AgregarPanel(tr("Version"), 120);
    // The last panel is empty: it gives up its room first when the window is narrow.
    const int extra = AgregarPanel(QString(), 120);
    FPaneles.at(extra)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FPaneles.at(extra)->setMinimumWidth(0);
    FBarra = new TBarraProgreso;
    FBarra->setObjectName(QStringLiteral("pbrMain"));
    SetWidget(progreso, FBarra);
}

QString TStatusBarPaneles::Texto(int indice) const {
    return indice >= 0 && indice < FPaneles.size() ? FPaneles.at(indice)->Texto() : QString();
}

void TStatusBarPaneles::SetTexto(int indice, const QString& texto) {
    if (indice >= 0 && indice < FPaneles.size())
        FPaneles.at(indice)->SetTexto(texto);
}

void TStatusBarPaneles::SetIcono(int indice, const QIcon& icono) {
    if (indice >= 0 && indice < FPaneles.size())
        FPaneles.at(indice)->SetIcono(icono);
}

void TStatusBarPaneles::SetWidget(int indice, QWidget* widget) {
    if (indice < 0 || indice >= FPaneles.size())
        return;
    FPaneles.at(indice)->SetWidget(widget);
    if (widget)
        widget->installEventFilter(this);
}

QWidget* TStatusBarPaneles::Widget(int indice) const {
    return indice >= 0 && indice < FPaneles.size() ? FPaneles.at(indice)->Widget() : nullptr;
}

QWidget* TStatusBarPaneles::Panel(int indice) const {
    return FPaneles.value(indice);
}

bool TStatusBarPaneles::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < FPaneles.size(); ++i) {
            if (watched == FPaneles.at(i) || watched == FPaneles.at(i)->Widget()) {
                emit PanelDobleClic(i);
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void TStatusBarPaneles::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), estilo::FondoPestanas());
    p.setPen(estilo::Borde());
    p.drawLine(0, 0, width(), 0);
}

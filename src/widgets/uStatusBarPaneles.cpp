#include "widgets/uStatusBarPaneles.h"

#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uMyProgress.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPointer>

// One panel: a picture and a text, or a widget filling it; a thin line at its right end.
class TStatusBarPaneles::TPanel : public QWidget {
public:
    TPanel(const QString& texto, int ancho, const QIcon& icono, QWidget* parent)
        : QWidget(parent), FTexto(texto), FIcono(icono) {
        setFixedWidth(ancho);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 3, 7, 3);
        layout->setSpacing(0);
    }

    QString Texto() const { return FTexto; }
    void SetTexto(const QString& texto) {
        FTexto = texto;
        setToolTip(fontMetrics().horizontalAdvance(texto) > width() - 14 ? texto : QString());
        update();
    }
    void SetIcono(const QIcon& icono) {
        FIcono = icono;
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

    QSize sizeHint() const override { return QSize(width(), fontMetrics().height() + 8); }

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
        const QRect r(x, 0, width() - x - 7, height());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(FTexto, Qt::ElideRight, r.width()));
    }

private:
    QString FTexto;
    QIcon FIcono;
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
    AgregarPanel(QString(), 120);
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

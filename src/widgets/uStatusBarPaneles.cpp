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
#include <numeric>

// One panel: a picture and a text, or a widget filling it; a thin line at its right end. The bar
// places it (see TStatusBarPaneles::Distribuir) from the widths it asks for.
class TStatusBarPaneles::TPanel : public QWidget {
public:
    TPanel(const QString& texto, int ancho, const QIcon& icono, QWidget* parent)
        : QWidget(parent), FTexto(texto), FIcono(icono), FAncho(ancho) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 3, kMargenDerecho, 3);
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
    /// The empty last panel: it gives its room up first when the bar is narrow.
    void SetCedeSitio(bool cede) { FCedeSitio = cede; }
    bool CedeSitio() const { return FCedeSitio; }

    /// The width the panel asks for: its own, or its text's when that is wider (up to
    /// kCrecimientoMaximo times its own, so that one panel cannot push the others aside).
    int AnchoDeseado() const {
        return std::clamp(AnchoContenido(), FAncho, kCrecimientoMaximo * FAncho);
    }
    /// The width below which its text (or its widget) no longer shows whole.
    int AnchoNecesario() const {
        if (FCedeSitio)
            return 0;
        return std::min(AnchoDeseado(), AnchoContenido());
    }
    /// The narrowest it becomes, cutting its text, before the panels after it lose their room.
    int AnchoMinimo() const { return FCedeSitio ? 0 : std::min(FAncho, kAnchoMinimo); }

    QSize sizeHint() const override { return QSize(AnchoDeseado(), Alto()); }
    QSize minimumSizeHint() const override { return QSize(AnchoMinimo(), Alto()); }
    int Alto() const { return fontMetrics().height() + 8; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(estilo::Borde());
        p.drawLine(width() - 1, 4, width() - 1, height() - 4);
        if (FWidget)
            return;
        if (!FIcono.isNull()) {
            FIcono.paint(&p, QRect(6, (height() - 16) / 2, 16, 16), Qt::AlignCenter,
                         isEnabled() ? QIcon::Normal : QIcon::Disabled);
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
    static constexpr int kCrecimientoMaximo = 2;
    static constexpr int kMargenDerecho = 7;

    int XTexto() const { return FIcono.isNull() ? 6 : 6 + 16 + 5; }
    // The width that shows the whole text (or the widget at the width it asks for); 0 for an
    // empty panel.
    int AnchoContenido() const {
        if (FWidget)
            return 6 + FWidget->sizeHint().width() + kMargenDerecho;
        if (FTexto.isEmpty())
            return FIcono.isNull() ? 0 : XTexto() + kMargenDerecho;
        return XTexto() + fontMetrics().horizontalAdvance(FTexto) + kMargenDerecho + 1;
    }
    // Where the text goes: right of the picture, clear of the line at the right end.
    QRect RectTexto() const {
        const int x = XTexto();
        return QRect(x, 0, std::max(0, width() - x - kMargenDerecho), height());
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
    bool FCedeSitio = false;
    QPointer<QWidget> FWidget;
};

TStatusBarPaneles::TStatusBarPaneles(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QStatusBar::item{border:none;}"));
}

int TStatusBarPaneles::AgregarPanel(const QString& texto, int ancho, const QIcon& icono) {
    // The panels are not items of the status bar's own layout: the bar places them itself, so
    // that a narrow bar takes room first from the empty panel, then from the room panels have
    // beyond their texts, and only then cuts texts.
    auto* panel = new TPanel(texto, ancho, icono, this);
    panel->installEventFilter(this);
    FPaneles << panel;
    panel->show();
    Cambiado();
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
    FPaneles.at(extra)->SetCedeSitio(true);
    FBarra = new TBarraProgreso;
    FBarra->setObjectName(QStringLiteral("pbrMain"));
    SetWidget(progreso, FBarra);
}

QString TStatusBarPaneles::Texto(int indice) const {
    return indice >= 0 && indice < FPaneles.size() ? FPaneles.at(indice)->Texto() : QString();
}

void TStatusBarPaneles::SetTexto(int indice, const QString& texto) {
    if (indice < 0 || indice >= FPaneles.size() || FPaneles.at(indice)->Texto() == texto)
        return;
    FPaneles.at(indice)->SetTexto(texto);
    Cambiado();
}

void TStatusBarPaneles::SetIcono(int indice, const QIcon& icono) {
    if (indice < 0 || indice >= FPaneles.size())
        return;
    FPaneles.at(indice)->SetIcono(icono);
    Cambiado();
}

void TStatusBarPaneles::SetWidget(int indice, QWidget* widget) {
    if (indice < 0 || indice >= FPaneles.size())
        return;
    FPaneles.at(indice)->SetWidget(widget);
    if (widget)
        widget->installEventFilter(this);
    Cambiado();
}

QWidget* TStatusBarPaneles::Widget(int indice) const {
    return indice >= 0 && indice < FPaneles.size() ? FPaneles.at(indice)->Widget() : nullptr;
}

QWidget* TStatusBarPaneles::Panel(int indice) const {
    return FPaneles.value(indice);
}

QSize TStatusBarPaneles::sizeHint() const {
    int ancho = 0;
    int alto = fontMetrics().height() + 8;
    for (const TPanel* p : FPaneles) {
        ancho += p->AnchoDeseado();
        alto = std::max(alto, p->Alto());
    }
    return QSize(ancho, alto + kBordeSuperior);
}

QSize TStatusBarPaneles::minimumSizeHint() const {
    // The bar never makes the window wider: its panels give way instead.
    return QSize(0, sizeHint().height());
}

std::vector<int> TStatusBarPaneles::AnchosPaneles(int AAncho) const {
    const int n = int(FPaneles.size());
    const size_t cuenta = FPaneles.size();
    std::vector<int> deseado(cuenta), necesario(cuenta), minimo(cuenta);
    for (int i = 0; i < n; ++i) {
        deseado[size_t(i)] = FPaneles.at(i)->AnchoDeseado();
        necesario[size_t(i)] = FPaneles.at(i)->AnchoNecesario();
        minimo[size_t(i)] = FPaneles.at(i)->AnchoMinimo();
    }
    std::vector<int> anchos = deseado;
    int falta = std::accumulate(anchos.begin(), anchos.end(), 0) - std::max(0, AAncho);
    // Takes up to `falta` pixels from the panels, down to `hasta`, in proportion to what each
    // can give (the pixels left over by rounding from the first ones that still can).
    auto ceder = [&](const std::vector<int>& hasta) {
        if (falta <= 0)
            return;
        int puede = 0;
        for (int i = 0; i < n; ++i)
            puede += anchos[size_t(i)] - hasta[size_t(i)];
        if (puede <= 0)
            return;
        const int tomar = std::min(falta, puede);
        int tomado = 0;
        for (int i = 0; i < n; ++i) {
            const int margen = anchos[size_t(i)] - hasta[size_t(i)];
            const int t = int(int64_t(tomar) * margen / puede);
            anchos[size_t(i)] -= t;
            tomado += t;
        }
        for (int i = 0; i < n && tomado < tomar; ++i)
            if (anchos[size_t(i)] > hasta[size_t(i)]) {
                --anchos[size_t(i)];
                ++tomado;
            }
        falta -= tomado;
    };
    ceder(necesario);
    ceder(minimo);
    return anchos;
}

void TStatusBarPaneles::Distribuir() {
    const QRect zona = contentsRect().adjusted(0, kBordeSuperior, 0, 0);
    const std::vector<int> anchos = AnchosPaneles(zona.width());
    int x = zona.left();
    for (int i = 0; i < FPaneles.size(); ++i) {
        // A panel that no longer fits at all (a very narrow window) is left with no room.
        const int ancho = std::clamp(anchos[size_t(i)], 0, std::max(0, zona.right() + 1 - x));
        FPaneles.at(i)->setGeometry(x, zona.top(), ancho, zona.height());
        x += ancho;
    }
}

void TStatusBarPaneles::Cambiado() {
    updateGeometry();
    Distribuir();
}

bool TStatusBarPaneles::event(QEvent* event) {
    const bool r = QStatusBar::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutRequest ||
        event->type() == QEvent::StyleChange)
        Distribuir();
    return r;
}

void TStatusBarPaneles::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    Distribuir();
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

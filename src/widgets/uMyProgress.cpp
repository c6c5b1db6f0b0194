/*
 * Draws the status-bar progress bar, keeps a taskbar progress model in step with it, and wraps
 * both for other windows. TMyProgress forwards position and total to TTaskbarProgress. Its Aplicar
 * writes them into the linked bar's maximum and value, then calls Emitir. Emitir sends the
 * fraction through the environment's EmisorBarraTareas callback, or else as a launcher-entry
 * Update signal on the session bus, and skips a repeat of the last thousandth and visibility. An
 * event filter on the bar sends again when the bar is shown or hidden, and TBarraProgreso runs its
 * marquee timer only while marquee mode is on and the bar is visible.
 */
#include "widgets/uMyProgress.h"

#include "widgets/uEstilo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QVariantMap>

#include <cmath>

// ---- TBarraProgreso ------------------------------------------------------------------------

TBarraProgreso::TBarraProgreso(QWidget* parent) : QProgressBar(parent) {
    // paintEvent draws the whole bar itself, so the default text is turned off; the 0..100 range
    // is replaced once a TTaskbarProgress is linked and applies its total.
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
    setMinimumHeight(12);
    FAnimacion = new QTimer(this);
    // Every 40 ms the step advances by one of 100, so the block crosses the bar once every 4
    // seconds.
    FAnimacion->setInterval(40);
    connect(FAnimacion, &QTimer::timeout, this, [this] {
        FPaso = (FPaso + 1) % 100;
        update();
    });
}

void TBarraProgreso::SetMarquee(bool activo) {
    FMarquee = activo;
    // Restarting at step 0 puts the block back just outside the left edge.
    FPaso = 0;
    ActualizarAnimacion();
    update();
}

void TBarraProgreso::ActualizarAnimacion() {
    // Checked again on each mode change and on each show and hide, so a hidden bar never keeps the
    // timer running.
    if (FMarquee && isVisible())
        FAnimacion->start();
    else
        FAnimacion->stop();
}

void TBarraProgreso::showEvent(QShowEvent* event) {
    QProgressBar::showEvent(event);
    ActualizarAnimacion();
}

void TBarraProgreso::hideEvent(QHideEvent* event) {
    QProgressBar::hideEvent(event);
    ActualizarAnimacion();
}

void TBarraProgreso::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The bar is drawn 2 px short of the widget's top and bottom.
    const QRect r = rect().adjusted(0, 2, 0, -2);
    p.fillRect(r, QColor(0xE4, 0xE4, 0xE4));
    if (FMarquee) {
        // a block a quarter as wide as the bar, entering at the left and leaving at the right
        const int bloque = qMax(8, r.width() / 4);
        // At step 0 the block lies one block-width left of the bar, fully outside, and it moves
        // right by (width + block) per 100 steps. Example: width 200, block 50 and step 40 give x
        // = -50 + 250*40/100 = 50 from r.left(); intersected clips what falls outside the bar.
        const int x = r.left() - bloque + (r.width() + bloque) * FPaso / 100;
        p.fillRect(QRect(x, r.top(), bloque, r.height()).intersected(r), estilo::Progreso());
        return;
    }
    // 64-bit arithmetic keeps maximum minus minimum, and width times done, from overflowing int
    // when the range is wide.
    const qint64 rango = qint64(maximum()) - minimum();
    if (rango <= 0)
        return;
    const qint64 hecho = qBound<qint64>(0, qint64(value()) - minimum(), rango);
    // Example: minimum 0, maximum 250, value 100 and width 200 give 200*100/250 = 80 px of fill.
    const int ancho = int(r.width() * hecho / rango);
    p.fillRect(QRect(r.left(), r.top(), ancho, r.height()), estilo::Progreso());
}

// ---- TTaskbarProgress ----------------------------------------------------------------------

namespace {

void EmitirPorDBus(double fraccion, bool visible) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // no desktop session: nothing to show it on
    QDBusMessage m = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/tarvex"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap propiedades;
    propiedades.insert(QStringLiteral("progress"), fraccion);
    propiedades.insert(QStringLiteral("progress-visible"), visible);
    // The arguments are the application URI followed by a map of properties, the order the
    // launcher-entry Update signal takes.
    m << TTaskbarProgress::UriAplicacion() << propiedades;
    bus.send(m);
}

} // namespace

TTaskbarProgress::TTaskbarProgress(const TEntorno& AEntorno, QObject* parent)
    : QObject(parent), FEntorno(AEntorno) {}

QString TTaskbarProgress::UriAplicacion() {
    QString nombre = QGuiApplication::desktopFileName();
    if (nombre.endsWith(QLatin1String(".desktop")))
        nombre.chop(8);
    if (nombre.isEmpty())
        nombre = QStringLiteral("tarvex");
    return QStringLiteral("application://%1.desktop").arg(nombre);
}

void TTaskbarProgress::SetBarra(QProgressBar* barra) {
    // The filter comes off the old bar so its show and hide events no longer trigger Emitir.
    if (FWidgetBarra)
        FWidgetBarra->removeEventFilter(this);
    // Both fields hold the same bar; the QPointer turns null when the widget is destroyed, and
    // Barra and Aplicar test that one before touching FBarra.
    FBarra = barra;
    FWidgetBarra = barra;
    if (barra)
        barra->installEventFilter(this);
    // Applied at once so the new bar takes the current total and position.
    Aplicar();
}

void TTaskbarProgress::SetTotal(int total) {
    FTotal = qMax(0, total);
    Aplicar();
}

void TTaskbarProgress::SetPosicion(int posicion) {
    FPosicion = qMax(0, posicion);
    Aplicar();
}

double TTaskbarProgress::Fraccion() const {
    if (FTotal <= 0)
        return 0.0;
    // Example: position 30 of total 120 gives 0.25; a position past the total is held at 1.
    return qBound(0.0, double(FPosicion) / double(FTotal), 1.0);
}

bool TTaskbarProgress::VisibleEnLanzador() const {
    // Only the bar's own hidden flag counts, not hidden ancestors; with no bar linked the launcher
    // entry is never shown.
    return FWidgetBarra && !FWidgetBarra->isHidden() && FPosicion > 0 && FTotal > 0;
}

void TTaskbarProgress::Aplicar() {
    if (FWidgetBarra) {
        const int minimo = FBarra->minimum();
        // Example: minimum 0, total 250 and position 300 give maximum 250 and value 250, a full
        // bar; a huge total is held at the int maximum.
        const qint64 maximo =
            qMin<qint64>(qint64(minimo) + FTotal, std::numeric_limits<int>::max());
        FBarra->setMaximum(int(maximo));
        // a position beyond the total shows a full bar (the bar would ignore the value)
        FBarra->setValue(int(qMin<qint64>(qint64(minimo) + FPosicion, maximo)));
    }
    // Emitted even with no bar, though then always as not visible.
    Emitir();
}

void TTaskbarProgress::Emitir() {
    const bool visible = VisibleEnLanzador();
    // Rounding to thousandths decides what counts as a change: 1 of 3 gives 333, and later steps
    // that still round to 333 send nothing.
    const int milesimo = int(std::lround(Fraccion() * 1000.0));
    // FUltimoMilesimo starts at -1, so the first call always sends.
    if (milesimo == FUltimoMilesimo && visible == FUltimoVisible)
        return;
    FUltimoMilesimo = milesimo;
    FUltimoVisible = visible;
    if (FEntorno.EmisorBarraTareas)
        FEntorno.EmisorBarraTareas(milesimo / 1000.0, visible);
    else
        EmitirPorDBus(milesimo / 1000.0, visible);
}

bool TTaskbarProgress::eventFilter(QObject* watched, QEvent* event) {
    // Show and hide events, including those that come from a parent, can change VisibleEnLanzador,
    // so the launcher is updated at once.
    if (watched == FWidgetBarra.data() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
         event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent))
        Emitir();
    return QObject::eventFilter(watched, event);
}

// ---- TMyProgress ---------------------------------------------------------------------------

TMyProgress::TMyProgress(TBarraProgreso* barra, TTaskbarProgress* taskbar, QObject* owner)
    : QObject(owner), FBarra(barra), FTaskbar(taskbar) {
    // Links the bar to the taskbar progress unless it is linked already, so positions set here
    // reach the bar.
    if (FTaskbar && FBarra && FTaskbar->Barra() != FBarra)
        FTaskbar->SetBarra(FBarra);
}

bool TMyProgress::Visible() const {
    // The same test the launcher's visibility uses: the bar's own hidden flag.
    return FBarra && !FBarra->isHidden();
}

void TMyProgress::SetVisible(bool visible) {
    if (FBarra)
        FBarra->setVisible(visible);
}

void TMyProgress::Marquee(bool activo) {
    if (!FBarra)
        return;
    FBarra->SetMarquee(activo);
    // repaint draws at once rather than on a later event-loop pass.
    FBarra->repaint();
}

void TMyProgress::SetPosicion(int posicion) {
    // The taskbar progress sets the bar's value through Aplicar; this object never writes it
    // directly.
    if (FTaskbar)
        FTaskbar->SetPosicion(posicion);
    if (FBarra)
        FBarra->repaint();
}

void TMyProgress::SetTotal(int total) {
    // Only the taskbar total changes; Aplicar turns it into the bar's maximum.
    if (FTaskbar)
        FTaskbar->SetTotal(total);
}

#pragma once
// Progress: the green status-bar bar, the program's taskbar progress (the launcher entry of the
// desktop, where it offers one) that the bar follows, and TMyProgress, the one object other
// windows use to show how far a long task has come.
#include "common/uEntorno.h"

#include <QObject>
#include <QPointer>
#include <QProgressBar>

#include <functional>

class QTimer;

/// The status-bar progress bar: a green bar that fills its place, without text or border. In
/// marquee mode a green block moves across it without showing a position.
class TBarraProgreso : public QProgressBar {
    Q_OBJECT
public:
    explicit TBarraProgreso(QWidget* parent = nullptr);

    void SetMarquee(bool activo);
    bool Marquee() const { return FMarquee; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ActualizarAnimacion();
    QTimer* FAnimacion;
    bool FMarquee = false;
    int FPaso = 0;
};

/// The taskbar progress: a total (100 until set) and a position, both at least 0. A linked bar
/// follows it: its maximum is its minimum plus the total, its value its minimum plus the
/// position (held within the bar's range). Where the desktop has a session bus, the fraction is
/// also sent as the launcher-entry update of the program, visible while the linked bar is shown
/// and the position is above 0.
class TTaskbarProgress : public QObject {
    Q_OBJECT
public:
    /// Receives every launcher update: the fraction (0 to 1) and whether it is visible.
    /// The updates go to the environment's taskbar emitter (which outlives this object).
    explicit TTaskbarProgress(const TEntorno& AEntorno, QObject* parent = nullptr);

    /// The bar that follows the taskbar progress (nullptr: none).
    void SetBarra(QProgressBar* barra);
    QProgressBar* Barra() const { return FWidgetBarra ? FBarra : nullptr; }

    int Total() const { return FTotal; }
    void SetTotal(int total);
    int Posicion() const { return FPosicion; }
    void SetPosicion(int posicion);
    /// Position over total, from 0 to 1 (0 when the total is 0).
    double Fraccion() const;
    bool VisibleEnLanzador() const;

    /// The desktop entry the launcher updates name: "application://<name>.desktop", from the
    /// application's desktop file name, or "tarvex" when it has none.
    static QString UriAplicacion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Aplicar();
    void Emitir();

    const TEntorno& FEntorno;
    // The bar is watched as a plain widget: its hide events also come while it is being
    // destroyed, when it is no longer a QProgressBar.
    QPointer<QWidget> FWidgetBarra;
    QProgressBar* FBarra = nullptr;
    int FTotal = 100;
    int FPosicion = 0;
    // the last update sent, so a task that moves by tiny steps does not flood the bus
    int FUltimoMilesimo = -1;
    bool FUltimoVisible = false;
};

/// The progress indicator other windows drive: it works on the status-bar bar and the taskbar
/// progress of the main window. Position and total are set only (they are read from the bar).
class TMyProgress : public QObject {
    Q_OBJECT
public:
    TMyProgress(TBarraProgreso* barra, TTaskbarProgress* taskbar, QObject* owner);

    /// The status-bar progress bar.
    QProgressBar* Progress() const { return FBarra; }
    bool Visible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    /// Switches the moving mode without a position on or off, then repaints the bar.
    void Marquee(bool activo);
    /// Sets the taskbar position (the bar follows), then repaints the bar. Negative counts as 0.
    void SetPosicion(int posicion);
    /// Sets the taskbar total, the bar's maximum. Negative counts as 0.
    void SetTotal(int total);

private:
    QPointer<TBarraProgreso> FBarra;
    QPointer<TTaskbarProgress> FTaskbar;
};

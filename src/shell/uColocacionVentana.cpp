/*
 * Moves a window's placement between its file and the screen. RestaurarColocacionVentana reads the
 * file with LeerColocacion and fits the saved rectangle to an area chosen by ZonaDeColocacion and
 * RectanguloEnZona. GuardarColocacionVentana builds a TColocacionVentana from the window and
 * writes it with GuardarColocacion.
 */
#include "shell/uColocacionVentana.h"

#include "logging/uquilLogAuto.h"
#include "shell/uDisposicion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

void RestaurarColocacionVentana(QWidget& AVentana, const QString& AArchivo, QSize ADiseno) {
    // Without a primary screen, the area is the design size at the origin, so a window without a
    // file lands at about 0,0.
    const QRect zona = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(QPoint(0, 0), ADiseno);
    const std::optional<TColocacionVentana> c = LeerColocacion(AArchivo);
    if (!c) {
        // The design: centred on the screen.
        AVentana.resize(ADiseno);
        AVentana.move(zona.center() - QPoint(ADiseno.width() / 2, ADiseno.height() / 2));
        return;
    }
    // On the screen it was left on while that screen is still there.
    QList<QRect> zonas;
    for (const QScreen* s : QGuiApplication::screens())
        zonas.append(s->availableGeometry());
    // The available areas of all screens are passed together with the primary one.
    AVentana.setGeometry(RectanguloEnZona(*c, ZonaDeColocacion(*c, zonas, zona)));
    // A window closed while minimized opens normally.
    if (c->WindowState == TEstadoVentana::Maximizada)
        AVentana.setWindowState(Qt::WindowMaximized);
}

void GuardarColocacionVentana(const QWidget& AVentana, const QString& AArchivo) {
    const bool maximizada = AVentana.isMaximized();
    const bool minimizada = AVentana.isMinimized();
    // While maximized or minimized, geometry() is not the size to return to, so the normal
    // geometry is kept whenever Qt has a valid one.
    const QRect r = (maximizada || minimizada) && AVentana.normalGeometry().isValid()
                        ? AVentana.normalGeometry()
                        : AVentana.geometry();
    TColocacionVentana c;
    c.Left = r.left();
    c.Top = r.top();
    c.Width = r.width();
    c.Height = r.height();
    c.WindowState = maximizada   ? TEstadoVentana::Maximizada
                    : minimizada ? TEstadoVentana::Minimizada
                                 : TEstadoVentana::Normal;
    QString error;
    if (!GuardarColocacion(AArchivo, c, &error))
        quil::quilLog().LogError("No se pudo guardar %s: %s",
                                 {AArchivo.toStdString(), error.toStdString()});
}

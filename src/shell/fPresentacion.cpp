#include "shell/fPresentacion.h"

#include "data/dBase.h"
#include "widgets/uEstilo.h"
#include "widgets/uPaginas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {

constexpr int kAncho = 640;
constexpr int kAlto = 420;
// The version label: right edge and top.
constexpr int kVersionDerecha = 339;
constexpr int kVersionArriba = 184;

/// An envelope seen from the front, filling `r`.
void DibujarSobre(QPainter& p, const QRectF& r, const QColor& papel, const QColor& linea) {
    QPainterPath cuerpo;
    cuerpo.addRoundedRect(r, 6, 6);
    p.setPen(QPen(linea, 2));
    p.setBrush(papel);
    p.drawPath(cuerpo);
    // the flap
    QPainterPath solapa;
    solapa.moveTo(r.left() + 4, r.top() + 4);
    solapa.lineTo(r.center().x(), r.top() + r.height() * 0.56);
    solapa.lineTo(r.right() - 4, r.top() + 4);
    p.setBrush(Qt::NoBrush);
    p.drawPath(solapa);
    // the folds at the bottom corners
    p.drawLine(QPointF(r.left() + 4, r.bottom() - 4),
               QPointF(r.left() + r.width() * 0.40, r.top() + r.height() * 0.46));
    p.drawLine(QPointF(r.right() - 4, r.bottom() - 4),
               QPointF(r.right() - r.width() * 0.40, r.top() + r.height() * 0.46));
}

/// A paper plane pointing up and to the right, its tip at `punta`, `largo` pixels long.
void DibujarAvion(QPainter& p, const QPointF& punta, qreal largo, const QColor& color) {
    const qreal l = largo;
    QPainterPath ala;
    ala.moveTo(punta);
    ala.lineTo(punta + QPointF(-l, l * 0.30));
    ala.lineTo(punta + QPointF(-l * 0.62, l * 0.42));
    ala.closeSubpath();
    QPainterPath ala2;
    ala2.moveTo(punta);
    ala2.lineTo(punta + QPointF(-l * 0.62, l * 0.42));
    ala2.lineTo(punta + QPointF(-l * 0.55, l * 0.78));
    ala2.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(ala);
    p.setBrush(color.darker(125));
    p.drawPath(ala2);
}

} // namespace

QImage TfrmPresentacion::ImagenPresentacion() {
    QImage imagen(kAncho, kAlto, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QColor marca = estilo::Marca();
    const QColor oscuro = estilo::MarcaOscuro();

    // The right part: a sweep of the program's blue with the mail drawing on it.
    QPainterPath ola;
    ola.moveTo(372, 0);
    ola.cubicTo(330, 120, 420, 250, 360, kAlto);
    ola.lineTo(kAncho, kAlto);
    ola.lineTo(kAncho, 0);
    ola.closeSubpath();
    QLinearGradient fondo(372, 0, kAncho, kAlto);
    fondo.setColorAt(0, estilo::MarcaClaro());
    fondo.setColorAt(1, oscuro);
    p.fillPath(ola, fondo);

    // soft light circles behind the envelopes
    QRadialGradient luz(QPointF(510, 190), 150);
    luz.setColorAt(0, QColor(255, 255, 255, 70));
    luz.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(luz);
    p.drawEllipse(QPointF(510, 190), 150, 150);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(600, 360), 90, 90);
    p.drawEllipse(QPointF(430, 60), 40, 40);

    // two envelopes, one behind the other, and a paper plane leaving them
    p.save();
    p.translate(455, 215);
    p.rotate(-8);
    DibujarSobre(p, QRectF(-70, -45, 140, 90), QColor(0xDC, 0xE9, 0xF8), QColor(0x9C, 0xBE, 0xE6));
    p.restore();
    p.save();
    p.translate(520, 235);
    p.rotate(6);
    DibujarSobre(p, QRectF(-80, -52, 160, 104), Qt::white, QColor(0x8A, 0xB6, 0xE6));
    p.restore();
    // the plane's trail
    QPen estela(QColor(255, 255, 255, 160), 2, Qt::DashLine, Qt::RoundCap);
    p.setPen(estela);
    p.setBrush(Qt::NoBrush);
    QPainterPath trazo;
    trazo.moveTo(470, 160);
    trazo.cubicTo(500, 110, 540, 140, 560, 100);
    p.drawPath(trazo);
    DibujarAvion(p, QPointF(610, 70), 58, Qt::white);

    // The left part: the product's name and what it is for.
    QFont nombre(QStringLiteral("Segoe UI"));
    nombre.setPixelSize(46);
    nombre.setWeight(QFont::Light);
    p.setFont(nombre);
    p.setPen(marca);
    const QRect rNombre(36, 96, kVersionDerecha - 36, 50);
    p.drawText(rNombre, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Tarvex"));
    nombre.setWeight(QFont::DemiBold);
    nombre.setPixelSize(30);
    p.setFont(nombre);
    p.setPen(oscuro);
    p.drawText(QRect(36, 142, kVersionDerecha - 36, 40), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Mailing"));

    // a thin accent line under the version
    p.setPen(QPen(estilo::Progreso(), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kVersionDerecha - 64, 214), QPointF(kVersionDerecha, 214));

    QFont lema(QStringLiteral("Segoe UI"));
    lema.setPixelSize(15);
    p.setFont(lema);
    p.setPen(estilo::Texto());
    p.drawText(QRect(36, 232, kVersionDerecha - 36, 48), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Campañas de correo electrónico\npara su directorio de empresas"));

    QFont pie(QStringLiteral("Segoe UI"));
    pie.setPixelSize(11);
    p.setFont(pie);
    p.setPen(estilo::TextoTenue());
    p.drawText(QRect(36, kAlto - 44, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Olvix · Hecho en México"));
    p.drawText(QRect(36, kAlto - 28, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Iniciando…"));
    p.end();
    return imagen;
}

TfrmPresentacion::TfrmPresentacion(const TdmBase& ADatos, QWidget* AOwner)
    : QWidget(AOwner, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Tarvex Mailing"));
    setFixedSize(kAncho, kAlto);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    estilo::FondoBlanco(this);

    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("img"));
    img->setGeometry(0, 0, kAncho, kAlto);
    img->setPixmap(QPixmap::fromImage(ImagenPresentacion()));

    auto* lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette palVersion = lblVersion->palette();
    palVersion.setColor(QPalette::WindowText, estilo::TextoTenue());
    lblVersion->setPalette(palVersion);
    lblVersion->setText(ADatos.Version());
    // auto-sized, its right edge stays where it was placed
    lblVersion->adjustSize();
    lblVersion->move(kVersionDerecha - lblVersion->width(), kVersionArriba);

    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect zona = pantalla->availableGeometry();
        move(zona.center() - QPoint(kAncho / 2, kAlto / 2));
    }
}

void TfrmPresentacion::Mostrar() {
    show();
    // The desktop must have put the window on the screen before painting shows anything; only
    // the events that bring that about are handled here (no input, no sockets).
    if (QWindow* ventana = windowHandle()) {
        QElapsedTimer reloj;
        reloj.start();
        while (!ventana->isExposed() && reloj.elapsed() < 1000) {
            QCoreApplication::processEvents(
                QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 20);
            QThread::msleep(5);
        }
    }
    repaint();
}

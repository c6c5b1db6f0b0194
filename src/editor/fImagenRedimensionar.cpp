/*
 * Builds and runs the resize tool window. The percentage buttons, the percentage box and the
 * Cambiar button all end in CambiarTamano, which stretches the viewer's snapshot, redraws it and
 * shows the new size. The width box only recomputes the height while the keep-aspect toggle is
 * down. Every command runs through Proteger, so a failure becomes an error box instead of leaving
 * the signal. After each step EscribirInfo rewrites the information line; when the encoded size is
 * unknown it restarts a single-shot timer whose timeout hands the picture to the size meter. The
 * meter's callback records the size, or marks the picture as failed, and rewrites the line again.
 */
#include "editor/fImagenRedimensionar.h"

#include "widgets/uPaginas.h"

#include "common/uMyMessage.h"
#include "common/uProteger.h"
#include "editor/uIconosEditor.h"
#include "editor/uImagenEdicion.h"
#include "editor/uVisorImagen.h"
#include "widgets/uEscritorio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper bound for a side in pixels, both for the width and height boxes and for the size passed to
// Redimensionar. A larger stored value is shown clipped: SetAncho(2000000) shows 1000000 in the
// box while FAncho keeps 2000000.
constexpr int kLadoMaximo = 1000000;

// A spin box from 0 to `maximo` with the given object and accessible names. The 0 it allows never
// reaches the picture, since CambiarTamano raises each side to at least 1.
QSpinBox* Caja(QWidget* padre, const char* nombre, int maximo, const QString& accesible) {
    auto* s = new QSpinBox(padre);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setRange(0, maximo);
    s->setAccessibleName(accesible);
    return s;
}

} // namespace

TfrmImagenRedimensionar::TfrmImagenRedimensionar(const TEntorno& AEntorno, QWidget* AOwner,
                                                 IVisorImagen& AVisor)
    : QDialog(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint), FEntorno(AEntorno), FVisor(&AVisor) {
    setObjectName(QStringLiteral("frmImagenRedimensionar"));
    setWindowTitle(QStringLiteral("Redimensionar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    estilo::FondoBlanco(this);
    setFont(QFont(QStringLiteral("Segoe UI"), font().pointSize()));

    FlblInfo = new QLabel(this);
    FlblInfo->setObjectName(QStringLiteral("lblInfo"));
    FlblInfo->setTextFormat(Qt::PlainText);
    FbtnDeshacer = new QToolButton(this);
    FbtnDeshacer->setObjectName(QStringLiteral("btnDeshacer"));
    FbtnDeshacer->setAutoRaise(true);
    FbtnDeshacer->setIcon(iconoseditor::Icono(QStringLiteral("deshacer")));
    FbtnDeshacer->setToolTip(QStringLiteral("Undo the last operation."));
    FbtnDeshacer->setAccessibleName(QStringLiteral("Deshacer"));

    auto* porcentajes = new QHBoxLayout;
    porcentajes->setSpacing(2);
    for (int tag : {25, 50, 75}) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("btn%1").arg(tag));
        b->setText(QStringLiteral("%1 %").arg(tag));
        b->setAutoRaise(true);
        // The percentage travels in the "Tag" property and is read back on the click, so each
        // button's handler needs only the button.
        b->setProperty("Tag", tag);
        porcentajes->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, b] {
            Proteger([this, b] { btnPorcentajeClick(b->property("Tag").toInt()); });
        });
    }
    FsedTamano = Caja(this, "sedTamano", 100, QStringLiteral("Porcentaje"));
    FsedTamano->setSuffix(QStringLiteral(" %"));
    FsedTamano->setValue(100); // before it is connected: the picture as it is
    porcentajes->addWidget(FsedTamano, 1);
    porcentajes->addWidget(FbtnDeshacer);

    FsedAncho = Caja(this, "sedAncho", kLadoMaximo, QStringLiteral("Ancho"));
    FsedAlto = Caja(this, "sedAlto", kLadoMaximo, QStringLiteral("Alto"));
    // Starts disabled because the keep-aspect toggle starts down; the toggle's handler keeps the
    // two opposite from then on.
    FsedAlto->setEnabled(false);
    auto* lblAncho = new QLabel(QStringLiteral("&Ancho:"), this);
    lblAncho->setBuddy(FsedAncho);
    auto* lblAlto = new QLabel(QStringLiteral("A&lto:"), this);
    lblAlto->setBuddy(FsedAlto);
    FbtnIguales = new QToolButton(this);
    FbtnIguales->setObjectName(QStringLiteral("btnIguales"));
    FbtnIguales->setCheckable(true);
    FbtnIguales->setChecked(true);
    FbtnIguales->setAutoRaise(true);
    FbtnIguales->setText(QStringLiteral("="));
    FbtnIguales->setToolTip(QStringLiteral("Mantener aspecto"));
    FbtnIguales->setAccessibleName(QStringLiteral("Mantener aspecto"));

    FcmbFormato = new QComboBox(this);
    FcmbFormato->setObjectName(QStringLiteral("cmbFormato"));
    FcmbFormato->addItems({QStringLiteral("Black and white"), QStringLiteral("Gray scale 16"),
                           QStringLiteral("Gray scale 256"), QStringLiteral("Color 16"),
                           QStringLiteral("Color 256"), QStringLiteral("True Color")});
    auto* lblFormato = new QLabel(QStringLiteral("&Formato:"), this);
    lblFormato->setBuddy(FcmbFormato);
    FbtnCambiar = new QPushButton(QStringLiteral("Cambiar"), this);
    FbtnCambiar->setObjectName(QStringLiteral("btnCambiar"));
    FbtnCambiar->setAutoDefault(false);

    auto* rejilla = new QGridLayout;
    rejilla->setVerticalSpacing(4);
    rejilla->addWidget(lblAncho, 0, 0);
    rejilla->addWidget(FsedAncho, 0, 1);
    rejilla->addWidget(FbtnIguales, 0, 2, 2, 1);
    rejilla->addWidget(lblAlto, 1, 0);
    rejilla->addWidget(FsedAlto, 1, 1);
    rejilla->addWidget(lblFormato, 2, 0);
    rejilla->addWidget(FcmbFormato, 2, 1);
    rejilla->addWidget(FbtnCambiar, 2, 2, 1, 2);
    rejilla->setColumnStretch(1, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 4, 8, 6);
    l->setSpacing(3);
    l->addWidget(FlblInfo);
    l->addLayout(porcentajes);
    l->addLayout(rejilla);
    setFixedSize(300, 172);

    connect(FbtnDeshacer, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnDeshacerClick(); }); });
    connect(FsedTamano, &QSpinBox::valueChanged, this,
            [this](int v) { Proteger([this, v] { btnPorcentajeClick(v); }); });
    // A width change resizes nothing by itself; it only moves the height box while the aspect is
    // kept.
    connect(FsedAncho, &QSpinBox::valueChanged, this,
            [this] { Proteger([this] { sedAnchoPropertiesChange(); }); });
    connect(FbtnIguales, &QToolButton::toggled, this,
            [this](bool pulsado) { FsedAlto->setEnabled(!pulsado); });
    connect(FbtnCambiar, &QPushButton::clicked, this,
            [this] { Proteger([this] { CambiarTamano(FsedAncho->value(), FsedAlto->value()); }); });
    // However it closes (the close box, Esc), the dialog's information line follows the picture.
    connect(this, &QDialog::finished, AOwner, [v = FVisor] { v->ActualizarInfo(); });

    // The size is found once the steps pause: while the box is spun no encoding is started, and
    // none holds a picture the next step could reuse the memory of.
    FEspera = new QTimer(this);
    // Single shot and restarted by each EscribirInfo, so the timeout runs only after 250 ms with
    // no new step.
    FEspera->setSingleShot(true);
    FEspera->setInterval(250);
    connect(FEspera, &QTimer::timeout, this, [this] {
        const TEdicionImagen& edicion = FVisor->Edicion();
        double kb;
        // Measures only when the size is still unknown and the meter is not already busy with this
        // same picture (matched by its cacheKey), so one picture is not encoded twice.
        if (!edicion.Vacia() && !edicion.TamanoConocido(kb) &&
            FMedidor->Pendiente() != edicion.Imagen().cacheKey())
            FMedidor->Medir(edicion.Imagen(), edicion.Formato());
    });
    // The meter reports the picture's cacheKey, the format and the kilobytes; a negative size
    // means the encoding failed.
    FMedidor = std::make_unique<TMedidorTamano>(
        [this](qint64 clave, const QByteArray& formato, double kb) {
            if (kb >= 0)
                FVisor->Edicion().RecordarTamano(clave, formato, kb);
            else
                FSinTamano = clave; // not asked for again
            // Either way the line is rewritten: with the exact size, or, for a failed picture,
            // with the guess and no new timer.
            EscribirInfo();
        });
}

TfrmImagenRedimensionar::~TfrmImagenRedimensionar() = default;

void TfrmImagenRedimensionar::Proteger(const std::function<void()>& AComando) {
    EjecutarProtegido(QStringLiteral("No se pudo cambiar el tamaño de la imagen."), AComando,
                      TMyMessage(FEntorno));
}

void TfrmImagenRedimensionar::showEvent(QShowEvent* event) {
    // Set from the current picture each time the window is shown, so Cambiar keeps the pixel
    // format unless the user picks another.
    FcmbFormato->setCurrentIndex(FormatoPixel(FVisor->Edicion().Imagen()));
    QDialog::showEvent(event);
}

double TfrmImagenRedimensionar::Tamano() const {
    return FVisor->Edicion().TamanoKb();
}

bool TfrmImagenRedimensionar::TamanoPendiente() const {
    const TEdicionImagen& edicion = FVisor->Edicion();
    double kb;
    // A picture whose encoding failed (FSinTamano) does not count as pending, since no exact size
    // will come for it.
    return !edicion.Vacia() && !edicion.TamanoConocido(kb) &&
           FSinTamano != edicion.Imagen().cacheKey();
}

void TfrmImagenRedimensionar::SetAncho(qint64 AAncho) {
    FAncho = AAncho;
    // The box cannot pass kLadoMaximo, so it shows a clipped value; the information line prints
    // the full FAncho.
    FsedAncho->setValue(int(std::min<qint64>(AAncho, kLadoMaximo)));
    EscribirInfo();
}

void TfrmImagenRedimensionar::SetAlto(qint64 AAlto) {
    FAlto = AAlto;
    FsedAlto->setValue(int(std::min<qint64>(AAlto, kLadoMaximo)));
    EscribirInfo();
}

void TfrmImagenRedimensionar::EscribirInfo() {
    const TEdicionImagen& edicion = FVisor->Edicion();
    double kb = 0;
    QString tamano;
    // An empty edit leaves kb at 0, so the line reads a zero size; known sizes print with two
    // decimals in the user's locale.
    if (edicion.Vacia() || edicion.TamanoConocido(kb)) {
        tamano = QLocale().toString(kb, 'f', 2);
    } else {
        // Found on the worker thread once the steps pause; meanwhile the size in proportion to
        // the last one found.
        if (FSinTamano != edicion.Imagen().cacheKey())
            FEspera->start();
        // "≈" and the guess when TamanoEstimado gives one; otherwise an ellipsis.
        tamano = edicion.TamanoEstimado(kb)
                     ? QStringLiteral("\u2248") + QLocale().toString(kb, 'f', 2)
                     : QStringLiteral("\u2026");
    }
    // The dimensions are the stored FAncho and FAlto, not read back from the picture.
    FlblInfo->setText(QStringLiteral("Dimensiones: %1 \u2022 %2. Tamaño: %3 kb")
                          .arg(FAncho)
                          .arg(FAlto)
                          .arg(tamano));
}

void TfrmImagenRedimensionar::CambiarTamano(qint64 AAncho, qint64 AAlto) {
    // Each side is forced into 1..kLadoMaximo before the int casts. A 0 from a box thus becomes 1:
    // for example, 0 × 5 is resized to 1 × 5.
    const qint64 ancho = std::clamp<qint64>(AAncho, 1, kLadoMaximo);
    const qint64 alto = std::clamp<qint64>(AAlto, 1, kLadoMaximo);
    // The format is the position chosen in the format list.
    FVisor->Edicion().Redimensionar(int(ancho), int(alto), FcmbFormato->currentIndex());
    FVisor->Redibujar();
    // The boxes and the line show the clamped sizes that were used, not the ones asked for.
    MostrarTamano(ancho, alto);
}

void TfrmImagenRedimensionar::MostrarTamano(qint64 AAncho, qint64 AAlto) {
    // Width first: while the aspect is kept its box recomputes the height, and the height set
    // here wins.
    FAncho = AAncho;
    FsedAncho->setValue(int(std::min<qint64>(AAncho, kLadoMaximo)));
    FAlto = AAlto;
    FsedAlto->setValue(int(std::min<qint64>(AAlto, kLadoMaximo)));
    EscribirInfo();
}

void TfrmImagenRedimensionar::btnPorcentajeClick(int APorcentaje) {
    // Percentages are taken of the snapshot, not of the shown picture: choosing 50 % twice gives
    // half the snapshot, not a quarter.
    const QImage& s = FVisor->Edicion().Instantanea();
    // No snapshot, nothing to resize.
    if (s.isNull())
        return;
    CambiarTamano(Porcentaje(s.width(), APorcentaje), Porcentaje(s.height(), APorcentaje));
}

void TfrmImagenRedimensionar::sedAnchoPropertiesChange() {
    const QImage& s = FVisor->Edicion().Instantanea();
    // Does nothing when the aspect is not kept, when there is no snapshot, or when the snapshot
    // has zero width, the width being the base of the proportion.
    if (!FbtnIguales->isChecked() || s.isNull() || s.width() == 0)
        return;
    // Only the height box moves; the picture changes when Cambiar is pressed.
    FsedAlto->setValue(Proporcion(s.height(), FsedAncho->value(), s.width()));
}

void TfrmImagenRedimensionar::btnDeshacerClick() {
    // When the snapshot cannot be shown back, only the exclamation sound plays and nothing is
    // redrawn.
    if (!FVisor->Edicion().MostrarInstantanea()) {
        escritorio::Sonar(FEntorno, TSonido::Exclamacion);
        return;
    }
    FVisor->Redibujar();
}

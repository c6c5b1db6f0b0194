/*
 * Lets the user type or paste a web address and previews the picture it returns before the dialog
 * is accepted. MostrarImagen checks the address, clears the last error and starts the download
 * with a function that decodes the picture and fits it to the preview on the worker thread.
 * Terminada receives the answer, keeps the picture and its fitted preview, and sets the message
 * and the Aceptar button. MostrarVista then paints the preview, fitting it again when the area's
 * size no longer matches. Aceptar is enabled only after a picture was decoded and no HTTP status
 * error was recorded.
 */
#include "editor/fImagenWeb.h"

#include "widgets/uPaginas.h"

#include "editor/uIconosEditor.h"
#include "editor/uImagenEdicion.h"
#include "widgets/uEscritorio.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// A picture and its preview, made on the download's worker thread.
struct TVistaWeb {
    // The full decoded picture, the one the dialog offers.
    QImage imagen;
    // The picture fitted to the preview area's size at the time the download started; empty when
    // decoding failed.
    QImage vista;
};

/// The picture fitted into the area when it is larger; as it is otherwise.
QImage Ajustada(const QImage& img, const QSize& area) {
    // A picture that already fits is returned as it is, so small pictures are never enlarged.
    if (img.width() <= area.width() && img.height() <= area.height())
        return img;
    // Keeps the aspect: 2000 × 1000 into a 680 × 400 area gives 680 × 340.
    return img.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Lets TVistaWeb travel inside a QVariant from the worker thread to Terminada.
Q_DECLARE_METATYPE(TVistaWeb)

TfrmImagenWeb::TfrmImagenWeb(const TEntorno& AEntorno, QWidget* AOwner)
    : QDialog(AOwner), FEntorno(AEntorno) {
    setObjectName(QStringLiteral("frmImagenWeb"));
    setWindowTitle(QStringLiteral("Imagen desde Internet"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    estilo::FondoBlanco(this);

    FbedURL = new QLineEdit(this);
    FbedURL->setObjectName(QStringLiteral("bedURL"));
    FbedURL->setPlaceholderText(QStringLiteral("URL de la imagen"));
    FbedURL->setAccessibleName(QStringLiteral("URL de la imagen"));
    FbtnPegar = new QToolButton(this);
    FbtnPegar->setObjectName(QStringLiteral("btnPegar"));
    FbtnPegar->setIcon(iconoseditor::Icono(QStringLiteral("pegar")));
    FbtnPegar->setToolTip(QStringLiteral("Pegar"));
    FbtnPegar->setAccessibleName(QStringLiteral("Pegar"));
    FbtnVer = new QToolButton(this);
    FbtnVer->setObjectName(QStringLiteral("btnVer"));
    FbtnVer->setText(QStringLiteral("Ver"));
    FbtnVer->setToolTip(QStringLiteral("Mostrar imagen"));
    FbtnVer->setAccessibleName(QStringLiteral("Mostrar imagen"));
    // Both buttons take the focus by Tab and match the height of the address box.
    for (QToolButton* b : {FbtnPegar, FbtnVer}) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->setFixedHeight(FbedURL->sizeHint().height());
    }

    // Made without a parent; the scroll area takes it over in setWidget.
    Fweb = new QLabel;
    Fweb->setObjectName(QStringLiteral("web"));
    Fweb->setAlignment(Qt::AlignCenter);
    Fweb->setAccessibleName(QStringLiteral("Vista previa de la imagen"));
    FareaWeb = new QScrollArea(this);
    FareaWeb->setWidget(Fweb);
    FareaWeb->setWidgetResizable(true);
    FareaWeb->setAlignment(Qt::AlignCenter);
    FareaWeb->setBackgroundRole(QPalette::Base);

    FlblMsg = new QLabel(this);
    FlblMsg->setObjectName(QStringLiteral("lblMsg"));
    FlblMsg->setWordWrap(true);
    FlblMsg->setTextFormat(Qt::PlainText);
    FlblMsg->clear();
    FbtnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    FbtnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Nothing can be accepted until a preview has loaded.
    FbtnAceptar->setEnabled(false);
    FbtnAceptar->setAutoDefault(false);
    FbtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    FbtnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    FbtnCancelar->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(2);
    arriba->addWidget(FbedURL, 1);
    arriba->addWidget(FbtnPegar);
    arriba->addWidget(FbtnVer);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(FlblMsg, 1);
    abajo->addWidget(FbtnAceptar);
    abajo->addWidget(FbtnCancelar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    l->addLayout(arriba);
    l->addWidget(FareaWeb, 1);
    l->addLayout(abajo);
    setFixedSize(704, 481);

    FDescarga = new TDescargadorWeb(this);
    connect(FDescarga, &TDescargadorWeb::Terminada, this, &TfrmImagenWeb::Terminada);
    // The address box's default button is "Ver".
    connect(FbedURL, &QLineEdit::returnPressed, this, &TfrmImagenWeb::MostrarImagen);
    connect(FbtnVer, &QToolButton::clicked, this, &TfrmImagenWeb::MostrarImagen);
    connect(FbtnPegar, &QToolButton::clicked, this, &TfrmImagenWeb::Pegar);
    connect(FbtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(FbtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    FbedURL->setFocus();
}

TfrmImagenWeb::~TfrmImagenWeb() = default;

QString TfrmImagenWeb::URL() const {
    return FbedURL->text();
}

void TfrmImagenWeb::SetURL(const QString& AURL) {
    FbedURL->setText(AURL);
    // Setting the address starts its preview at once.
    MostrarImagen();
}

bool TfrmImagenWeb::Cargando() const {
    return FDescarga->Activa();
}

void TfrmImagenWeb::Pegar() {
    FbtnAceptar->setEnabled(false);
    // Trimmed so that spaces copied with the address do not fail the check.
    FbedURL->setText(QApplication::clipboard()->text().trimmed());
    MostrarImagen();
}

void TfrmImagenWeb::webBeforeNavigate2() {
    // Cleared before each download; Terminada sets it only for an HTTP status failure, and while
    // it is set Aceptar stays off.
    FError.clear();
}

void TfrmImagenWeb::MostrarImagen() {
    FbtnAceptar->setEnabled(false);
    const QString url = FbedURL->text().trimmed();
    if (!EsDireccionWeb(url)) {
        // Only web addresses are previewed: no file, script or other scheme is opened.
        FDescarga->Cancelar();
        escritorio::Sonar(FEntorno, TSonido::Predeterminado);
        FlblMsg->setText(
            QStringLiteral("Ocurrió un problema al cargar la imagen: %1")
                .arg(QStringLiteral("escriba una dirección que empiece con \"http://\" o "
                                    "\"https://\"")));
        return;
    }
    webBeforeNavigate2();
    FlblMsg->setText(QStringLiteral("Cargando la imagen..."));
    // The busy cursor stays until Terminada unsets it.
    setCursor(Qt::BusyCursor);
    // The picture is decoded and fitted to the preview on the worker thread as well.
    const QSize area = FareaWeb->viewport()->size();
    FDescarga->Iniciar(url, Limites, [area](const QByteArray& bytes) {
        TVistaWeb v;
        // A failed decode leaves both pictures empty, which Terminada reads as "not a picture".
        v.imagen = DecodificarImagen(bytes);
        if (!v.imagen.isNull())
            v.vista = Ajustada(v.imagen, area);
        return QVariant::fromValue(v);
    });
}

void TfrmImagenWeb::Terminada(const TRespuestaWeb& ARespuesta) {
    unsetCursor();
    // The previous preview is dropped first, so each of the three failure branches ends with an
    // empty area painted by MostrarVista.
    FVista = QImage();
    FVistaAjustada = QImage();
    // A status failure keeps the status code in FError and, unlike the other failures, plays no
    // sound.
    if (ARespuesta.falla == TFallaWeb::Estado) {
        FError = QString::number(ARespuesta.estado);
        FlblMsg->setText(QStringLiteral("Error al cargar la imagen: %1").arg(FError));
        FbtnAceptar->setEnabled(false);
    } else if (!ARespuesta.Ok()) {
        escritorio::Sonar(FEntorno, TSonido::Predeterminado);
        FlblMsg->setText(
            QStringLiteral("Ocurrió un problema al cargar la imagen: %1").arg(ARespuesta.error));
        FbtnAceptar->setEnabled(false);
    } else if (ARespuesta.procesado.value<TVistaWeb>().imagen.isNull()) {
        // A page answered in place of a picture: it would be stored as one.
        escritorio::Sonar(FEntorno, TSonido::Predeterminado);
        FlblMsg->setText(QStringLiteral("Ocurrió un problema al cargar la imagen: %1")
                             .arg(QStringLiteral("la dirección no devolvió una imagen JPEG ni "
                                                 "PNG; revise que sea la de la imagen")));
        FbtnAceptar->setEnabled(false);
    } else {
        const TVistaWeb v = ARespuesta.procesado.value<TVistaWeb>();
        FVista = v.imagen;
        FVistaAjustada = v.vista;
        FlblMsg->clear();
        // On only when no status error was recorded for this download.
        FbtnAceptar->setEnabled(FError.isEmpty());
    }
    MostrarVista();
    // Emitted after every answer, success or failure, once the preview is painted.
    emit VistaTerminada();
}

void TfrmImagenWeb::MostrarVista() {
    if (FVista.isNull()) {
        Fweb->clear();
        return;
    }
    const QSize area = FareaWeb->viewport()->size();
    // The size the preview should have: the picture's own size when it fits, otherwise fitted to
    // the area. For example, 1000 × 2000 into 680 × 400 expects 200 × 400.
    QSize esperado = FVista.size();
    if (esperado.width() > area.width() || esperado.height() > area.height())
        esperado = esperado.scaled(area, Qt::KeepAspectRatio);
    // The worker's fitted copy is reused while it matches; after the area changes, the picture is
    // fitted again from the full one.
    if (FVistaAjustada.size() != esperado)
        FVistaAjustada = Ajustada(FVista, area);
    Fweb->setPixmap(QPixmap::fromImage(FVistaAjustada));
}

void TfrmImagenWeb::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Fits the preview to the new viewport.
    MostrarVista();
}

/*
 * Runs the insert-picture dialog. A picture from a file or a web address is checked, copied into a
 * working copy in FCarpeta, loaded into FEdicion and shown in the scroll area, either fitted to it
 * or at original size. Each edit takes an undo snapshot of FEdicion, changes it and redraws. The
 * rotate and resize tool windows are made on first use and closed whenever a new picture loads.
 * Every button and menu command runs through Proteger, so a thrown EImagenError is shown and the
 * dialog stays open. Aceptar re-encodes and rechecks the edited picture before overwriting the
 * copy.
 */
#include "editor/fInsertarImagen.h"

#include "widgets/uPaginas.h"

#include "common/uMyMessage.h"
#include "common/uProteger.h"
#include "common/uRutas.h"
#include "editor/fImagenRedimensionar.h"
#include "editor/fImagenRotar.h"
#include "editor/fImagenWeb.h"
#include "editor/uDocumentoHTML.h"
#include "editor/uIconosEditor.h"
#include "editor/uIconosImagen.h"
#include "editor/uMarcoHTML.h"
#include "widgets/uEscritorio.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown in the path label whenever there is no working copy; SetImagen with an empty path puts it
// back.
const QString kSeleccione =
    QStringLiteral("Seleccione la imagen, haciendo clic en los siguientes botones");

// Makes a flat tool button with a 16×16 icon. With no text it shows only the icon, and its hint
// doubles as the accessible name. With text, the text sits beside the icon, or stands alone when
// the icon is null.
QToolButton* BotonPlano(QWidget* padre, const char* nombre, const QIcon& icono, const QString& hint,
                        const QString& texto = QString()) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoRaise(true);
    b->setIcon(icono);
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    b->setAccessibleName(texto.isEmpty() ? hint : texto);
    if (!texto.isEmpty()) {
        b->setText(texto);
        b->setToolButtonStyle(icono.isNull() ? Qt::ToolButtonTextOnly
                                             : Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

} // namespace

TfrmInsertarImagen::TfrmInsertarImagen(const TEntorno& AEntorno, IMarcoHTML* AOwner)
    : QDialog(AOwner ? AOwner->Ventana() : nullptr), FEntorno(AEntorno) {
    setObjectName(QStringLiteral("frmInsertarImagen"));
    setWindowTitle(QStringLiteral("Insertar imagen"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    estilo::FondoBlanco(this);
    setFont(QFont(QStringLiteral("Segoe UI"), font().pointSize()));
    // The editor's own pictures folder wins when it names one, else the campaigns' pictures
    // folder. Working-copy paths are later built by plain concatenation, FCarpeta + name.
    FCarpeta =
        rutas::ConSeparador(AOwner && !AOwner->RutaImagenes().isEmpty() ? AOwner->RutaImagenes()
                                                                        : TCarpetas().Imagenes());

    FlblImagen = new QLabel(kSeleccione, this);
    FlblImagen->setObjectName(QStringLiteral("lblImagen"));
    FlblImagen->setTextFormat(Qt::PlainText);
    FlblImagen->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored width, so a long path is clipped instead of widening the fixed-size dialog.
    FlblImagen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FbtnImagen = BotonPlano(this, "btnImagen", iconosimagen::Icono("imagen"),
                            QStringLiteral("Insert inline picture from a file."));
    // Overrides the English hint that BotonPlano used as the accessible name.
    FbtnImagen->setAccessibleName(QStringLiteral("Imagen desde un archivo"));
    FbtnImagenWeb = BotonPlano(this, "btnImagenWeb", iconosimagen::Icono("imagenweb"),
                               QStringLiteral("Imagen web"));

    FbtnDeshacer = BotonPlano(this, "btnDeshacer", iconoseditor::Icono("deshacer"),
                              QStringLiteral("Undo the last operation."));
    FbtnDeshacer->setAccessibleName(QStringLiteral("Deshacer"));
    FcmbVer = new QComboBox(this);
    FcmbVer->setObjectName(QStringLiteral("cmbVer"));
    FcmbVer->setToolTip(QStringLiteral("Zoom"));
    FcmbVer->setAccessibleName(QStringLiteral("Zoom"));
    FcmbVer->addItems({QStringLiteral("Ajustar a la ventana"), QStringLiteral("Tamaño original")});
    FcmbVer->setCurrentIndex(0);
    FbtnRotar = new QPushButton(QStringLiteral("Rotar"), this);
    FbtnRotar->setObjectName(QStringLiteral("btnRotar"));
    FbtnRotar->setAutoDefault(false);
    auto* mnRotar = new QMenu(FbtnRotar);
    for (int grados : {90, 180, 270}) {
        QAction* a = mnRotar->addAction(QStringLiteral("%1 grados").arg(grados));
        a->setData(grados); // the item's tag
        // The degrees are captured by value, so each item turns by its own angle; the action data
        // is not read here.
        connect(a, &QAction::triggered, this,
                [this, grados] { Proteger([this, grados] { mnRotarClick(grados); }); });
    }
    mnRotar->addSeparator();
    connect(mnRotar->addAction(QStringLiteral("Manualmente...")), &QAction::triggered, this,
            [this] { Proteger([this] { mnRotarManualClick(); }); });
    FbtnRotar->setMenu(mnRotar);
    FbtnVoltear = new QPushButton(QStringLiteral("Voltear"), this);
    FbtnVoltear->setObjectName(QStringLiteral("btnVoltear"));
    FbtnVoltear->setAutoDefault(false);
    auto* mnVoltear = new QMenu(FbtnVoltear);
    connect(mnVoltear->addAction(QStringLiteral("Horizontal")), &QAction::triggered, this,
            [this] { Proteger([this] { mnVoltearClick(true); }); });
    connect(mnVoltear->addAction(QStringLiteral("Vertical")), &QAction::triggered, this,
            [this] { Proteger([this] { mnVoltearClick(false); }); });
    FbtnVoltear->setMenu(mnVoltear);
    FbtnRedimensionar = new QPushButton(QStringLiteral("Redimensionar"), this);
    FbtnRedimensionar->setObjectName(QStringLiteral("btnRedimensionar"));
    FbtnRedimensionar->setAutoDefault(false);

    // Made without a parent; setWidget below gives the scroll area ownership of it.
    FVisor = new QLabel;
    FVisor->setObjectName(QStringLiteral("imsImagen"));
    FVisor->setAlignment(Qt::AlignCenter);
    FVisor->setAccessibleName(QStringLiteral("Imagen"));
    Fims = new QScrollArea(this);
    Fims->setObjectName(QStringLiteral("ims"));
    Fims->setWidget(FVisor);
    Fims->setWidgetResizable(true);
    Fims->setAlignment(Qt::AlignCenter);
    Fims->setFocusPolicy(Qt::StrongFocus);
    // The filter lets fit mode rescale the picture whenever the viewport changes size.
    Fims->viewport()->installEventFilter(this);
    Fpb = new QProgressBar(this);
    Fpb->setObjectName(QStringLiteral("pb"));
    // OnProgress shows the bar for values below 100 and hides it at 100.
    Fpb->setRange(0, 100);
    Fpb->setFixedHeight(12);
    Fpb->setTextVisible(false);
    Fpb->hide();
    FlblInfo = new QLabel(this);
    FlblInfo->setObjectName(QStringLiteral("lblInfo"));
    FlblInfo->setTextFormat(Qt::PlainText);
    FlblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FlblInfo->clear();
    FbtnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    FbtnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    FbtnAceptar->setAutoDefault(false);
    FbtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    FbtnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    FbtnCancelar->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(FlblImagen, 1);
    arriba->addWidget(FbtnImagen);
    arriba->addWidget(FbtnImagenWeb);
    auto* herramientas = new QHBoxLayout;
    herramientas->setSpacing(4);
    herramientas->addWidget(FbtnDeshacer);
    herramientas->addWidget(FcmbVer);
    herramientas->addWidget(FbtnRotar);
    herramientas->addWidget(FbtnVoltear);
    herramientas->addWidget(FbtnRedimensionar);
    herramientas->addStretch(1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    abajo->addWidget(FbtnAceptar);
    abajo->addWidget(FbtnCancelar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 8);
    l->setSpacing(4);
    l->addLayout(arriba);
    l->addLayout(herramientas);
    l->addWidget(Fims, 1);
    l->addWidget(Fpb);
    l->addWidget(FlblInfo);
    l->addLayout(abajo);
    // The size is fixed, so in fit mode the viewport only changes size when the layout does.
    setFixedSize(704, 441);

    FDescarga = new TDescargadorWeb(this);
    // Only downloads with a known total move the bar. The value is capped at 99 so the bar stays
    // up until DescargarImagen itself calls OnProgress(100). For example, 512 of 1024 bytes gives
    // 50, and 1024 of 1024 gives 100, shown as 99.
    connect(FDescarga, &TDescargadorWeb::Progreso, this, [this](qint64 recibidos, qint64 total) {
        if (total > 0)
            OnProgress(int(std::min<qint64>(99, recibidos * 100 / total)));
    });
    // Progress of FEdicion's own work goes to the same bar; the destructor unhooks it.
    FEdicion.OnProgress = [this](int p) { OnProgress(p); };

    connect(FbtnImagen, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnImagenClick(); }); });
    connect(FbtnImagenWeb, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnImagenWebClick(); }); });
    connect(FbtnDeshacer, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnDeshacerClick(); }); });
    // activated fires only on the user's choice, not on setCurrentIndex, so MostrarCargada calls
    // Zoom itself.
    connect(FcmbVer, &QComboBox::activated, this,
            [this](int i) { Proteger([this, i] { Zoom(i); }); });
    connect(FbtnRedimensionar, &QPushButton::clicked, this,
            [this] { Proteger([this] { btnRedimensionarClick(); }); });
    connect(FbtnAceptar, &QPushButton::clicked, this,
            [this] { Proteger([this] { btnAceptarClick(); }); });
    connect(FbtnCancelar, &QPushButton::clicked, this,
            [this] { Proteger([this] { btnCancelarClick(); }); });

    // Until a picture has loaded, no editing control works and nothing can be accepted.
    HabilitarEdicion(false);
    FbtnAceptar->setEnabled(false);
}

// FEdicion is destroyed after this body runs. Clearing its callback keeps it from calling
// OnProgress on a dialog already being torn down.
TfrmInsertarImagen::~TfrmInsertarImagen() {
    // The tool windows are children of the dialog and go with it.
    FEdicion.OnProgress = nullptr;
}

void TfrmInsertarImagen::Proteger(const std::function<void()>& AComando) {
    EjecutarProtegido(QStringLiteral("No se pudo completar la operación con la imagen."), AComando,
                      TMyMessage(FEntorno));
}

// Changes only the path and the label; FOrigen and the loaded picture are left as they are.
void TfrmInsertarImagen::SetImagen(const QString& AImagen) {
    FImagen = AImagen;
    FlblImagen->setText(AImagen.isEmpty() ? kSeleccione : QDir::toNativeSeparators(AImagen));
}

// Aceptar is not in this list; callers enable it separately, once a load has succeeded.
void TfrmInsertarImagen::HabilitarEdicion(bool AHabilitar) {
    for (QWidget* w : std::initializer_list<QWidget*>{FcmbVer, FbtnRotar, FbtnDeshacer,
                                                      FbtnRedimensionar, FbtnVoltear})
        w->setEnabled(AHabilitar);
}

// Deletes the file but leaves FImagen set; callers follow with SetImagen(QString()).
void TfrmInsertarImagen::BorrarCopia() {
    if (!FImagen.isEmpty() && QFileInfo::exists(FImagen))
        QFile::remove(FImagen);
}

// ---- choosing the picture -----------------------------------------------------------------------

void TfrmInsertarImagen::btnImagenClick() {
    // Stays disabled on every early return or throw below, and is enabled again only after the new
    // copy has loaded.
    FbtnAceptar->setEnabled(false);
    TDialogoArchivo d;
    d.objeto = QStringLiteral("fodImagen");
    d.titulo = QStringLiteral("Insertar imagen");
    d.carpeta = QDir::homePath();
    d.etiqueta = QStringLiteral("Imagen");
    d.filtro = QStringLiteral("Imagenes JPEG (*.jpg);;Imagen PNG (*.png)");
    d.extension = QStringLiteral("jpg");
    // An empty result means the file dialog was cancelled.
    const QString elegido = escritorio::ElegirArchivo(FEntorno, this, d);
    if (elegido.isEmpty())
        return;
    // What the editor would refuse is refused here, naming the file the user chose, before
    // anything is copied: the picture shown and its working copy stay as they were.
    const QString nombre = QDir::toNativeSeparators(elegido);
    QFile origen(elegido);
    if (!origen.open(QIODevice::ReadOnly))
        throw EImagenError(QStringLiteral("No se pudo leer la imagen \"%1\": %2. Elija otro "
                                          "archivo")
                               .arg(nombre, origen.errorString()));
    const qint64 tamano = origen.size();
    // Reads at most one byte past the limit. An oversized file is caught without reading all of
    // it.
    const QByteArray bytes = origen.read(kBytesImagenMax + 1);
    TRevisionImagen revision = RevisarImagen(bytes);
    // For a size failure, the check saw only the truncated read, so the real file size is put in.
    // The message then names the true size rather than limit + 1.
    if (revision.falla == TRevisionImagen::TFalla::Bytes)
        revision.bytes = std::max(tamano, revision.bytes);
    if (!revision.Aceptable())
        throw EImagenError(QStringLiteral("No se puede usar la imagen \"%1\": %2.")
                               .arg(nombre, RazonImagen(revision)));
    QByteArray formato;
    const QImage imagen = DecodificarImagen(bytes, &formato);
    // The bytes passed the checks but could not be decoded; this is reported as a damaged picture.
    if (imagen.isNull()) {
        revision.falla = TRevisionImagen::TFalla::Danada;
        throw EImagenError(QStringLiteral("No se puede usar la imagen \"%1\": %2.")
                               .arg(nombre, RazonImagen(revision)));
    }
    // The previous copy goes only now, after the new file has passed every check.
    BorrarCopia();
    SetImagen(QString());
    CarpetaPrivada(FCarpeta);
    // The copy keeps the chosen file's extension when it names the picture's kind; else it takes
    // the one of what the bytes are, which the editor then reads.
    const QString ext = QFileInfo(elegido).suffix().toLower();
    // For example, "Foto.JPG" keeps its name, made unique. "foto.gif" whose bytes are a PNG gets a
    // GUID name with the extension of the detected format.
    QString copia = FCarpeta + NombreUnico(QFileInfo(elegido).fileName());
    if (ext != "jpg" && ext != "jpeg" && ext != "png")
        copia = FCarpeta + GuidTexto() + ExtensionDeFormato(formato);
    // The copy holds the original bytes as read; re-encoding happens only on Aceptar.
    EscribirArchivoPrivado(copia, bytes, false);
    SetImagen(copia);
    FOrigen = nombre;
    // Loads from the already decoded image and its detected format, so the file is not decoded a
    // second time.
    FEdicion.Cargar(imagen, formato);
    MostrarCargada();
    FbtnAceptar->setEnabled(true);
}

void TfrmInsertarImagen::btnImagenWebClick() {
    FbtnAceptar->setEnabled(false);
    QString url;
    {
        // The web dialog lives only in this scope, so it is gone before the download starts.
        TfrmImagenWeb web(FEntorno, this);
        // The preview and the real download obey the same limits.
        web.Limites = Limites;
        if (web.exec() != QDialog::Accepted)
            return;
        url = web.URL().trimmed();
    }
    // The previous copy is deleted before the download. If the download fails, FImagen stays empty
    // and Aceptar stays off.
    BorrarCopia();
    SetImagen(QString());
    const QString archivo = DescargarImagen(url);
    if (archivo.isEmpty())
        return;
    SetImagen(archivo);
    FOrigen = url;
    // Reads the saved file back; if it is not a picture this throws, and Aceptar stays disabled.
    CargarImagen();
    FbtnAceptar->setEnabled(true);
}

QString TfrmInsertarImagen::DescargarImagen(const QString& AURL) {
    // Anything that is not an http or https address is refused before any download.
    if (!EsDireccionWeb(AURL)) {
        TMyMessage(FEntorno).ShowMsg(QStringLiteral("\"http://\" or \"https://\" is required"),
                                     QStringLiteral("Error"), mb::Ok);
        return {};
    }
    // While the picture comes the window paints and "Cancelar" stops the download.
    const QList<QWidget*> bloqueados{FbtnImagen,  FbtnImagenWeb, FcmbVer,          FbtnRotar,
                                     FbtnVoltear, FbtnDeshacer,  FbtnRedimensionar};
    // The enabled state of each control is remembered, so controls that were already off stay off
    // afterwards.
    QList<bool> antes;
    for (QWidget* w : bloqueados) {
        antes << w->isEnabled();
        w->setEnabled(false);
    }
    // Reset here; Cancelar or closing sets it while Esperar waits.
    FCancelado = false;
    OnProgress(0);
    // What the bytes are is found on the worker thread too.
    FDescarga->Iniciar(AURL, Limites,
                       [](const QByteArray& bytes) { return QVariant(FormatoDeBytes(bytes)); });
    const TRespuestaWeb r = FDescarga->Esperar();
    OnProgress(100);
    for (int i = 0; i < bloqueados.size(); ++i)
        bloqueados[i]->setEnabled(antes[i]);
    // A cancelled download returns quietly, with no message.
    if (FCancelado || r.falla == TFallaWeb::Cancelada)
        return {};
    if (!r.Ok()) {
        TMyMessage(FEntorno).ShowMsgError(r.error);
        return {};
    }
    const TRevisionImagen revision = RevisarImagen(r.cuerpo);
    // A bad-format result is let through here so that the check below can show its more specific
    // message.
    if (!revision.Aceptable() && revision.falla != TRevisionImagen::TFalla::Formato) {
        TMyMessage(FEntorno).ShowMsgError(
            QStringLiteral("No se puede usar la imagen de \"%1\": %2.")
                .arg(AURL, RazonImagen(revision)));
        return {};
    }
    const QByteArray formato = r.procesado.toByteArray();
    // Empty means the bytes were neither JPEG nor PNG.
    if (formato.isEmpty()) {
        TMyMessage(FEntorno).ShowMsgError(
            QStringLiteral("La dirección \"%1\" no devolvió una imagen JPEG ni PNG; revise que "
                           "sea la de la imagen")
                .arg(AURL));
        return {};
    }
    // The name comes from the address, its extension from what the bytes are.
    QString nombre = NombreUnico(NombreDeDireccion(AURL));
    // The name is cut to 38 characters, then the extension of the detected format is added. A
    // 50-character name keeps its first 38.
    nombre = nombre.left(38) + ExtensionDeFormato(formato);
    CarpetaPrivada(FCarpeta);
    const QString archivo = FCarpeta + nombre;
    EscribirArchivoPrivado(archivo, r.cuerpo, false);
    return archivo;
}

void TfrmInsertarImagen::CargarImagen() {
    // Fails when the working copy does not load as a picture. The message names where it came
    // from, or the copy's path when that is unknown.
    if (!FEdicion.Cargar(FImagen)) {
        const QString nombre = FOrigen.isEmpty() ? QDir::toNativeSeparators(FImagen) : FOrigen;
        throw EImagenError(QStringLiteral("No se pudo leer \"%1\" como imagen: no es un archivo "
                                          "JPEG ni PNG válido. Elija otra imagen")
                               .arg(nombre));
    }
    MostrarCargada();
}

void TfrmInsertarImagen::MostrarCargada() {
    // The tool windows worked on the snapshot of the picture before, which is gone.
    if (FRedimensionar)
        FRedimensionar->close();
    if (FRotar)
        FRotar->close();
    // First redraws at the current zoom and fills in the information. Then it switches to original
    // size, so each newly loaded picture starts at its own size.
    Zoom(FcmbVer->currentIndex());
    ActualizarInfo();
    FcmbVer->setCurrentIndex(1);
    Zoom(1);
    // The editing controls are enabled only when FEdicion holds a picture.
    HabilitarEdicion(!FEdicion.Vacia());
}

// ---- viewing -----------------------------------------------------------------------------------

void TfrmInsertarImagen::Zoom(int AIndice) {
    Redibujar();
    // Focus moves to the scroll area only while the dialog is on screen.
    if (AIndice >= 0 && isVisible())
        Fims->setFocus();
}

void TfrmInsertarImagen::Redibujar() {
    const QImage& img = FEdicion.Imagen();
    // A null picture leaves the viewer empty.
    if (img.isNull()) {
        FVisor->clear();
        return;
    }
    // Fit mode scales up as well as down, keeping the aspect ratio. For example, 2000×1000 in a
    // 680×300 viewport becomes 600×300, and 100×50 also becomes 600×300.
    if (FcmbVer->currentIndex() == 0) {
        const QSize area = Fims->viewport()->size();
        FVisor->setPixmap(
            QPixmap::fromImage(img.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        Fims->setWidgetResizable(true);
    } else {
        FVisor->setPixmap(QPixmap::fromImage(img));
        Fims->setWidgetResizable(true);
    }
}

bool TfrmInsertarImagen::eventFilter(QObject* watched, QEvent* event) {
    // Rescales only in fit mode with a picture loaded. The event is always passed on.
    if (watched == Fims->viewport() && event->type() == QEvent::Resize &&
        FcmbVer->currentIndex() == 0 && !FEdicion.Vacia())
        Redibujar();
    return QDialog::eventFilter(watched, event);
}

void TfrmInsertarImagen::ActualizarInfo() {
    const QImage& img = FEdicion.Imagen();
    if (img.isNull()) {
        FlblInfo->clear();
        return;
    }
    // Uses the screen's logical DPI, or 96 when the scroll area has no screen yet.
    const int ppp = qRound(Fims->screen() ? Fims->screen()->logicalDotsPerInch() : 96.0);
    FlblInfo->setText(QStringLiteral("Información de la imagen: dimensiones %1px \u2022 %2px, "
                                     "tamaño %3kb, resolución %4ppp")
                          .arg(img.width())
                          .arg(img.height())
                          .arg(QLocale().toString(FEdicion.TamanoKb(), 'f', 2))
                          .arg(ppp));
}

void TfrmInsertarImagen::OnProgress(int APorcentaje) {
    // Any value of 100 or more hides the bar.
    if (APorcentaje < 100) {
        Fpb->setValue(APorcentaje);
        Fpb->show();
    } else {
        Fpb->hide();
    }
}

// ---- editing -----------------------------------------------------------------------------------

void TfrmInsertarImagen::Rotar(int AGrados) {
    // Takes no snapshot of its own; mnRotarClick takes it first, so one undo reverts the turn.
    FEdicion.Rotar(AGrados);
    Redibujar();
}

void TfrmInsertarImagen::mnRotarClick(int AGrados) {
    FEdicion.TomarInstantanea();
    Rotar(AGrados);
}

void TfrmInsertarImagen::mnRotarManualClick() {
    // The snapshot is taken when the window opens, so undo goes back to the picture before all the
    // manual turns.
    FEdicion.TomarInstantanea();
    // Made once and reused; the QPointer becomes null if the window is destroyed, and a new one is
    // then made.
    if (!FRotar)
        FRotar = new TfrmImagenRotar(FEntorno, this, *this);
    FRotar->show();
    FRotar->raise();
    FRotar->activateWindow();
}

void TfrmInsertarImagen::mnVoltearClick(bool AHorizontal) {
    FEdicion.TomarInstantanea();
    FEdicion.Voltear(AHorizontal);
    Redibujar();
}

void TfrmInsertarImagen::btnDeshacerClick() {
    // With nothing to undo, a sound plays and the picture is left as it is.
    if (!FEdicion.Deshacer()) {
        escritorio::Sonar(FEntorno, TSonido::Exclamacion);
        return;
    }
    Redibujar();
}

void TfrmInsertarImagen::btnRedimensionarClick() {
    FEdicion.TomarInstantanea();
    if (!FRedimensionar)
        FRedimensionar = new TfrmImagenRedimensionar(FEntorno, this, *this);
    // The window starts from the current size of the picture.
    FRedimensionar->MostrarTamano(FEdicion.Imagen().width(), FEdicion.Imagen().height());
    FRedimensionar->show();
    FRedimensionar->raise();
    FRedimensionar->activateWindow();
}

void TfrmInsertarImagen::btnAceptarClick() {
    // The picture as it will be written must be one the editor takes (a turn by an odd angle
    // makes the canvas larger, a PNG of a photo may pass the file limit).
    const QSize lados = FEdicion.Imagen().size();
    TRevisionImagen revision;
    revision.tamano = lados;
    // The sides and the pixel count are checked before encoding, so a too-large canvas is never
    // encoded. The product is taken in 64 bits: 50000×50000 is 2.5e9, which would overflow an int.
    if (lados.width() > kLadoImagenMax || lados.height() > kLadoImagenMax)
        revision.falla = TRevisionImagen::TFalla::Lado;
    else if (qint64(lados.width()) * lados.height() > kPixelesImagenMax)
        revision.falla = TRevisionImagen::TFalla::Pixeles;
    QByteArray bytes;
    if (revision.Aceptable()) {
        // Encoded for the working copy's path, then checked as a file the editor would read.
        bytes = FEdicion.Codificado(FImagen);
        revision = RevisarImagen(bytes);
    }
    if (!revision.Aceptable())
        throw EImagenError(QStringLiteral("No se puede insertar la imagen \"%1\" tal como quedó: "
                                          "%2.")
                               .arg(FOrigen.isEmpty() ? QDir::toNativeSeparators(FImagen) : FOrigen,
                                    RazonImagen(revision)));
    // Overwrites the working copy with the edited picture and closes as accepted.
    EscribirArchivoPrivado(FImagen, bytes, true);
    accept();
}

void TfrmInsertarImagen::btnCancelarClick() {
    // During a download FImagen is already empty, so BorrarCopia below deletes nothing then.
    if (FDescarga->Activa()) {
        FCancelado = true;
        FDescarga->Cancelar();
    }
    BorrarCopia();
    reject();
}

void TfrmInsertarImagen::keyPressEvent(QKeyEvent* event) {
    // Esc works as "Cancelar" (the working copy goes); the close box keeps it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button, so Esc gets the same stop-download and delete-copy steps.
        FbtnCancelar->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmInsertarImagen::closeEvent(QCloseEvent* event) {
    // Closed while a picture comes: the download stops and nothing is written.
    if (FDescarga->Activa()) {
        // Unlike Cancelar, closing leaves the working copy on disk.
        FCancelado = true;
        FDescarga->Cancelar();
    }
    QDialog::closeEvent(event);
}

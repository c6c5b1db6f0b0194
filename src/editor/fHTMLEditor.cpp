#include "editor/fHTMLEditor.h"

#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uUtilerias.h"
#include "editor/fComandosImagen.h"
#include "editor/fInsertarTabla.h"
#include "editor/fRedHTML.h"
#include "editor/uEnlace.h"
#include "editor/uIconosEditor.h"
#include "editor/uIconosImagen.h"
#include "editor/uImagenEdicion.h"
#include "editor/uLimitesHTML.h"
#include "library/uListaHTML.h"
#include "widgets/uEstilo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QList<TfraHTMLEditor*>& Registro() {
    static QList<TfraHTMLEditor*> frames;
    return frames;
}

int gSuspensiones = 0;

const QStringList& Fuentes() {
    static const QStringList fuentes = {"Arial",        "Verdana",         "Helvetica", "Tahoma",
                                        "Trebuchet MS", "Times New Roman", "Georgia",   "Garamond",
                                        "Courier New",  "Brush Script MT"};
    return fuentes;
}

const QStringList& Tamanos() {
    static const QStringList tamanos = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                        "20", "22", "24", "26", "28", "36", "48", "72"};
    return tamanos;
}

void Sonar(TSonido sonido) {
    if (ServiciosEditor().sonido)
        ServiciosEditor().sonido(sonido);
    else
        QApplication::beep();
}

QString MensajeDe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QColor Opaco(const QColor& c) {
    return QColor(c.red(), c.green(), c.blue());
}

QString ElegirArchivoReal(QWidget* padre, const TDialogoArchivo& d) {
    QFileDialog dlg(padre, d.titulo, d.carpeta, d.filtro);
    dlg.setObjectName(d.objeto);
    dlg.setAcceptMode(d.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(d.guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(d.extension);
    dlg.setLabelText(QFileDialog::FileName, d.etiqueta);
    dlg.setLabelText(QFileDialog::Accept,
                     d.guardar ? QStringLiteral("&Guardar") : QStringLiteral("&Abrir"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QToolButton* Boton(QWidget* padre, const QString& nombre, const QString& icono, const QString& hint,
                   const QString& texto = QString()) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setFixedHeight(25);
    if (!icono.isEmpty())
        b->setIcon(iconoseditor::Icono(icono));
    if (!texto.isEmpty()) {
        b->setText(texto);
        b->setToolButtonStyle(icono.isEmpty() ? Qt::ToolButtonTextOnly
                                              : Qt::ToolButtonTextBesideIcon);
    } else {
        b->setFixedWidth(27);
    }
    b->setIconSize(QSize(16, 16));
    return b;
}

QFrame* Separador(QWidget* padre) {
    auto* s = new QFrame(padre);
    s->setFrameShape(QFrame::VLine);
    s->setFixedSize(9, 20);
    s->setStyleSheet(QStringLiteral("color: %1;").arg(estilo::Borde().name()));
    return s;
}

/// A fixed list filled again each time it opens (a click, F4, Alt+Down) and each time it takes
/// the focus, so that what the arrow keys choose is current as well.
class TListaAlAbrir : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> antesDeAbrir;
    void showPopup() override {
        if (antesDeAbrir)
            antesDeAbrir();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        if (antesDeAbrir)
            antesDeAbrir();
        QComboBox::focusInEvent(e);
    }
};

template <class TLista = QComboBox>
TLista* Lista(QWidget* padre, const QString& nombre, const QString& hint, int ancho) {
    auto* c = new TLista(padre);
    c->setObjectName(nombre);
    c->setEditable(false);
    c->setToolTip(hint);
    c->setFixedWidth(ancho);
    c->setFixedHeight(23);
    return c;
}

QString HojaDeEstilo() {
    return QStringLiteral(
               "QFrame#pnlHerramientas, QFrame#pnlHerramientas2 { background: %1; "
               "border: none; border-bottom: 1px solid %2; }"
               "QToolButton { border: 1px solid transparent; border-radius: 2px; padding: 1px; "
               "color: %5; }"
               "QToolButton:hover { background: %3; border-color: %4; }"
               "QToolButton:checked { background: %6; border-color: %7; }"
               "QToolButton:pressed { background: %8; border-color: %7; }"
               "QFrame#sbHTML { background: %1; border-top: 1px solid %2; }"
               "QFrame#sbHTML QLabel { color: %5; padding: 0 4px; }"
               "QFrame#sbHTML QLabel#sbPanel0 { padding: 0 2px; border-right: 1px solid %2; }")
        .arg(estilo::FondoPestanas().name(), estilo::Borde().name(), estilo::Resalte().name(),
             estilo::ResalteBorde().name(), estilo::Texto().name(), estilo::Activo().name(),
             estilo::ActivoBorde().name(), estilo::Presionado().name());
}

} // namespace

TServiciosEditor& ServiciosEditor() {
    static TServiciosEditor servicios;
    return servicios;
}

// ---- errors
// ---------------------------------------------------------------------------------------

TfraHTMLEditor::TSuspenderEnrutamiento::TSuspenderEnrutamiento() {
    ++gSuspensiones;
}

TfraHTMLEditor::TSuspenderEnrutamiento::~TSuspenderEnrutamiento() {
    --gSuspensiones;
}

QList<TfraHTMLEditor*> TfraHTMLEditor::Abiertos() {
    return Registro();
}

bool TfraHTMLEditor::MostrarErrorNoAtrapado(const QString& AMensaje) {
    if (gSuspensiones > 0 || Registro().isEmpty())
        return false;
    for (TfraHTMLEditor* f : Registro())
        f->apeEditorException(AMensaje);
    return true;
}

void TfraHTMLEditor::apeEditorException(const QString& AMensaje) {
    FsbPanel1->setText(AMensaje);
    FsbPanel1->setToolTip(AMensaje);
}

void TfraHTMLEditor::MostrarFalla(const std::exception& e, bool AConCaja) {
    const bool mostrado = MostrarErrorNoAtrapado(MensajeDe(e));
    if (AConCaja || !mostrado)
        TMyMessage().ShowMsgError(MensajeDe(e));
}

void TfraHTMLEditor::Proteger(const std::function<void()>& AComando) {
    try {
        AComando();
    } catch (const std::exception& e) {
        MostrarFalla(e, false);
    }
}

// ---- construction
// ---------------------------------------------------------------------------------

TfraHTMLEditor::TfraHTMLEditor(QWidget* AOwner) : QWidget(AOwner) {
    setObjectName(QStringLiteral("fraHTMLEditor"));
    FPantalla.SetProcesarMensajes(false);
    setStyleSheet(HojaDeEstilo());

    FDocumento = new TDocumentoHTML(&FImagenes, this);
    FDocumento->setDefaultFont(QFont(FFontName, FFontSize));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ConstruirBarra1());
    layout->addWidget(ConstruirBarra2());

    FsplHTML = new QSplitter(Qt::Horizontal, this);
    FsplHTML->setObjectName(QStringLiteral("splHTML"));
    FsplHTML->setChildrenCollapsible(true);
    FsplHTML->setHandleWidth(4);
    auto* red = new TRedHTML(&FImagenes, FsplHTML);
    red->SetAvisos([this](const QString& m) { apeEditorException(m); },
                   [this](int n) { RegistrarRechazadas(n); });
    Fred = red;
    Fred->setObjectName(QStringLiteral("red"));
    Fred->setDocument(FDocumento);
    Fred->setFrameShape(QFrame::NoFrame);
    Fred->setAcceptRichText(true);
    Fred->setTabChangesFocus(false);
    FpnlHTML = new QWidget(FsplHTML);
    FpnlHTML->setObjectName(QStringLiteral("pnlHTML"));
    auto* lpnl = new QVBoxLayout(FpnlHTML);
    lpnl->setContentsMargins(0, 0, 0, 0);
    FmemHTML = new QPlainTextEdit(FpnlHTML);
    FmemHTML->setObjectName(QStringLiteral("memHTML"));
    FmemHTML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FmemHTML->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FmemHTML->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    lpnl->addWidget(FmemHTML);
    FsplHTML->addWidget(Fred);
    FsplHTML->addWidget(FpnlHTML);
    FsplHTML->setStretchFactor(0, 1);
    FsplHTML->setStretchFactor(1, 0);
    layout->addWidget(FsplHTML, 1);

    FmemLog = new QPlainTextEdit(this);
    FmemLog->setObjectName(QStringLiteral("memLog"));
    FmemLog->setReadOnly(true);
    FmemLog->setFixedHeight(89);
    FmemLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FmemLog->setContextMenuPolicy(Qt::CustomContextMenu);
    FmemLog->hide();
    layout->addWidget(FmemLog);
    connect(FmemLog, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu ppLog(this);
        ppLog.addAction(QStringLiteral("&Copiar"), this, &TfraHTMLEditor::CopiarLog);
        ppLog.addAction(QStringLiteral("Borrar"), this, &TfraHTMLEditor::BorrarLog);
        ppLog.exec(FmemLog->mapToGlobal(p));
    });

    auto* sbHTML = new QFrame(this);
    sbHTML->setObjectName(QStringLiteral("sbHTML"));
    sbHTML->setFixedHeight(20);
    auto* lsb = new QHBoxLayout(sbHTML);
    lsb->setContentsMargins(0, 0, 0, 0);
    lsb->setSpacing(0);
    FsbPanel0 = new QLabel(sbHTML);
    FsbPanel0->setObjectName(QStringLiteral("sbPanel0"));
    FsbPanel0->setFixedWidth(75);
    FsbPanel1 = new QLabel(sbHTML);
    FsbPanel1->setObjectName(QStringLiteral("sbPanel1"));
    FsbPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FsbPanel1->installEventFilter(this);
    lsb->addWidget(FsbPanel0);
    lsb->addWidget(FsbPanel1, 1);
    layout->addWidget(sbHTML);

    Fred->installEventFilter(this);
    Fred->viewport()->installEventFilter(this);
    FmemHTML->installEventFilter(this);
    FpnlHTML->installEventFilter(this);
    connect(FDocumento, &QTextDocument::contentsChanged, this,
            [this] { Proteger([this] { redContentChanged(); }); });
    connect(FmemHTML, &QPlainTextEdit::textChanged, this, [this] {
        if (FCodigoConectado)
            Proteger([this] { AplicarCodigo(); });
    });
    connect(FsplHTML, &QSplitter::splitterMoved, this, [this] { pnlHTMLResize(); });

    // The source pane starts hidden: the empty pane is applied, leaving a new empty document.
    MostrarHTML(false);
    FsbPanel0->clear();
    FsbPanel1->clear();
    FPrimeraVez = true;
    FModificado = false;
    Registro().append(this);
}

TfraHTMLEditor::~TfraHTMLEditor() {
    Registro().removeAll(this);
    FSeguimiento = false;
    FCodigoConectado = false;
    // The picture store is a member, gone before the base class deletes the children: the
    // control that paints from it and the document that reads it go first, while it is alive.
    Fred->removeEventFilter(this);
    Fred->viewport()->removeEventFilter(this);
    FDocumento->disconnect(this);
    // Null first: deleting the control lays the splitter out again, and its events must find
    // the frame already closing.
    QTextEdit* red = std::exchange(Fred, nullptr);
    TDocumentoHTML* documento = std::exchange(FDocumento, nullptr);
    delete red;
    delete documento;
}

QWidget* TfraHTMLEditor::ConstruirBarra1() {
    auto* pnl = new QFrame(this);
    pnl->setObjectName(QStringLiteral("pnlHerramientas"));
    pnl->setFixedHeight(31);
    auto* l = new QHBoxLayout(pnl);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);

    auto* btnAbrirPlantilla = Boton(pnl, "btnAbrirPlantilla", "abrir", "Abrir plantilla");
    auto* btnGuardarPlantilla = Boton(pnl, "btnGuardarPlantilla", "guardar", "Guardar plantilla");
    auto* btnCortar = Boton(pnl, "btnCortar", "cortar",
                            "Cut the selection from the document and put it on the Clipboard.");
    auto* btnCopiar =
        Boton(pnl, "btnCopiar", "copiar", "Copy the selection and put it on the Clipboard.");
    auto* btnPegar = Boton(pnl, "btnPegar", "pegar", "Paste the contents of the Clipboard.");
    auto* btnDeshacer = Boton(pnl, "btnDeshacer", "deshacer", "Undo the last operation.");
    auto* btnRehacer = Boton(pnl, "btnRehacer", "rehacer", "Redo the last operation.");
    auto* btnLorem = Boton(pnl, "btnLorem", QString(), "Texto de ejemplo", "lorem ipsum");
    FbtnLOG = Boton(pnl, "btnLOG", "bitacora", "Bitacora");
    FbtnLOG->setCheckable(true);
    FbtnHTML = Boton(pnl, "btnHTML", QString(), QString::fromUtf8("Código HTML"), "HTML");
    FbtnHTML->setCheckable(true);

    FcmbCampos = Lista(pnl, "cmbCampos", "Campos personalizados", 150);
    for (const char* campo : CamposCombinacion)
        FcmbCampos->addItem(QString::fromLatin1(campo));
    FcmbCampos->setCurrentIndex(-1);
    FcmbCampos->installEventFilter(this);
    auto* firmas = Lista<TListaAlAbrir>(pnl, "cmbFirmas", "Firmas", 150);
    // A signature made while the editor is open (on the "Firmas" page) is offered at once.
    firmas->antesDeAbrir = [this] { Proteger([this] { ActualizarFirmas(); }); };
    FcmbFirmas = firmas;
    FcmbFirmas->setPlaceholderText(QStringLiteral("Firmas"));
    FcmbFirmas->setAccessibleName(QStringLiteral("Firmas"));
    FcedFondoDocumento = Boton(pnl, "cedFondoDocumento", QString(), "Color del fondo del correo");
    FcedFondoDocumento->setFocusPolicy(Qt::StrongFocus);

    for (QWidget* w : std::initializer_list<QWidget*>{btnAbrirPlantilla, btnGuardarPlantilla})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnCortar, btnCopiar, btnPegar})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnDeshacer, btnRehacer})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnLorem, FbtnLOG, FbtnHTML})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    l->addWidget(FcmbCampos);
    l->addWidget(FcmbFirmas);
    l->addWidget(FcedFondoDocumento);
    l->addStretch(1);

    connect(btnAbrirPlantilla, &QToolButton::clicked, this,
            [this] { Proteger([this] { AbrirPlantilla(); }); });
    connect(btnGuardarPlantilla, &QToolButton::clicked, this,
            [this] { Proteger([this] { GuardarPlantilla(); }); });
    connect(btnCortar, &QToolButton::clicked, this, [this] { Proteger([this] { Cortar(); }); });
    connect(btnCopiar, &QToolButton::clicked, this, [this] { Proteger([this] { Copiar(); }); });
    connect(btnPegar, &QToolButton::clicked, this, [this] { Proteger([this] { Pegar(); }); });
    connect(btnDeshacer, &QToolButton::clicked, this, [this] { Proteger([this] { Deshacer(); }); });
    connect(btnRehacer, &QToolButton::clicked, this, [this] { Proteger([this] { Rehacer(); }); });
    connect(btnLorem, &QToolButton::clicked, this,
            [this] { Proteger([this] { TextoDeEjemplo(); }); });
    connect(FbtnLOG, &QToolButton::clicked, this, [this] {
        FmemLog->setVisible(!FmemLog->isVisibleTo(this));
        FbtnLOG->setChecked(FmemLog->isVisibleTo(this));
    });
    connect(FbtnHTML, &QToolButton::clicked, this, [this] {
        Proteger([this] { MostrarHTML(!FPanelVisible); });
        FbtnHTML->setChecked(FPanelVisible);
    });
    connect(FcmbCampos, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Proteger([this, i] { ElegirCampo(i); }); });
    connect(FcmbFirmas, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Proteger([this, i] { ElegirFirma(i); }); });
    connect(FcedFondoDocumento, &QToolButton::clicked, this,
            [this] { Proteger([this] { ElegirColorFondoDocumento(); }); });
    return pnl;
}

QWidget* TfraHTMLEditor::ConstruirBarra2() {
    auto* pnl = new QFrame(this);
    pnl->setObjectName(QStringLiteral("pnlHerramientas2"));
    pnl->setFixedHeight(31);
    auto* l = new QHBoxLayout(pnl);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);

    FcmbFuente = Lista(pnl, "cmbFuente", "Fuente", 150);
    FcmbFuente->addItems(Fuentes());
    FcmbFuente->setCurrentIndex(0);
    FcmbTamano = Lista(pnl, "cmbTamano", QString::fromUtf8("Tamaño"), 56);
    FcmbTamano->addItems(Tamanos());
    FcmbTamano->setCurrentIndex(int(Tamanos().indexOf("12")));
    FcmbTamano->installEventFilter(this);

    auto* btnNegrita = Boton(pnl, "btnNegrita", "negrita", "Make the selected text bold.");
    btnNegrita->setProperty("Tag", 1);
    auto* btnCursiva = Boton(pnl, "btnCursiva", "cursiva", "Italicize the selected text.");
    btnCursiva->setProperty("Tag", 2);
    auto* btnSubrayado = Boton(pnl, "btnSubrayado", "subrayado", "Underline the selected text.");
    btnSubrayado->setProperty("Tag", 3);
    auto* btnIzquierda = Boton(pnl, "btnIzquierda", "izquierda", "Align text to the left.");
    btnIzquierda->setProperty("Tag", 0);
    auto* btnCentrado = Boton(pnl, "btnCentrado", "centrado", "Center text.");
    btnCentrado->setProperty("Tag", 1);
    auto* btnDerecha = Boton(pnl, "btnDerecha", "derecha", "Align text to the right.");
    btnDerecha->setProperty("Tag", 2);
    auto* btnBullets = Boton(pnl, "btnBullets", "vinetas", "Start a bulleted list.");
    auto* btnNumbering = Boton(pnl, "btnNumbering", "numeracion", "Start a numbered list.");
    auto* btnTabla = Boton(pnl, "btnTabla", "tabla", "Insert a table into the document.");
    FcedLetra = Boton(pnl, "cedLetra", QString(), "Color de letra");
    FcedLetra->setFocusPolicy(Qt::StrongFocus);
    FcedFondo = Boton(pnl, "cedFondo", QString(), "Color de fondo");
    FcedFondo->setFocusPolicy(Qt::StrongFocus);

    l->addWidget(FcmbFuente);
    l->addWidget(FcmbTamano);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnNegrita, btnCursiva, btnSubrayado})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnIzquierda, btnCentrado, btnDerecha})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnBullets, btnNumbering, btnTabla})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    l->addWidget(FcedLetra);
    l->addWidget(FcedFondo);
    // Link and picture: their dialogs and commands live in fComandosImagen.
    auto* btnEnlace = Boton(pnl, "btnEnlace", QString(),
                            "Create a link to a Web page, a picture, an e-mail address, or a "
                            "program.");
    btnEnlace->setIcon(iconosimagen::Icono("enlace"));
    btnEnlace->setAccessibleName(QStringLiteral("Enlace"));
    auto* btnImagen = Boton(pnl, "btnImagen", QString(), "Insert inline picture from a file.");
    btnImagen->setIcon(iconosimagen::Icono("imagen"));
    btnImagen->setAccessibleName(QStringLiteral("Imagen"));
    l->addWidget(Separador(pnl));
    l->addWidget(btnEnlace);
    l->addWidget(btnImagen);
    connect(btnEnlace, &QToolButton::clicked, this,
            [this] { Proteger([this] { ComandoEnlace(*this); }); });
    connect(btnImagen, &QToolButton::clicked, this,
            [this] { Proteger([this] { ComandoImagen(*this); }); });
    l->addStretch(1);
    ActualizarMuestrasColor();

    connect(FcmbFuente, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Proteger([this, i] { ElegirFuente(i); }); });
    connect(FcmbTamano, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { Proteger([this, i] { ElegirTamano(i); }); });
    // One handler for the three style buttons and one for the three alignment buttons, told
    // apart by their tag.
    for (QToolButton* b : {btnNegrita, btnCursiva, btnSubrayado}) {
        connect(b, &QToolButton::clicked, this, [this, b] {
            Proteger([this, b] { AlternarEstilo(TEstiloLetra(b->property("Tag").toInt())); });
        });
    }
    for (QToolButton* b : {btnIzquierda, btnCentrado, btnDerecha}) {
        connect(b, &QToolButton::clicked, this, [this, b] {
            Proteger([this, b] { Alinear(TAlineacion(b->property("Tag").toInt())); });
        });
    }
    connect(btnBullets, &QToolButton::clicked, this,
            [this] { Proteger([this] { AlternarVinetas(); }); });
    connect(btnNumbering, &QToolButton::clicked, this,
            [this] { Proteger([this] { AlternarNumeracion(); }); });
    connect(btnTabla, &QToolButton::clicked, this, [this] { Proteger([this] { Tabla(); }); });
    connect(FcedLetra, &QToolButton::clicked, this,
            [this] { Proteger([this] { ElegirColorLetra(); }); });
    connect(FcedFondo, &QToolButton::clicked, this,
            [this] { Proteger([this] { ElegirColorFondo(); }); });
    return pnl;
}

// ---- events
// ---------------------------------------------------------------------------------------

bool TfraHTMLEditor::eventFilter(QObject* watched, QEvent* event) {
    if (!Fred || !FDocumento)
        return QWidget::eventFilter(watched, event); // closing
    const QEvent::Type tipo = event->type();
    if (watched == Fred && tipo == QEvent::FocusIn) {
        Proteger([this] { redEnter(); });
    } else if (watched == Fred && tipo == QEvent::KeyPress) {
        // Lists have one level: Tab inside a list writes a tab instead of nesting the item.
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            Fred->textCursor().currentList()) {
            if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier)
                Fred->textCursor().insertText(QStringLiteral("\t"));
            return true;
        }
    } else if (watched == Fred->viewport() && tipo == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier)) {
            const QString href = Fred->anchorAt(m->position().toPoint());
            if (!href.isEmpty()) {
                Proteger([this, href] { AbrirEnlace(href); });
                return true;
            }
        }
    } else if (watched == FmemHTML && tipo == QEvent::FocusIn) {
        memHTMLEnter();
    } else if (watched == FmemHTML && tipo == QEvent::FocusOut) {
        memHTMLExit();
    } else if (watched == FpnlHTML && tipo == QEvent::Resize) {
        pnlHTMLResize();
    } else if (watched == FsbPanel1 && tipo == QEvent::MouseButtonDblClick) {
        TMyMessage().ShowMsg(FsbPanel1->text(), TituloAplicacion(), mb::Ok);
        return true;
    } else if ((watched == FcmbTamano || watched == FcmbCampos) && tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            auto* cmb = static_cast<QComboBox*>(watched);
            const int i = cmb->currentIndex();
            if (cmb == FcmbTamano)
                Proteger([this, i] { ElegirTamano(i); });
            else
                Proteger([this, i] { ElegirCampo(i); });
            return true; // the key is swallowed
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfraHTMLEditor::redEnter() {
    if (FPrimeraVez && FDocumento->isEmpty()) {
        // The default font goes to the empty paragraph and to the caret, so that the first
        // character typed takes it; no blank is put into the document to carry it.
        FSeguimiento = false;
        QTextCharFormat f;
        f.setFontFamilies({FFontName});
        f.setFontPointSize(FFontSize);
        const bool deshacer = FDocumento->isUndoRedoEnabled();
        FDocumento->setUndoRedoEnabled(false);
        QTextCursor(FDocumento).mergeBlockCharFormat(f);
        FDocumento->setUndoRedoEnabled(deshacer);
        QTextCursor c = Fred->textCursor();
        c.clearSelection();
        Fred->setTextCursor(c);
        Fred->mergeCurrentCharFormat(f);
        FModificado = false;
        FPrimeraVez = false;
    }
    FSeguimiento = true;
    FModoEdicion = TModoEdicion::meHTML;
}

void TfraHTMLEditor::redContentChanged() {
    if (!FSeguimiento || FModoEdicion != TModoEdicion::meHTML)
        return;
    FModificado = true;
    emit OnChange(Fred);
    if (FPanelVisible)
        ActualizarCodigo();
}

void TfraHTMLEditor::memHTMLEnter() {
    FModoEdicion = TModoEdicion::meTXT;
    FCodigoConectado = true;
}

void TfraHTMLEditor::memHTMLExit() {
    FCodigoConectado = false;
}

void TfraHTMLEditor::pnlHTMLResize() {
    const QList<int> tamanos = FsplHTML->sizes();
    const bool visible = tamanos.size() == 2 && tamanos.at(1) > 1;
    if (visible && !FPanelVisible) {
        // Opened with the splitter: show the document as it is now, not an old text.
        FPanelVisible = true;
        ActualizarCodigo();
    }
    FPanelVisible = visible;
    FbtnHTML->setChecked(FPanelVisible);
}

// ---- properties
// -----------------------------------------------------------------------------------

bool TfraHTMLEditor::Vacio() const {
    return DocumentoVacio(*FDocumento);
}

QString TfraHTMLEditor::HTML() const {
    TCursorOcupado ocupado(FPantalla);
    return ExportarHTML(*FDocumento, FNombresGuardados);
}

void TfraHTMLEditor::SetHTML(const QString& AHTML) {
    const QString html = PrepararHTML(AHTML, QStringLiteral("El código HTML"),
                                      QStringLiteral("No se aplicó al documento."));
    FijarHTML(*FDocumento, html);
    RegistrarRechazadas(ResolverImagenes(*FDocumento, FImagenes, QString(), false));
}

void TfraHTMLEditor::RegistrarRechazadas(int ACantidad) {
    for (int i = 0; i < ACantidad; ++i)
        AddLog(QStringLiteral("No se pudo cargar la imagen"));
}

void TfraHTMLEditor::SetModificado(bool AValor) {
    FModificado = AValor;
    FsbPanel0->setText(AValor ? QStringLiteral("Modificado") : QString());
}

void TfraHTMLEditor::SetFirmas(TListaFirmas AFirmas) {
    FFirmas = std::move(AFirmas);
    FcmbFirmas->clear();
    FRutasFirmas = FFirmas ? FFirmas() : QStringList();
    for (const QString& ruta : FRutasFirmas)
        FcmbFirmas->addItem(QFileInfo(ruta).completeBaseName());
    FcmbFirmas->setCurrentIndex(-1);
}

void TfraHTMLEditor::ActualizarFirmas() {
    if (!FFirmas)
        return;
    const QStringList rutas = FFirmas();
    if (rutas == FRutasFirmas)
        return;
    // The chosen name stays chosen while its file is still there.
    const int actual = FcmbFirmas->currentIndex();
    const QString elegida =
        actual >= 0 && actual < FRutasFirmas.size() ? FRutasFirmas.at(actual) : QString();
    const QSignalBlocker bloqueo(FcmbFirmas);
    FcmbFirmas->clear();
    FRutasFirmas = rutas;
    for (const QString& ruta : FRutasFirmas)
        FcmbFirmas->addItem(QFileInfo(ruta).completeBaseName());
    FcmbFirmas->setCurrentIndex(elegida.isEmpty() ? -1 : int(FRutasFirmas.indexOf(elegida)));
}

TListaFirmas TfraHTMLEditor::FirmasDeCarpeta(const QString& ACarpeta) {
    return [ACarpeta] {
        // Name filters match without regard to case; the folder's own order is kept.
        QStringList rutas;
        const QFileInfoList archivos = QDir(ACarpeta).entryInfoList(
            {QStringLiteral("*.htm*")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& fi : archivos)
            rutas << fi.absoluteFilePath();
        return rutas;
    };
}

// ---- files
// ----------------------------------------------------------------------------------------

bool TfraHTMLEditor::CargarHTML(const QString& AArchivo) {
    TCursorOcupado ocupado(FPantalla);
    try {
        const QString html = LeerArchivoHTML(AArchivo);
        // Checked before anything of the open document goes.
        const QString que =
            QStringLiteral("El archivo \"%1\"").arg(QDir::toNativeSeparators(AArchivo));
        ComprobarHTML(html, que,
                      QStringLiteral("No se abrió; el documento que estaba abierto no cambió."));
        FImagenes.Limpiar();
        FNombresGuardados.clear();
        RegistrarRechazadas(CargarDocumentoHTML(*FDocumento, FImagenes, html,
                                                QFileInfo(AArchivo).absolutePath(), que));
    } catch (const EHTMLExcesivo& e) {
        MostrarFalla(e, true);
        return false;
    } catch (const std::exception& e) {
        MostrarFalla(e, false);
        return false;
    }
    emit OnAbrir(this);
    return true;
}

bool TfraHTMLEditor::GuardarHTML(const QString& AArchivo) {
    TCursorOcupado ocupado(FPantalla);
    try {
        const TResultadoGuardar r = GuardarArchivoHTML(*FDocumento, FImagenes, AArchivo);
        FNombresGuardados = r.nombres;
        for (auto it = r.nombres.cbegin(); it != r.nombres.cend(); ++it)
            FImagenes.Alias(it.key(), it.value());
    } catch (const std::exception& e) {
        MostrarFalla(e, true);
        return false;
    }
    Sonar(TSonido::Asterisco);
    emit OnGuardar(this);
    return true;
}

void TfraHTMLEditor::Iniciar() {
    FColorFondo = Qt::white;
    FColorLetra = Qt::black;
    ActualizarMuestrasColor();
    FDocumento->clear();
    SetColorPagina(*FDocumento, QColor());
    FImagenes.Limpiar();
    FNombresGuardados.clear();
}

void TfraHTMLEditor::AddLog(const QString& AMsg) {
    const QString fecha = QLocale().toString(QDateTime::currentDateTime(), "dd MMM yyyy hh:mm");
    FLog.prepend(QStringLiteral("%1: %2").arg(fecha, AMsg));
    FmemLog->setPlainText(FLog.join('\n'));
}

void TfraHTMLEditor::CopiarLog() {
    FmemLog->selectAll();
    QApplication::clipboard()->setText(FmemLog->toPlainText());
}

void TfraHTMLEditor::BorrarLog() {
    FLog.clear();
    FmemLog->clear();
}

void TfraHTMLEditor::AbrirPlantilla() {
    TDialogoArchivo d;
    d.objeto = QStringLiteral("fodAbrirPlantilla");
    d.titulo = QStringLiteral("Abrir plantilla");
    d.carpeta = FRutaDefault;
    d.etiqueta = QStringLiteral("Archivo HTML");
    // Both extensions: "Guardar plantilla" writes ".htm" unless told otherwise, and the
    // program's other editors write ".html".
    d.filtro = QStringLiteral("Plantillas HTML (*.html *.htm)");
    d.extension = QStringLiteral("html");
    const QString archivo = ServiciosEditor().elegirArchivo
                                ? ServiciosEditor().elegirArchivo(this, d)
                                : ElegirArchivoReal(this, d);
    if (!archivo.isEmpty()) {
        RefrescarContenedor();
        CargarHTML(archivo);
    }
    RefrescarContenedor();
}

void TfraHTMLEditor::GuardarPlantilla() {
    TDialogoArchivo d;
    d.objeto = QStringLiteral("fsdGuardarPlantilla");
    d.guardar = true;
    d.titulo = QStringLiteral("Guardar plantilla");
    d.carpeta = FRutaDefault;
    d.etiqueta = QStringLiteral("Archivo HTML");
    d.filtro = QStringLiteral("Plantilla HTML (*.html)");
    d.extension = QStringLiteral("htm");
    QString archivo = ServiciosEditor().elegirArchivo ? ServiciosEditor().elegirArchivo(this, d)
                                                      : ElegirArchivoReal(this, d);
    if (!archivo.isEmpty()) {
        RefrescarContenedor();
        archivo = ArchivoDePlantilla(archivo);
        if (!archivo.isEmpty())
            GuardarHTML(archivo);
    }
    RefrescarContenedor();
}

QString TfraHTMLEditor::ArchivoDePlantilla(const QString& AArchivo) {
    const QFileInfo fi(AArchivo);
    const auto esHTML = [](const QFileInfo& f) {
        const QString ext = f.suffix().toLower();
        return ext == QLatin1String("htm") || ext == QLatin1String("html");
    };
    if (fi.exists() || !esHTML(fi))
        return AArchivo; // the file dialog asked before replacing it
    // "Promo.htm" where "Promo.html" is: the template "Promo" is saved again in its own file,
    // so the folder never holds it twice.
    const QString otro = ArchivoDeEntrada(fi.absolutePath(), fi.completeBaseName());
    if (otro.isEmpty() || !esHTML(QFileInfo(otro)))
        return AArchivo;
    const int r = TMyMessage().ShowMsg(
        QStringLiteral("Ya existe la plantilla \"%1\" (%2). ¿Desea reemplazarla?")
            .arg(fi.completeBaseName(), QDir::toNativeSeparators(otro)),
        QStringLiteral("Guardar plantilla"), mb::YesNo + mb::IconQuestion + mb::DefButton2);
    return EsRespuestaPositiva(r) ? otro : QString();
}

// ---- source pane
// ----------------------------------------------------------------------------------

void TfraHTMLEditor::MostrarHTML(bool AMostrar) {
    if (AMostrar) {
        ActualizarCodigo();
        const int total = std::max(FsplHTML->width(), FAnchoPanel + 100);
        FsplHTML->setSizes({total - FAnchoPanel, FAnchoPanel});
        FPanelVisible = true;
    } else {
        // An untouched pane is refreshed first, so changes of the document that were not
        // copied into it are not undone by applying it.
        if (FmemHTML->toPlainText() == FCodigoEscrito)
            ActualizarCodigo();
        if (!AplicarCodigo()) {
            // What the pane holds could not be applied: it stays open, not lost.
            FbtnHTML->setChecked(FPanelVisible);
            return;
        }
        const QList<int> tamanos = FsplHTML->sizes();
        if (FPanelVisible && tamanos.size() == 2 && tamanos.at(1) > 1)
            FAnchoPanel = tamanos.at(1);
        FsplHTML->setSizes({std::max(FsplHTML->width(), 1), 0});
        FPanelVisible = false;
    }
    FbtnHTML->setChecked(FPanelVisible);
}

void TfraHTMLEditor::ActualizarCodigo() {
    const bool conectado = FCodigoConectado;
    FCodigoConectado = false;
    FCodigoEscrito = HTML();
    FmemHTML->setPlainText(FCodigoEscrito);
    FCodigoConectado = conectado;
}

bool TfraHTMLEditor::AplicarCodigo() {
    const QString codigo = FmemHTML->toPlainText();
    const TRevisionHTML revision = RevisarHTML(codigo);
    if (!revision.Aceptable()) {
        // Shown here only: the pane is applied keystroke by keystroke.
        apeEditorException(MotivoRechazoHTML(revision, QStringLiteral("El código HTML")) +
                           QStringLiteral(" No se aplicó al documento."));
        FPantalla.Normal();
        return false;
    }
    // The reload is the pane's own change: it must not come back into the pane.
    const TModoEdicion modo = FModoEdicion;
    FModoEdicion = TModoEdicion::meTXT;
    FDocumento->clear();
    SetHTML(codigo);
    FModoEdicion = modo;
    // Applying the pane never hides a change from the host's close question: a change made
    // before stays a change, and so does a source the user edited (the pane no longer holds
    // what was last copied into it).
    if (FmemHTML->toPlainText() != FCodigoEscrito)
        FModificado = true;
    emit OnChange(this);
    FPantalla.Normal();
    return true;
}

void TfraHTMLEditor::RefrescarContenedor() {
    if (QWidget* p = parentWidget()) {
        p->raise();
        p->repaint();
    }
}

// ---- commands
// -------------------------------------------------------------------------------------

void TfraHTMLEditor::AplicarCaracter(const QTextCharFormat& AFormato) {
    // A selection takes the format; with none, it is what is typed next at the caret.
    const QTextCursor c = Fred->textCursor();
    if (c.hasSelection())
        AplicarFormato(c, AFormato);
    else
        Fred->mergeCurrentCharFormat(AFormato);
}

void TfraHTMLEditor::VolverAlDocumento() {
    if (isVisible())
        Fred->setFocus();
}

void TfraHTMLEditor::Cortar() {
    Fred->cut();
}

void TfraHTMLEditor::Copiar() {
    Fred->copy();
}

void TfraHTMLEditor::Pegar() {
    TCursorOcupado ocupado(FPantalla);
    Fred->paste();
}

void TfraHTMLEditor::Deshacer() {
    if (FDocumento->isUndoAvailable())
        Fred->undo();
    else
        Sonar(TSonido::Exclamacion);
}

void TfraHTMLEditor::Rehacer() {
    if (FDocumento->isRedoAvailable())
        Fred->redo();
}

void TfraHTMLEditor::TextoDeEjemplo() {
    ::AgregarTextoEjemplo(FDocumento, NumeroTextoEjemplo(FContadorLorem));
    ++FContadorLorem;
}

void TfraHTMLEditor::AlternarEstilo(TEstiloLetra AEstilo) {
    const QTextCursor c = Fred->textCursor();
    if (c.hasSelection())
        ::AlternarEstilo(c, AEstilo);
    else
        Fred->mergeCurrentCharFormat(EstiloAlternado(Fred->currentCharFormat(), AEstilo));
}

void TfraHTMLEditor::Alinear(TAlineacion AAlineacion) {
    ::Alinear(Fred->textCursor(), AAlineacion);
}

void TfraHTMLEditor::AlternarVinetas() {
    AlternarLista(Fred->textCursor(), QTextListFormat::ListDisc);
}

void TfraHTMLEditor::AlternarNumeracion() {
    AlternarLista(Fred->textCursor(), QTextListFormat::ListDecimal);
}

void TfraHTMLEditor::Tabla() {
    int filas = 2;
    int columnas = 2;
    const bool ok = ServiciosEditor().elegirTabla
                        ? ServiciosEditor().elegirTabla(this, filas, columnas)
                        : TfrmInsertarTabla::Elegir(this, filas, columnas);
    if (ok)
        InsertarTabla(filas, columnas);
}

void TfraHTMLEditor::InsertarTabla(int AFilas, int AColumnas) {
    Fred->setTextCursor(::InsertarTabla(Fred->textCursor(), AFilas, AColumnas));
}

void TfraHTMLEditor::ElegirFuente(int AIndice) {
    if (AIndice < 0 || AIndice >= FcmbFuente->count())
        return;
    FFontName = FcmbFuente->itemText(AIndice);
    QTextCharFormat f;
    f.setFontFamilies({FFontName});
    AplicarCaracter(f);
    VolverAlDocumento();
}

void TfraHTMLEditor::ElegirTamano(int AIndice) {
    if (AIndice < 0 || AIndice >= FcmbTamano->count())
        return;
    FFontSize = FcmbTamano->itemText(AIndice).toInt();
    QTextCharFormat f;
    f.setFontPointSize(FFontSize);
    AplicarCaracter(f);
    VolverAlDocumento();
}

void TfraHTMLEditor::ElegirCampo(int AIndice) {
    if (AIndice >= 0 && AIndice < FcmbCampos->count()) {
        // At the caret, leaving the selected text in place.
        const QTextCursor actual = Fred->textCursor();
        QTextCursor c(FDocumento);
        c.setPosition(actual.position());
        QTextCharFormat formato = actual.charFormat();
        FormatoFueraDeEnlace(actual, formato); // at a link's edge the token is not linked
        c.setCharFormat(formato);
        c.insertText(FcmbCampos->itemText(AIndice));
        Fred->setTextCursor(c);
    }
    FcmbCampos->setCurrentIndex(-1);
    Fred->setFocus();
}

void TfraHTMLEditor::ElegirFirma(int AIndice) {
    if (AIndice < 0 || AIndice >= FRutasFirmas.size()) {
        Sonar(TSonido::Predeterminado);
    } else {
        FcmbFirmas->setCurrentIndex(AIndice);
        AgregarFirma(FRutasFirmas.at(AIndice));
    }
    Fred->setFocus();
}

void TfraHTMLEditor::AgregarFirma(const QString& AArchivo) {
    if (!QFileInfo(AArchivo).isFile())
        return;
    const QString html = LeerArchivoHTML(AArchivo);
    const QString que = QStringLiteral("La firma \"%1\"").arg(QDir::toNativeSeparators(AArchivo));
    try {
        ComprobarHTML(html, que, QStringLiteral("No se agregó al documento."));
    } catch (const EHTMLExcesivo& e) {
        MostrarFalla(e, true);
        return;
    }
    // The signature is read in a document of its own, with its pictures taken from its folder
    // into this editor's store (renamed where a name is taken), and then appended.
    TDocumentoHTML firma(&FImagenes);
    firma.setDefaultFont(FDocumento->defaultFont());
    RegistrarRechazadas(
        CargarDocumentoHTML(firma, FImagenes, html, QFileInfo(AArchivo).absolutePath(), que));
    QTextCursor c(FDocumento);
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    if (!c.block().text().isEmpty())
        c.insertBlock();
    c.insertFragment(QTextDocumentFragment(&firma));
    c.endEditBlock();
}

void TfraHTMLEditor::SetColorLetra(const QColor& AColor) {
    if (!AColor.isValid())
        return;
    FColorLetra = Opaco(AColor);
    ActualizarMuestrasColor();
    QTextCharFormat f;
    f.setForeground(FColorLetra);
    AplicarCaracter(f);
}

void TfraHTMLEditor::SetColorFondo(const QColor& AColor) {
    if (!AColor.isValid())
        return;
    FColorFondo = Opaco(AColor);
    ActualizarMuestrasColor();
    QTextCharFormat f;
    f.setBackground(FColorFondo);
    AplicarCaracter(f);
}

QColor TfraHTMLEditor::ColorFondoDocumento() const {
    const QColor c = ColorPagina(*FDocumento);
    return c.isValid() ? c : QColor(Qt::white);
}

void TfraHTMLEditor::SetColorFondoDocumento(const QColor& AColor) {
    if (!AColor.isValid() || Opaco(AColor) == ColorPagina(*FDocumento))
        return;
    SetColorPagina(*FDocumento, Opaco(AColor));
    ActualizarMuestrasColor();
}

void TfraHTMLEditor::ElegirColorLetra() {
    // The picker opens with no colour, so that any choice (the last one too) applies.
    const QColor c = ServiciosEditor().elegirColor
                         ? ServiciosEditor().elegirColor(this, QColor(), "Color de letra")
                         : QColorDialog::getColor(QColor(), this, "Color de letra");
    SetColorLetra(c);
}

void TfraHTMLEditor::ElegirColorFondo() {
    const QColor c = ServiciosEditor().elegirColor
                         ? ServiciosEditor().elegirColor(this, QColor(), "Color de fondo")
                         : QColorDialog::getColor(QColor(), this, "Color de fondo");
    SetColorFondo(c);
}

void TfraHTMLEditor::ElegirColorFondoDocumento() {
    const QColor inicial = ColorFondoDocumento();
    const QString titulo = QStringLiteral("Color del fondo del correo");
    const QColor c = ServiciosEditor().elegirColor
                         ? ServiciosEditor().elegirColor(this, inicial, titulo)
                         : QColorDialog::getColor(inicial, this, titulo);
    SetColorFondoDocumento(c);
}

void TfraHTMLEditor::ActualizarMuestrasColor() {
    if (FcedLetra)
        FcedLetra->setIcon(iconoseditor::Icono("letra", FColorLetra));
    if (FcedFondo)
        FcedFondo->setIcon(iconoseditor::Icono("resaltado", FColorFondo));
    if (FcedFondoDocumento && FDocumento)
        FcedFondoDocumento->setIcon(iconoseditor::Icono("pagina", ColorFondoDocumento()));
}

bool TfraHTMLEditor::InsertarImagen(const QString& AArchivo, QString* AMotivo) {
    QFile f(AArchivo);
    QByteArray bytes;
    QString motivo;
    if (!f.open(QIODevice::ReadOnly)) {
        motivo = f.errorString();
    } else {
        bytes = f.read(kBytesImagenMax + 1);
        const QString ext = QFileInfo(AArchivo).suffix().toLower();
        TRevisionImagen revision = RevisarImagen(bytes);
        if (revision.Aceptable() && !ImagenAceptable(bytes))
            revision.falla = TRevisionImagen::TFalla::Danada;
        if (!revision.Aceptable())
            motivo = RazonImagen(revision);
        else if (ext != "jpg" && ext != "jpeg" && ext != "png")
            motivo = QStringLiteral("su nombre no termina en .jpg, .jpeg ni .png");
    }
    if (!motivo.isEmpty()) {
        AddLog(QStringLiteral("No se pudo cargar la imagen"));
        if (AMotivo)
            *AMotivo = motivo;
        return false;
    }
    QTextImageFormat img;
    img.setName(FImagenes.Agregar(QFileInfo(AArchivo).fileName(), bytes));
    Fred->textCursor().insertImage(img);
    return true;
}

bool TfraHTMLEditor::AbrirEnlace(const QString& AHref) {
    const QUrl url(AHref.trimmed());
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != "http" && esquema != "https" && esquema != "mailto")) {
        AddLog(QStringLiteral("Enlace no permitido: %1").arg(AHref));
        return false;
    }
    return ServiciosEditor().abrirUrl ? ServiciosEditor().abrirUrl(url)
                                      : QDesktopServices::openUrl(url);
}

QString TfraHTMLEditor::TextoEstado(int APanel) const {
    return APanel == 0 ? FsbPanel0->text() : FsbPanel1->text();
}

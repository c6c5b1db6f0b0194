/*
 * Builds the HTML editor's two toolbars on a frame: templates, clipboard, undo, sample text, log,
 * HTML view, merge fields, signatures and page colour on the first; font, size, style, alignment,
 * lists, table, colours, link and picture on the second. ConstruirBarrasHTMLEditor builds them in
 * that order, stores in TBarrasHTMLEditor the widgets the owner reads later and connects every
 * control to a copy of the matching TAccionesBarras callback. Those callbacks must be set before
 * the bars are built, because later changes to AAcciones are not seen. HojaDeEstiloHTMLEditor
 * styles the toolbars through the object names given here.
 */
#include "editor/fBarrasHTMLEditor.h"

#include "campaigns/uValoresCampaign.h"
#include "editor/uIconosEditor.h"
#include "editor/uIconosImagen.h"
#include "widgets/uEstilo.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// Built once; index 0 (Arial) is the font list's starting entry.
const QStringList& Fuentes() {
    static const QStringList fuentes = {"Arial",        "Verdana",         "Helvetica", "Tahoma",
                                        "Trebuchet MS", "Times New Roman", "Georgia",   "Garamond",
                                        "Courier New",  "Brush Script MT"};
    return fuentes;
}

const QStringList& Tamanos() {
    // The size list finds its starting entry by the text "12", so that entry must stay in this
    // list.
    static const QStringList tamanos = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                        "20", "22", "24", "26", "28", "36", "48", "72"};
    return tamanos;
}

/// A tool button of the bars. It takes the focus from the keyboard (Tab, then Space runs it) but
/// not from a click, so that clicking it leaves the focus and the selection in the document;
/// `accesible` is what assistive technology announces (the hint is longer, and in English where
/// the program's hints are).
QToolButton* Boton(QWidget* padre, const QString& nombre, const QString& icono, const QString& hint,
                   const QString& accesible, const QString& texto = QString()) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    // A button with no accessible name announces its visible text instead, as the sample-text
    // button does.
    b->setAccessibleName(accesible.isEmpty() ? texto : accesible);
    b->setFixedHeight(25);
    if (!icono.isEmpty())
        b->setIcon(iconoseditor::Icono(icono));
    if (!texto.isEmpty()) {
        b->setText(texto);
        b->setToolButtonStyle(icono.isEmpty() ? Qt::ToolButtonTextOnly
                                              : Qt::ToolButtonTextBesideIcon);
    } else {
        // Only buttons without text get the fixed width of 27; buttons with text size to it.
        b->setFixedWidth(27);
    }
    b->setIconSize(QSize(16, 16));
    return b;
}

QFrame* Separador(QWidget* padre) {
    auto* s = new QFrame(padre);
    s->setFrameShape(QFrame::VLine);
    s->setFixedSize(9, 20);
    // The line takes the style's border colour, the same colour as the toolbar's bottom border in
    // the style sheet.
    s->setStyleSheet(QStringLiteral("color: %1;").arg(estilo::Borde().name()));
    return s;
}

/// A fixed list filled again each time it opens (a click, F4, Alt+Down) and each time it takes
/// the focus, so that what the arrow keys choose is current as well.
class TListaAlAbrir : public QComboBox {
public:
    using QComboBox::QComboBox;
    // When empty, the list behaves as a plain QComboBox.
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

/// Enter in a list chooses the entry shown, as choosing it with the mouse does; the key goes no
/// further.
class TEnterElige : public QObject {
public:
    // Parented to the list, so it is deleted with it; callers create it with new and keep no
    // pointer.
    TEnterElige(QComboBox* ALista, std::function<void(int)> AAccion)
        : QObject(ALista), FLista(ALista), FAccion(std::move(AAccion)) {
        ALista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FLista && event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // The index can be -1 when no entry is shown, as in the merge-field list at first;
                // the action gets it unchanged.
                FAccion(FLista->currentIndex());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* FLista;
    std::function<void(int)> FAccion;
};

template <class TLista = QComboBox>
TLista* Lista(QWidget* padre, const QString& nombre, const QString& hint, int ancho) {
    auto* c = new TLista(padre);
    c->setObjectName(nombre);
    c->setEditable(false);
    c->setToolTip(hint);
    c->setAccessibleName(hint);
    c->setFixedWidth(ancho);
    c->setFixedHeight(23);
    return c;
}

/// A button runs its action when clicked.
void Al(QToolButton* b, QWidget* frame, const std::function<void()>& accion) {
    // The frame is the connection's context, so the connection ends with the frame; the lambda
    // holds its own copy of the action.
    QObject::connect(b, &QToolButton::clicked, frame, [accion] { accion(); });
}

/// A list runs its action with the entry chosen.
void Al(QComboBox* c, QWidget* frame, const std::function<void(int)>& accion) {
    // activated fires only for a choice made by the user, so setting the starting entries in code
    // runs no action.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), frame,
                     [accion](int i) { accion(i); });
}

/// An empty toolbar of the frame and the row its buttons go in.
QFrame* Barra(QWidget* frame, const QString& nombre, QHBoxLayout*& fila) {
    auto* pnl = new QFrame(frame);
    // The style sheet selects the two bars by this object name.
    pnl->setObjectName(nombre);
    pnl->setFixedHeight(31);
    fila = new QHBoxLayout(pnl);
    fila->setContentsMargins(4, 2, 4, 2);
    fila->setSpacing(1);
    return pnl;
}

QWidget* ConstruirBarra1(QWidget* frame, const TAccionesBarras& a, TBarrasHTMLEditor& r) {
    QHBoxLayout* l = nullptr;
    QFrame* pnl = Barra(frame, QStringLiteral("pnlHerramientas"), l);

    auto* btnAbrirPlantilla =
        Boton(pnl, "btnAbrirPlantilla", "abrir", "Abrir plantilla", "Abrir plantilla");
    auto* btnGuardarPlantilla =
        Boton(pnl, "btnGuardarPlantilla", "guardar", "Guardar plantilla", "Guardar plantilla");
    auto* btnCortar =
        Boton(pnl, "btnCortar", "cortar",
              "Cut the selection from the document and put it on the Clipboard.", "Cortar");
    auto* btnCopiar = Boton(pnl, "btnCopiar", "copiar",
                            "Copy the selection and put it on the Clipboard.", "Copiar");
    auto* btnPegar =
        Boton(pnl, "btnPegar", "pegar", "Paste the contents of the Clipboard.", "Pegar");
    auto* btnDeshacer =
        Boton(pnl, "btnDeshacer", "deshacer", "Undo the last operation.", "Deshacer");
    auto* btnRehacer = Boton(pnl, "btnRehacer", "rehacer", "Redo the last operation.", "Rehacer");
    auto* btnLorem =
        Boton(pnl, "btnLorem", QString(), "Texto de ejemplo", QString(), "lorem ipsum");
    r.btnLOG = Boton(pnl, "btnLOG", "bitacora", "Bitacora", QString::fromUtf8("Bitácora"));
    // Checkable, so a click toggles the button's state before its action runs and the owner can
    // read the state from btnLOG.
    r.btnLOG->setCheckable(true);
    r.btnHTML = Boton(pnl, "btnHTML", QString(), QString::fromUtf8("Código HTML"),
                      QString::fromUtf8("Código HTML"), "HTML");
    r.btnHTML->setCheckable(true);

    r.cmbCampos = Lista(pnl, "cmbCampos", "Campos personalizados", 150);
    for (const char* campo : CamposCombinacion)
        r.cmbCampos->addItem(QString::fromLatin1(campo));
    // The merge-field list starts with no entry shown.
    r.cmbCampos->setCurrentIndex(-1);
    // Enter runs the same a.campo callback that a mouse choice runs through the connection below.
    new TEnterElige(r.cmbCampos, a.campo);
    auto* firmas = Lista<TListaAlAbrir>(pnl, "cmbFirmas", "Firmas", 150);
    // The signatures list starts empty, with only its placeholder, and a.antesDeFirmas fills it
    // each time it opens or takes the focus.
    firmas->antesDeAbrir = a.antesDeFirmas;
    r.cmbFirmas = firmas;
    r.cmbFirmas->setPlaceholderText(QStringLiteral("Firmas"));
    r.cedFondoDocumento = Boton(pnl, "cedFondoDocumento", QString(), "Color del fondo del correo",
                                "Color del fondo del correo");
    // Unlike the other buttons, the colour buttons take the focus on a click as well.
    r.cedFondoDocumento->setFocusPolicy(Qt::StrongFocus);

    // The order of addWidget is the left-to-right order, with a separator between groups.
    for (QWidget* w : std::initializer_list<QWidget*>{btnAbrirPlantilla, btnGuardarPlantilla})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnCortar, btnCopiar, btnPegar})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnDeshacer, btnRehacer})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    for (QWidget* w : std::initializer_list<QWidget*>{btnLorem, r.btnLOG, r.btnHTML})
        l->addWidget(w);
    l->addWidget(Separador(pnl));
    l->addWidget(r.cmbCampos);
    l->addWidget(r.cmbFirmas);
    l->addWidget(r.cedFondoDocumento);
    l->addStretch(1);

    Al(btnAbrirPlantilla, frame, a.abrirPlantilla);
    Al(btnGuardarPlantilla, frame, a.guardarPlantilla);
    Al(btnCortar, frame, a.cortar);
    Al(btnCopiar, frame, a.copiar);
    Al(btnPegar, frame, a.pegar);
    Al(btnDeshacer, frame, a.deshacer);
    Al(btnRehacer, frame, a.rehacer);
    Al(btnLorem, frame, a.textoDeEjemplo);
    Al(r.btnLOG, frame, a.bitacora);
    Al(r.btnHTML, frame, a.codigo);
    Al(r.cmbCampos, frame, a.campo);
    Al(r.cmbFirmas, frame, a.firma);
    Al(r.cedFondoDocumento, frame, a.colorFondoDocumento);
    return pnl;
}

QWidget* ConstruirBarra2(QWidget* frame, const TAccionesBarras& a, TBarrasHTMLEditor& r) {
    QHBoxLayout* l = nullptr;
    QFrame* pnl = Barra(frame, QStringLiteral("pnlHerramientas2"), l);

    r.cmbFuente = Lista(pnl, "cmbFuente", "Fuente", 150);
    r.cmbFuente->addItems(Fuentes());
    r.cmbFuente->setCurrentIndex(0);
    r.cmbTamano = Lista(pnl, "cmbTamano", QString::fromUtf8("Tamaño"), 56);
    r.cmbTamano->addItems(Tamanos());
    // indexOf gives 4 here ("8", "9", "10", "11", "12").
    r.cmbTamano->setCurrentIndex(int(Tamanos().indexOf("12")));
    // Only the size and merge-field lists get Enter handling; Enter in the font list does nothing
    // extra.
    new TEnterElige(r.cmbTamano, a.tamano);

    auto* btnNegrita =
        Boton(pnl, "btnNegrita", "negrita", "Make the selected text bold.", "Negrita");
    // The lambdas below turn Tag into TEstiloLetra or TAlineacion with a plain cast, so each tag
    // must equal that enum's value: 1, 2, 3 for style, 0, 1, 2 for alignment.
    btnNegrita->setProperty("Tag", 1);
    auto* btnCursiva =
        Boton(pnl, "btnCursiva", "cursiva", "Italicize the selected text.", "Cursiva");
    btnCursiva->setProperty("Tag", 2);
    auto* btnSubrayado =
        Boton(pnl, "btnSubrayado", "subrayado", "Underline the selected text.", "Subrayado");
    btnSubrayado->setProperty("Tag", 3);
    auto* btnIzquierda = Boton(pnl, "btnIzquierda", "izquierda", "Align text to the left.",
                               "Alinear a la izquierda");
    btnIzquierda->setProperty("Tag", 0);
    auto* btnCentrado = Boton(pnl, "btnCentrado", "centrado", "Center text.", "Centrar");
    btnCentrado->setProperty("Tag", 1);
    auto* btnDerecha =
        Boton(pnl, "btnDerecha", "derecha", "Align text to the right.", "Alinear a la derecha");
    btnDerecha->setProperty("Tag", 2);
    auto* btnBullets =
        Boton(pnl, "btnBullets", "vinetas", "Start a bulleted list.", QString::fromUtf8("Viñetas"));
    auto* btnNumbering = Boton(pnl, "btnNumbering", "numeracion", "Start a numbered list.",
                               QString::fromUtf8("Numeración"));
    auto* btnTabla = Boton(pnl, "btnTabla", "tabla", "Insert a table into the document.", "Tabla");
    r.cedLetra = Boton(pnl, "cedLetra", QString(), "Color de letra", "Color de letra");
    r.cedLetra->setFocusPolicy(Qt::StrongFocus);
    r.cedFondo = Boton(pnl, "cedFondo", QString(), "Color de fondo", "Color de fondo");
    r.cedFondo->setFocusPolicy(Qt::StrongFocus);

    l->addWidget(r.cmbFuente);
    l->addWidget(r.cmbTamano);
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
    l->addWidget(r.cedLetra);
    l->addWidget(r.cedFondo);
    // Link and picture.
    auto* btnEnlace = Boton(pnl, "btnEnlace", QString(),
                            "Create a link to a Web page, a picture, an e-mail address, or a "
                            "program.",
                            "Enlace");
    // No icon name is passed, so the button gets the fixed width of 27; its icon then comes from
    // the picture-editor icon set.
    btnEnlace->setIcon(iconosimagen::Icono("enlace"));
    auto* btnImagen =
        Boton(pnl, "btnImagen", QString(), "Insert inline picture from a file.", "Imagen");
    btnImagen->setIcon(iconosimagen::Icono("imagen"));
    l->addWidget(Separador(pnl));
    l->addWidget(btnEnlace);
    l->addWidget(btnImagen);
    Al(btnEnlace, frame, a.enlace);
    Al(btnImagen, frame, a.imagen);
    l->addStretch(1);

    Al(r.cmbFuente, frame, a.fuente);
    Al(r.cmbTamano, frame, a.tamano);
    // One handler for the three style buttons and one for the three alignment buttons, told
    // apart by their tag.
    for (QToolButton* b : {btnNegrita, btnCursiva, btnSubrayado})
        Al(b, frame, [b, estilo = a.estilo] { estilo(TEstiloLetra(b->property("Tag").toInt())); });
    for (QToolButton* b : {btnIzquierda, btnCentrado, btnDerecha})
        Al(b, frame,
           [b, alinear = a.alinear] { alinear(TAlineacion(b->property("Tag").toInt())); });
    Al(btnBullets, frame, a.vinetas);
    Al(btnNumbering, frame, a.numeracion);
    Al(btnTabla, frame, a.tabla);
    Al(r.cedLetra, frame, a.colorLetra);
    Al(r.cedFondo, frame, a.colorFondo);
    return pnl;
}

} // namespace

// The panels are children of AFrame and live as long as it does; r is filled by both builders and
// returned by value.
TBarrasHTMLEditor ConstruirBarrasHTMLEditor(QWidget* AFrame, const TAccionesBarras& AAcciones) {
    TBarrasHTMLEditor r;
    r.barra1 = ConstruirBarra1(AFrame, AAcciones, r);
    r.barra2 = ConstruirBarra2(AFrame, AAcciones, r);
    return r;
}

QString HojaDeEstiloHTMLEditor() {
    // arg fills %1 to %8 in order with the eight colours; %2, %5 and %7 are used more than once.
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

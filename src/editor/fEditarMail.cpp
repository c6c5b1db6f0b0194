/*
 * Runs the message window of a campaign: Para, CC and CCO recipient lists in a header whose CC and
 * CCO rows two toggles show or hide, a subject line, the HTML editor frame for the body and a
 * strip of attached files. The constructor builds the widgets and starts a new campaign, and
 * Cargar fills the window from the campaign. Enviar runs Validar, then Guardar, which writes the
 * body file, copies subject, lists and attachments into the campaign, saves it and closes the
 * window as accepted. Handlers of buttons, menus and fields run through Proteger, which hands them
 * to EjecutarProtegido with one general message.
 */
#include "editor/fEditarMail.h"

#include "common/uProteger.h"
#include "common/uUtilerias.h"
#include "data/dBase.h"
#include "editor/fHTMLEditor.h"
#include "library/uFirmas.h"
#include "widgets/uEscritorio.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uPaginas.h"
#include "widgets/uTeclaEnter.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header with only the Para row is 66 pixels high (the 60-pixel row plus 3-pixel margins above
// and below). Each open copy row adds 42 pixels; see ActualizarCabecera.
constexpr int kAltoCabecera = 66;
constexpr int kAltoFilaCopia = 42;
constexpr int kAltoFilaPara = 60;
// These are the item data roles of the attachment list. One holds the full path as given. The
// other holds the file size in bytes, stored as text and read back with toLongLong.
constexpr int kRolRuta = Qt::UserRole;
constexpr int kRolTamano = Qt::UserRole + 1;

// The text of the notification that btnEnviarClick shows after a successful save.
const char* const kListoParaEnviar = "La campaña esta lista para ser enviada";
/// The last filter of the attachment dialog.
const char* const kTodosLosArchivos = "Todos los archivos (*.*)";

/// The paper clip of the attachment button.
QIcon IconoAdjunto() {
    // Draws the clip once in a 32-unit square and scales it to 16, 24, 32 and 48 pixels, so the
    // icon has a pixmap near each size the button may ask for. The pen width scales along with it.
    QIcon icono;
    for (int lado : {16, 24, 32, 48}) {
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(lado / 32.0, lado / 32.0);
        QPainterPath clip;
        clip.moveTo(20, 9);
        clip.lineTo(20, 23);
        clip.arcTo(11, 18, 10, 10, 0, -180);
        clip.lineTo(11, 7);
        clip.arcTo(11, 2, 14, 10, 180, -180);
        clip.lineTo(25, 22);
        p.setPen(QPen(estilo::Marca(), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
        p.end();
        icono.addPixmap(pm);
    }
    return icono;
}

// btnParaClick switches on the tag property: 0 for Para, 1 for CC and 2 for CCO. With tab focus
// only, a click does not take the focus from the field being edited.
QToolButton* BotonLista(const QString& ATexto, const char* ANombre, int ATag, QWidget* AParent) {
    auto* b = new QToolButton(AParent);
    b->setObjectName(QString::fromLatin1(ANombre));
    b->setText(ATexto);
    b->setProperty("tag", ATag);
    b->setFixedSize(68, 26);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The eight colours fill %1 to %8, and every occurrence of a placeholder gets the same colour. For
// example, %2 is the border of the strip, of the header buttons, of the subject and of the
// attachment list.
QString HojaDeEstilo() {
    return QStringLiteral(
               "TfrmEditarMail { background: white; }"
               "#pnlBotones { background: %1; border-bottom: 1px solid %2; }"
               "#pnlBotones QToolButton { border: 1px solid transparent; border-radius: 3px; "
               "  padding: 2px 10px; color: %3; }"
               "#pnlBotones QToolButton:hover { background: %4; border-color: %5; }"
               "#pnlBotones QToolButton:checked { background: %6; border-color: %7; }"
               "#pnlHeader QToolButton { border: 1px solid %2; border-radius: 3px; "
               "  background: %1; color: %3; }"
               "#pnlHeader QToolButton:hover { background: %4; border-color: %5; }"
               "#pnlHeader QToolButton:pressed { background: %6; border-color: %7; }"
               "#btnEnviar { font-weight: bold; }"
               "#txtAsunto { border: 1px solid %2; border-radius: 3px; padding: 4px 6px; "
               "  background: white; }"
               "#txtAsunto:focus { border-color: %7; }"
               "#pnlAdjuntos { background: %1; border-top: 1px solid %2; }"
               "#btnAdjunto { border: 1px solid transparent; border-radius: 3px; }"
               "#btnAdjunto:hover { background: %4; border-color: %5; }"
               "#lvwAdjuntos { border: 1px solid %2; border-radius: 3px; background: white; }"
               "#lblAdjuntos { color: %8; }")
        .arg(estilo::FondoPestanas().name(), estilo::Borde().name(), estilo::Texto().name(),
             estilo::Resalte().name(), estilo::ResalteBorde().name(), estilo::Activo().name(),
             estilo::ActivoBorde().name(), estilo::TextoTenue().name());
}

} // namespace

// ---- construction -------------------------------------------------------------------------------

TfrmEditarMail::TfrmEditarMail(const TEntorno& AEntorno, TdmBase* ADataModule,
                               TCampaignsOwner* AOwner)
    : QDialog(nullptr), FEntorno(AEntorno), FDataModule(ADataModule), msg(AEntorno) {
    // Checked only in debug builds. The data module is used at the end of the constructor and
    // again by btnEnviarClick, so it must outlive the window.
    Q_ASSERT(ADataModule);
    setObjectName(QStringLiteral("frmEditarMail"));
    // A window of its own: system menu, maximize and close, no minimize, no owner window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Editar mensaje"));
    setSizeGripEnabled(true);
    Construir();

    Q_ASSERT(AOwner);
    // Starts on a new campaign. ActualizarCabecera then hides the CC and CCO rows, because their
    // toggles start unchecked.
    FCampaign = std::make_unique<TCampaign>(AOwner, QString::fromUtf8(rsNuevaCampaign));
    FCampaign->Nueva(AOwner->NombreBase());
    ActualizarCabecera();

    FfraHTMLEditor->SetRutaDefault(FDataModule->RutaPlantillas());
    FfraHTMLEditor->SetRutaImagenes(FDataModule->RutaImagenes());
    // The signatures folder, read again each time the chooser opens.
    FfraHTMLEditor->SetFirmas([dm = FDataModule] {
        TFirmas firmas(dm, [dm] { return dm->RutaFirmas(); });
        firmas.Actualizar();
        return firmas.Items();
    });
    resize(944, 596);
}

TfrmEditarMail::~TfrmEditarMail() {
    // The campaign closes its file as it goes.
    FCampaign.reset();
}

void TfrmEditarMail::Construir() {
    setStyleSheet(HojaDeEstilo());
    estilo::FondoBlanco(this);

    // The strip with the two toggles.
    auto* pnlBotones = new QFrame(this);
    pnlBotones->setObjectName(QStringLiteral("pnlBotones"));
    FbtnVerCC = new QToolButton(pnlBotones);
    FbtnVerCC->setObjectName(QStringLiteral("btnVerCC"));
    FbtnVerCC->setText(QStringLiteral("CC"));
    FbtnVerCC->setToolTip(QStringLiteral("Ver / Ocultar Con Copia (CC)"));
    FbtnVerCCO = new QToolButton(pnlBotones);
    FbtnVerCCO->setObjectName(QStringLiteral("btnVerCCO"));
    FbtnVerCCO->setText(QStringLiteral("CCO"));
    FbtnVerCCO->setToolTip(QStringLiteral("Ver / Ocultar Con Copia Oculta (CCO)"));
    // Each toggle's checked state, not a count of clicks, decides whether ActualizarCabecera shows
    // its row.
    for (QToolButton* b : {FbtnVerCC, FbtnVerCCO}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::TabFocus);
    }
    auto* lb = new QHBoxLayout(pnlBotones);
    lb->setContentsMargins(6, 3, 6, 3);
    lb->setSpacing(4);
    lb->addWidget(FbtnVerCC);
    lb->addWidget(FbtnVerCCO);
    lb->addStretch(1);
    // clicked fires only for user clicks, not for setChecked. That is why Cargar and Validar call
    // ActualizarCabecera themselves after they check a toggle.
    connect(FbtnVerCC, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnVerCCClick(); }); });
    connect(FbtnVerCCO, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnVerCCOClick(); }); });

    QWidget* cabecera = ConstruirCabecera();

    FtxtAsunto = new QLineEdit(this);
    FtxtAsunto->setObjectName(QStringLiteral("txtAsunto"));
    FtxtAsunto->setPlaceholderText(QStringLiteral("Asunto"));
    FtxtAsunto->setAccessibleName(QStringLiteral("Asunto"));
    QFont fa = FtxtAsunto->font();
    fa.setPointSizeF(fa.pointSizeF() * 1.15);
    FtxtAsunto->setFont(fa);
    // editingFinished fires on Enter or when the field loses focus, not on each keystroke, so the
    // campaign name follows the subject only once an edit is finished.
    connect(FtxtAsunto, &QLineEdit::editingFinished, this,
            [this] { Proteger([this] { txtAsuntoPropertiesEditValueChanged(); }); });
    auto* pnlAsunto = new QWidget(this);
    auto* la = new QHBoxLayout(pnlAsunto);
    la->setContentsMargins(6, 2, 6, 4);
    la->addWidget(FtxtAsunto);

    FfraHTMLEditor = new TfraHTMLEditor(FEntorno, this);
    FfraHTMLEditor->SetNombreDocumento(QStringLiteral("Mensaje"));

    QWidget* adjuntos = ConstruirAdjuntos();

    // Only the editor frame stretches; the strips, the header and the attachment panel keep their
    // heights.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlBotones);
    layout->addWidget(cabecera);
    layout->addWidget(pnlAsunto);
    layout->addWidget(FfraHTMLEditor, 1);
    layout->addWidget(adjuntos);
}

QWidget* TfrmEditarMail::ConstruirCabecera() {
    FpnlHeader = new QWidget(this);
    FpnlHeader->setObjectName(QStringLiteral("pnlHeader"));

    // Gives a row its fixed height, puts the button at the top left and the list after it with all
    // the spare width, and routes the button's click to btnParaClick with the button's tag.
    auto fila = [this](QWidget* APanel, QToolButton* ABoton, TfraDestinatarios* AFra, int AAlto) {
        APanel->setFixedHeight(AAlto);
        auto* l = new QHBoxLayout(APanel);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        l->addWidget(ABoton, 0, Qt::AlignTop);
        l->addWidget(AFra, 1);
        connect(ABoton, &QToolButton::clicked, this, [this, ABoton] {
            Proteger([this, ABoton] { btnParaClick(ABoton->property("tag").toInt()); });
        });
    };

    auto* pnlPara = new QWidget(FpnlHeader);
    pnlPara->setObjectName(QStringLiteral("pnlPara"));
    FbtnPara = BotonLista(QStringLiteral("Para..."), "btnPara", 0, pnlPara);
    FfraPara = new TfraDestinatarios(FEntorno, pnlPara);
    FfraPara->setObjectName(QStringLiteral("fraPara"));
    FfraPara->SetNombreAccesible(QStringLiteral("Para"));
    fila(pnlPara, FbtnPara, FfraPara, kAltoFilaPara);

    FpnlCC = new QWidget(FpnlHeader);
    FpnlCC->setObjectName(QStringLiteral("pnlCC"));
    FbtnCC = BotonLista(QStringLiteral("CC..."), "btnCC", 1, FpnlCC);
    FfraCC = new TfraDestinatarios(FEntorno, FpnlCC);
    FfraCC->setObjectName(QStringLiteral("fraCC"));
    FfraCC->SetNombreAccesible(QStringLiteral("CC"));
    fila(FpnlCC, FbtnCC, FfraCC, kAltoFilaCopia);

    FpnlCCO = new QWidget(FpnlHeader);
    FpnlCCO->setObjectName(QStringLiteral("pnlCCO"));
    FbtnCCO = BotonLista(QStringLiteral("CCO..."), "btnCCO", 2, FpnlCCO);
    FfraCCO = new TfraDestinatarios(FEntorno, FpnlCCO);
    FfraCCO->setObjectName(QStringLiteral("fraCCO"));
    FfraCCO->SetNombreAccesible(QStringLiteral("CCO"));
    fila(FpnlCCO, FbtnCCO, FfraCCO, kAltoFilaCopia);

    auto* filas = new QVBoxLayout;
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(0);
    filas->addWidget(pnlPara);
    filas->addWidget(FpnlCC);
    filas->addWidget(FpnlCCO);
    filas->addStretch(1);

    // The send button spans the header's height: at least the 60 pixels of the Para row, and more
    // as the CC and CCO rows open.
    FbtnEnviar = new QToolButton(FpnlHeader);
    FbtnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    FbtnEnviar->setText(QStringLiteral("&Enviar"));
    FbtnEnviar->setIcon(iconos::Icono(QStringLiteral("enviar-correo")));
    FbtnEnviar->setIconSize(QSize(32, 32));
    FbtnEnviar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FbtnEnviar->setFixedWidth(84);
    FbtnEnviar->setMinimumHeight(kAltoFilaPara);
    FbtnEnviar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    FbtnEnviar->setFocusPolicy(Qt::TabFocus);
    connect(FbtnEnviar, &QToolButton::clicked, this,
            [this] { Proteger([this] { btnEnviarClick(); }); });

    auto* l = new QHBoxLayout(FpnlHeader);
    l->setContentsMargins(6, 3, 6, 3);
    l->setSpacing(8);
    l->addLayout(filas, 1);
    l->addWidget(FbtnEnviar);
    return FpnlHeader;
}

QWidget* TfrmEditarMail::ConstruirAdjuntos() {
    auto* pnl = new QFrame(this);
    pnl->setObjectName(QStringLiteral("pnlAdjuntos"));

    FbtnAdjunto = new QToolButton(pnl);
    FbtnAdjunto->setObjectName(QStringLiteral("btnAdjunto"));
    FbtnAdjunto->setIcon(IconoAdjunto());
    FbtnAdjunto->setIconSize(QSize(28, 28));
    FbtnAdjunto->setFixedSize(44, 44);
    FbtnAdjunto->setToolTip(QStringLiteral("Agregar un archivo adjunto"));
    // A picture only: a screen reader reads the name.
    FbtnAdjunto->setAccessibleName(FbtnAdjunto->toolTip());
    FbtnAdjunto->setFocusPolicy(Qt::TabFocus);

    FlvwAdjuntos = new QListWidget(pnl);
    FlvwAdjuntos->setObjectName(QStringLiteral("lvwAdjuntos"));
    FlvwAdjuntos->setAccessibleName(QStringLiteral("Adjuntos"));
    // Items flow left to right and wrap at the list's width. The Adjust resize mode lays them out
    // again whenever that width changes.
    FlvwAdjuntos->setViewMode(QListView::ListMode);
    FlvwAdjuntos->setFlow(QListView::LeftToRight);
    FlvwAdjuntos->setWrapping(true);
    FlvwAdjuntos->setResizeMode(QListView::Adjust);
    FlvwAdjuntos->setSpacing(3);
    FlvwAdjuntos->setIconSize(QSize(16, 16));
    FlvwAdjuntos->setFixedHeight(48);
    FlvwAdjuntos->setSelectionMode(QAbstractItemView::SingleSelection);
    FlvwAdjuntos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlvwAdjuntos->setContextMenuPolicy(Qt::CustomContextMenu);
    // Enter on an attachment does what a double click does.
    AlPulsarEnter(FlvwAdjuntos, [this] { Proteger([this] { lvwAdjuntosDblClick(); }); });

    FlblAdjuntos = new QLabel(QString::fromUtf8("No hay adjuntos en esta campaña"), pnl);
    FlblAdjuntos->setObjectName(QStringLiteral("lblAdjuntos"));
    FlblAdjuntos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Clicks on the label are caught in eventFilter, which refreshes the summary text.
    FlblAdjuntos->installEventFilter(this);

    FppAdjuntos = new QMenu(this);
    FppAdjuntos->setObjectName(QStringLiteral("ppAdjuntos"));
    FmnAdjuntoAgregar = FppAdjuntos->addAction(QStringLiteral("&Agregar..."));
    FmnAdjuntoAgregar->setObjectName(QStringLiteral("mnAdjuntoAgregar"));
    FmnAdjuntoAgregar->setShortcut(QKeySequence(Qt::Key_Insert));
    FppAdjuntos->addSeparator();
    FmnAdjuntoQuitar = FppAdjuntos->addAction(QStringLiteral("&Quitar"));
    FmnAdjuntoQuitar->setObjectName(QStringLiteral("mnAdjuntoQuitar"));
    FmnAdjuntoQuitar->setShortcut(QKeySequence(Qt::Key_Delete));
    // The shortcuts live on the list with WidgetWithChildrenShortcut, so Insert and Delete act
    // only while the list or a child of it has focus. They never reach the editor or the subject.
    for (QAction* a : {FmnAdjuntoAgregar, FmnAdjuntoQuitar}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FlvwAdjuntos->addAction(a);
    }
    // Both the menu opening and a change of selection refresh the actions. As a result, the Delete
    // shortcut is disabled whenever nothing is selected, not only while the menu is up.
    connect(FppAdjuntos, &QMenu::aboutToShow, this, [this] { ppAdjuntosPopup(); });
    connect(FlvwAdjuntos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        FppAdjuntos->popup(FlvwAdjuntos->viewport()->mapToGlobal(p));
    });
    connect(FlvwAdjuntos, &QListWidget::itemSelectionChanged, this, [this] { ppAdjuntosPopup(); });
    auto agregar = [this] { Proteger([this] { AgregarAdjunto(); }); };
    connect(FbtnAdjunto, &QToolButton::clicked, this, agregar);
    connect(FmnAdjuntoAgregar, &QAction::triggered, this, agregar);
    connect(FmnAdjuntoQuitar, &QAction::triggered, this,
            [this] { Proteger([this] { mnAdjuntoQuitarClick(); }); });
    connect(FlvwAdjuntos, &QListWidget::itemDoubleClicked, this,
            [this] { Proteger([this] { lvwAdjuntosDblClick(); }); });
    // Sets the initial states: with an empty list, Quitar starts disabled.
    ppAdjuntosPopup();

    auto* derecha = new QVBoxLayout;
    derecha->setContentsMargins(0, 0, 0, 0);
    derecha->setSpacing(2);
    derecha->addWidget(FlvwAdjuntos);
    derecha->addWidget(FlblAdjuntos);
    auto* l = new QHBoxLayout(pnl);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(6);
    l->addWidget(FbtnAdjunto, 0, Qt::AlignTop);
    l->addLayout(derecha, 1);
    return pnl;
}

// ---- handlers -----------------------------------------------------------------------------------

void TfrmEditarMail::Proteger(const std::function<void()>& AComando) {
    // Every button, menu and field handler of this window passes through here, together with the
    // window's message boxes.
    EjecutarProtegido(QStringLiteral("No se pudo completar la operación en el mensaje."), AComando,
                      msg);
}

void TfrmEditarMail::Error(const QString& AMensaje) {
    msg.ShowMsgError(AMensaje);
}

void TfrmEditarMail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared on each showing so that done reports the next close. FormShow runs protected because
    // it reads the campaign.
    FCerrado = false;
    Proteger([this] { FormShow(); });
}

// The title shows the campaign name, which a new campaign takes from the subject. Clearing the
// editor's modified flag makes the body as shown count as unchanged.
void TfrmEditarMail::FormShow() {
    setWindowTitle(
        QString::fromUtf8("Editar mensaje para la campaña <%1>").arg(FCampaign->NombreCampaign()));
    // Before the window is visible the focus cannot be given; that is of no consequence.
    FfraHTMLEditor->EnfocarDocumento();
    FfraHTMLEditor->SetModificado(false);
}

void TfrmEditarMail::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the message: only the close button and the action button do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmEditarMail::eventFilter(QObject* watched, QEvent* event) {
    // Reacts on release and still returns the base result, so the label's own handling is
    // unaffected.
    if (watched == FlblAdjuntos && event->type() == QEvent::MouseButtonRelease)
        Proteger([this] { lblAdjuntosClick(); });
    return QDialog::eventFilter(watched, event);
}

// Height = 66 + 42 × the number of open copy rows: 66 with neither, 108 with one, 150 with both.
// The rows themselves are hidden too, so a closed list takes no space.
void TfrmEditarMail::ActualizarCabecera() {
    FpnlCC->setVisible(FbtnVerCC->isChecked());
    FpnlCCO->setVisible(FbtnVerCCO->isChecked());
    const int abiertas = int(FbtnVerCC->isChecked()) + int(FbtnVerCCO->isChecked());
    FpnlHeader->setFixedHeight(kAltoCabecera + kAltoFilaCopia * abiertas);
}

void TfrmEditarMail::btnVerCCClick() {
    ActualizarCabecera();
}

void TfrmEditarMail::btnVerCCOClick() {
    ActualizarCabecera();
}

// The tags come from BotonLista; any other value does nothing.
void TfrmEditarMail::btnParaClick(int ATag) {
    switch (ATag) {
    case 0:
        AddPara();
        break;
    case 1:
        AddCC();
        break;
    case 2:
        AddCCO();
        break;
    default:
        break;
    }
}

// editingFinished also fires when focus leaves an unchanged field, so a subject equal to the last
// confirmed one only clears the field's modified flag. A new subject becomes the confirmed one. It
// renames the campaign only while the campaign is still new, and then FormShow refreshes the
// window title.
void TfrmEditarMail::txtAsuntoPropertiesEditValueChanged() {
    const QString asunto = FtxtAsunto->text();
    if (asunto == FAsuntoConfirmado) {
        FtxtAsunto->setModified(false);
        return;
    }
    FAsuntoConfirmado = asunto;
    FtxtAsunto->setModified(false);
    if (FCampaign->EsNueva())
        FCampaign->SetNombreCampaign(asunto);
    FormShow();
}

// ---- recipients ---------------------------------------------------------------------------------

bool TfrmEditarMail::AddPara() {
    // Opens the address dialog for a new Para recipient. The result is true whether or not the
    // user accepts.
    FfraPara->Agregar();
    return true;
}
bool TfrmEditarMail::AddCC() {
    FfraCC->Agregar();
    return true;
}
bool TfrmEditarMail::AddCCO() {
    FfraCCO->Agregar();
    return true;
}

// Shared by the six Add overloads. A name written as "Ana <...>" gives "Ana", while a plain "Ana "
// is only trimmed. The address also goes through TDireccionCorreo::Leer, so a full mailbox given
// as the address yields just the address. If the list already holds that address, letter case
// aside, nothing is added: the result is false, and Existe makes that row current.
bool TfrmEditarMail::Agregar(TfraDestinatarios* AFra, const QString& ANombre,
                             const QString& ACorreo) {
    // The name may be written as a mailbox too; without angle brackets it is the name itself.
    const QString nombre = ANombre.contains(QLatin1Char('<'))
                               ? TDireccionCorreo::Leer(ANombre).Nombre
                               : ANombre.trimmed();
    const QString correo = TDireccionCorreo::Leer(ACorreo).Correo;
    if (AFra->Existe(correo))
        return false;
    AFra->Agregar(nombre, correo);
    return true;
}

// Name and address go through the same parsing in Agregar, so a name that still holds angle
// brackets is reduced to its display part.
bool TfrmEditarMail::AddPara(const TDireccionCorreo& ACorreo) {
    return Agregar(FfraPara, ACorreo.Nombre, ACorreo.Correo);
}
bool TfrmEditarMail::AddCC(const TDireccionCorreo& ACorreo) {
    return Agregar(FfraCC, ACorreo.Nombre, ACorreo.Correo);
}
bool TfrmEditarMail::AddCCO(const TDireccionCorreo& ACorreo) {
    return Agregar(FfraCCO, ACorreo.Nombre, ACorreo.Correo);
}
bool TfrmEditarMail::AddPara(const QString& ANombre, const QString& ACorreo) {
    return Agregar(FfraPara, ANombre, ACorreo);
}
bool TfrmEditarMail::AddCC(const QString& ANombre, const QString& ACorreo) {
    return Agregar(FfraCC, ANombre, ACorreo);
}
bool TfrmEditarMail::AddCCO(const QString& ANombre, const QString& ACorreo) {
    return Agregar(FfraCCO, ANombre, ACorreo);
}

// Hands the whole map to the frame in one call. The frame leaves out records without an address;
// no duplicate check is made here.
void TfrmEditarMail::AgregarPara(const TMapaCorreos& ALista) {
    FfraPara->Agregar(ALista);
}

bool TfrmEditarMail::EditarPara() {
    FfraPara->Editar();
    return true;
}
bool TfrmEditarMail::EditarCC() {
    FfraCC->Editar();
    return true;
}
bool TfrmEditarMail::EditarCCO() {
    FfraCCO->Editar();
    return true;
}
// Edits only a focused row: with no focused CC row, the result is false and no dialog opens.
bool TfrmEditarMail::EditarCC(const QString&, const QString&) {
    if (!FfraCC->Seleccionado())
        return false;
    FfraCC->Editar();
    return true;
}
bool TfrmEditarMail::EditarCCO(const QString&, const QString&) {
    if (!FfraCCO->Seleccionado())
        return false;
    FfraCCO->Editar();
    return true;
}

// Any recipient counts, so a window holding loaded recipients reports a change before the user
// edits anything. The subject counts only while its modified flag is set, and the subject handler
// clears that flag after each finished edit.
bool TfrmEditarMail::Modificado() const {
    return FtxtAsunto->isModified() || FfraHTMLEditor->Modificado() || FfraPara->Count() > 0 ||
           FfraCC->Count() > 0 || FfraCCO->Count() > 0;
}

// ---- attachments --------------------------------------------------------------------------------

int64_t TfrmEditarMail::TamanoAdjuntos() const {
    // Sizes are stored as text in kRolTamano; a missing or unreadable value adds 0.
    int64_t total = 0;
    for (int i = 0; i < FlvwAdjuntos->count(); ++i)
        total += FlvwAdjuntos->item(i)->data(kRolTamano).toLongLong();
    return total;
}

TDialogoArchivo TfrmEditarMail::DialogoAdjunto() {
    TDialogoArchivo d;
    d.etiqueta = QStringLiteral("Adjunto");
    // Filters are separated by ";;". The last one is kTodosLosArchivos, which CrearDialogoAdjunto
    // watches for.
    d.filtro = QStringLiteral("Documentos PDF (*.pdf);;Documentos de Word (*.docx);;"
                              "Libros de Excel (*.xlsx);;Imagenes JPG (*.jpg);;") +
               QString::fromLatin1(kTodosLosArchivos);
    return d;
}

std::unique_ptr<QFileDialog> TfrmEditarMail::CrearDialogoAdjunto(QWidget* AParent) {
    const TDialogoArchivo descrito = DialogoAdjunto();
    auto dialogo = std::make_unique<QFileDialog>(AParent);
    // The Qt dialog is used here because only it has the QFileSystemModel child that the filter
    // handler below changes. AnyFile with AcceptOpen lets any name be typed; AgregarAdjunto then
    // refuses one that is not a file.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setFileMode(QFileDialog::AnyFile);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    dialogo->setLabelText(QFileDialog::FileName, descrito.etiqueta);
    const QString todos = QString::fromLatin1(kTodosLosArchivos);
    dialogo->setNameFilters(descrito.filtro.split(QStringLiteral(";;")));
    // "*.*" would hide the files whose name has no dot: the last entry shows every file.
    QFileDialog* d = dialogo.get();
    // The connection's context is the dialog itself, so it ends with the dialog. Choosing any
    // other filter leaves the model's filters as the dialog sets them.
    QObject::connect(d, &QFileDialog::filterSelected, d, [d, todos](const QString& filtro) {
        if (filtro != todos)
            return;
        // findChild searches all descendants; when no model is found, the filter stays "*.*".
        if (auto* modelo = d->findChild<QFileSystemModel*>())
            modelo->setNameFilters({QStringLiteral("*")});
    });
    return dialogo;
}

bool TfrmEditarMail::AgregarAdjunto() {
    QString archivo;
    // When the environment provides a chooser, it replaces the Qt dialog and gets the same
    // description. An empty result from either one counts as cancelled.
    if (FEntorno.Escritorio.elegirArchivo) {
        archivo = FEntorno.Escritorio.elegirArchivo(this, DialogoAdjunto());
    } else {
        const std::unique_ptr<QFileDialog> dialogo = CrearDialogoAdjunto(this);
        if (dialogo->exec() == QDialog::Accepted && !dialogo->selectedFiles().isEmpty())
            archivo = dialogo->selectedFiles().constFirst();
    }
    if (archivo.isEmpty())
        return false;
    return AgregarAdjunto(archivo);
}

bool TfrmEditarMail::AgregarAdjunto(const QString& AArchivo) {
    // Paths are compared as written, letter case included.
    for (int i = 0; i < FlvwAdjuntos->count(); ++i) {
        if (FlvwAdjuntos->item(i)->data(kRolRuta).toString() == AArchivo) {
            Error(QStringLiteral("El archivo ya esta en la lista de adjuntos"));
            return false;
        }
    }
    const QFileInfo info(AArchivo);
    if (!info.isFile()) {
        msg.ShowMsgError(QStringLiteral("No se encontro el archivo %s"), TValores{AArchivo});
        return false;
    }
    const int64_t tamano = info.size();
    // The total may reach kLimiteAdjuntos but not pass it. With L as the limit and L − 100 bytes
    // already attached, a 100-byte file is accepted and a 101-byte file is refused.
    if (TamanoAdjuntos() + tamano > kLimiteAdjuntos) {
        Error(QString::fromUtf8("El archivo adjunto excede el tamaño permitido para adjuntos"));
        return false;
    }
    // The item shows the file name with TamanoTexto of its size. The full path goes into the data
    // role and the tooltip.
    auto* item = new QListWidgetItem(
        QStringLiteral("%1 (%2)").arg(info.fileName(), TamanoTexto(tamano)), FlvwAdjuntos);
    item->setData(kRolRuta, AArchivo);
    item->setData(kRolTamano, QString::number(tamano));
    item->setToolTip(AArchivo);
    const QIcon icono = QFileIconProvider().icon(info);
    if (!icono.isNull())
        item->setIcon(icono);
    ActualizarInfoAdjuntos();
    return true;
}

// Uses one of three wordings (none, one, or the count), each with the total in use and the limit.
// Called after each addition and removal, and on a click on the label.
void TfrmEditarMail::ActualizarInfoAdjuntos() {
    const int n = FlvwAdjuntos->count();
    const QString usado = TamanoTexto(TamanoAdjuntos());
    const QString limite = TamanoTexto(kLimiteAdjuntos);
    if (n == 0)
        FlblAdjuntos->setText(QString::fromUtf8("No hay adjuntos en esta campaña"));
    else if (n == 1)
        FlblAdjuntos->setText(Formato(
            QString::fromUtf8("un adjunto usando %s de %s en esta camapaña"), {usado, limite}));
    else
        FlblAdjuntos->setText(Formato(
            QString::fromUtf8("%d adjuntos usando %s de %s en esta camapaña"), {n, usado, limite}));
}

void TfrmEditarMail::ppAdjuntosPopup() {
    FmnAdjuntoAgregar->setEnabled(true);
    FmnAdjuntoQuitar->setEnabled(!FlvwAdjuntos->selectedItems().isEmpty());
}

void TfrmEditarMail::mnAdjuntoQuitarClick() {
    const QList<QListWidgetItem*> seleccion = FlvwAdjuntos->selectedItems();
    // The list allows only a single selection, so the first selected item is the only one, and
    // deleting it takes it out of the list. Counts and actions are refreshed even when the user
    // declines.
    if (!seleccion.isEmpty() &&
        msg.ShowMsg(QStringLiteral("¿Eliminar el adjuntoseleccionado?"),
                    QString::fromUtf8("Eliminar dirección"), mb::Confirm) == mb::IdYes)
        delete seleccion.constFirst();
    ActualizarInfoAdjuntos();
    ppAdjuntosPopup();
}

void TfrmEditarMail::lvwAdjuntosDblClick() {
    const QList<QListWidgetItem*> seleccion = FlvwAdjuntos->selectedItems();
    if (seleccion.isEmpty())
        return;
    const QListWidgetItem* item = seleccion.constFirst();
    const QString ruta = item->data(kRolRuta).toString();
    if (!QFileInfo(ruta).isFile()) {
        // For a path "/docs/a.pdf" the message names the item's text and "/docs/". A path without
        // a slash gives an empty folder, since lastIndexOf returns -1 and left(0) is empty.
        const qsizetype corte = ruta.lastIndexOf(QLatin1Char('/'));
        msg.ShowMsgError(QStringLiteral("El archivo %s ya no se encuentra en %s"),
                         TValores{item->text(), ruta.left(corte + 1)});
        return;
    }
    // The file goes to the desktop as a URL, never through a command line.
    escritorio::AbrirArchivo(FEntorno, ruta);
}

void TfrmEditarMail::lblAdjuntosClick() {
    ActualizarInfoAdjuntos();
}

// ---- loading, checking and saving ---------------------------------------------------------------

void TfrmEditarMail::Cargar() {
    // Kept as read, and written back unchanged by Guardar.
    FPersonas = FCampaign->Personas();
    FfraPara->Agregar(FCampaign->Recipients());
    FfraCC->Agregar(FCampaign->CCList());
    // setChecked does not emit clicked, so the header is updated by the explicit call below. A
    // list that holds recipients is shown open.
    FbtnVerCC->setChecked(!FCampaign->CCList().isEmpty());
    FfraCCO->Agregar(FCampaign->BCCList());
    FbtnVerCCO->setChecked(!FCampaign->BCCList().isEmpty());
    ActualizarCabecera();
    FtxtAsunto->setText(FCampaign->Asunto());
    // The loaded subject becomes the confirmed one, so leaving the field unchanged does not rename
    // the campaign.
    FAsuntoConfirmado = FtxtAsunto->text();
    // Each saved path goes through the same checks as a new attachment. A repeated path, a missing
    // file or one that would pass the limit is refused with an error box and left out of the list,
    // so the next save no longer holds it.
    for (const QString& archivo : QStringList(FCampaign->Attachments()))
        AgregarAdjunto(archivo);
    // A body file that is there but could not be opened (too large, too deeply nested,
    // unreadable) must not be replaced by the empty document the frame shows instead.
    const QString cuerpo = FCampaign->ArchivoCuerpo();
    FCuerpoNoLeido = !FfraHTMLEditor->CargarHTML(cuerpo) && QFileInfo::exists(cuerpo);
    FfraHTMLEditor->SetModificado(false);
    // From here on, the send button saves the opened campaign.
    FbtnEnviar->setText(QStringLiteral("Guardar"));
}

// The checks run in this order and stop at the first failure, which is reported and given the
// focus: no Para recipient, an empty subject, an empty body, then a repeated address in Para, CC
// and CCO in turn. If a hidden CC or CCO row holds a repeat, that row is opened first, so the
// selected entry can be seen.
bool TfrmEditarMail::Validar() {
    if (FfraPara->Count() == 0) {
        Error(QStringLiteral("Agregue destinatarios (Para) al mensaje"));
        FfraPara->setFocus();
        return false;
    }
    if (FtxtAsunto->text().isEmpty()) {
        Error(QStringLiteral("Indique el asunto del mensaje"));
        FtxtAsunto->setFocus();
        return false;
    }
    if (FfraHTMLEditor->Vacio()) {
        Error(QStringLiteral("Indique el contenido del mensaje"));
        FfraHTMLEditor->EnfocarDocumento();
        return false;
    }
    // The campaign file holds an address once per list: a repeated one is shown before anything
    // is written.
    struct TLista {
        TfraDestinatarios* fra;
        QToolButton* ver;
        const char* nombre;
    };
    for (const TLista& l : {TLista{FfraPara, nullptr, "Para"}, TLista{FfraCC, FbtnVerCC, "CC"},
                            TLista{FfraCCO, FbtnVerCCO, "CCO"}}) {
        // PrimerRepetido returns -1 for a list without repeats, and the loop moves on to the next
        // list.
        const int fila = l.fra->PrimerRepetido();
        if (fila < 0)
            continue;
        if (l.ver && !l.ver->isChecked()) {
            l.ver->setChecked(true);
            ActualizarCabecera();
        }
        l.fra->SetActual(fila);
        msg.ShowMsgError(
            QString::fromUtf8("La dirección %s está más de una vez en la lista %s. Quite las "
                              "repetidas para poder guardar el mensaje."),
            TValores{l.fra->DatosCorreo(fila).Correo(), l.nombre});
        l.fra->setFocus();
        return false;
    }
    return true;
}

// Replaces the campaign's list of that kind with the frame's rows, in order. Each row is stamped
// with the kind, since DatosCorreo always gives kind To.
void TfrmEditarMail::LeerLista(TfraDestinatarios* AFra, TTipoDireccion ATipo) {
    TMapaCorreos& lista = FCampaign->Lista(ATipo);
    lista.Clear();
    lista.Reserve(AFra->Count());
    for (int i = 0; i < AFra->Count(); ++i) {
        TDatosCorreo d = AFra->DatosCorreo(i);
        d.SetTipoMail(ATipo);
        // A recipient that came from no row of the campaign file was added in this window: a
        // row the file still holds for its address (one removed here and added again) is
        // written whole, so an earlier delivery result does not stand for it.
        if (d.rowid() == 0)
            d.SetCambiadoPorUsuario(true);
        lista.Add(std::move(d));
    }
}

bool TfrmEditarMail::Guardar() {
    // Refuses before anything is written, so neither the body file nor the campaign changes.
    if (FCuerpoNoLeido) {
        Error(QString::fromUtf8("El contenido del mensaje (\"%1\") no se pudo abrir, así que no se "
                                "guarda la campaña: se perdería ese archivo. Corrija o reemplace "
                                "el archivo y vuelva a abrir la campaña.")
                  .arg(QDir::toNativeSeparators(FCampaign->ArchivoCuerpo())));
        return false;
    }
    try {
        // The body file first: the campaign names it.
        if (!FfraHTMLEditor->GuardarHTML(FCampaign->ArchivoCuerpo()))
            return false;
        FCampaign->SetPersonas(FPersonas);
        FCampaign->SetAsunto(FtxtAsunto->text());
        // A new campaign is named after its subject and dated now; an opened one keeps its name
        // and date.
        if (FCampaign->EsNueva()) {
            FCampaign->SetNombreCampaign(FCampaign->Asunto());
            FCampaign->SetFecha(QDateTime::currentDateTime());
        }
        // After the save the body refers to its pictures relative to the campaigns folder, as
        // the body file does.
        FCampaign->SetBodyTexto(FfraHTMLEditor->HTML());
        LeerLista(FfraCC, TTipoDireccion::tdCC);
        LeerLista(FfraCCO, TTipoDireccion::tdCCO);
        LeerLista(FfraPara, TTipoDireccion::tdPara);
        QStringList adjuntos;
        for (int i = 0; i < FlvwAdjuntos->count(); ++i)
            adjuntos << FlvwAdjuntos->item(i)->data(kRolRuta).toString();
        // Paths are stored in list order, as they were given.
        FCampaign->Attachments() = adjuntos;
        if (!FCampaign->Guardar()) {
            Error(FCampaign->UltimoError());
            return false;
        }
    } catch (const std::exception& e) {
        // An exception raised while saving ends here: its text goes into an error box and the
        // window stays open.
        Error(QString::fromUtf8(e.what()));
        return false;
    }
    // FSalir keeps reject from asking about unsaved changes; done then closes the window as
    // accepted and emits Cerrado.
    FSalir = true;
    done(QDialog::Accepted);
    return true;
}

void TfrmEditarMail::btnEnviarClick() {
    if (!Validar())
        return;
    // What the notification needs is taken before the window closes (its owner may free it).
    const QString asunto = FtxtAsunto->text();
    TdmBase* dm = FDataModule;
    if (!Guardar())
        return;
    dm->MostrarNotificacion(asunto, QString::fromUtf8(kListoParaEnviar));
}

// ---- closing ------------------------------------------------------------------------------------

void TfrmEditarMail::reject() {
    // Reached through the close button; Escape never gets here. If asking raises an error, cerrar
    // stays true and the window closes.
    bool cerrar = true;
    Proteger([this, &cerrar] {
        if (!FSalir && Modificado())
            cerrar = msg.ShowMsg(QString::fromUtf8(
                                     "¿El correo ha sido modificado, cerrar de todas maneras?"),
                                 windowTitle(), mb::Confirm) == mb::IdYes;
    });
    if (cerrar)
        QDialog::reject();
}

void TfrmEditarMail::done(int r) {
    // The window is already closed when Cerrado is emitted.
    QDialog::done(r);
    // Once per showing: closing a window that has already ended changes nothing for its owner.
    if (!FCerrado) {
        FCerrado = true;
        emit Cerrado(this);
    }
}

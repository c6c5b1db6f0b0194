/*
 * Implements the HTML editor frame: a rich-text control over a TDocumentoHTML, a pane that can
 * show the document's HTML source, a log panel and two status panels, with toolbar commands that
 * nearly all run through Proteger. Edits flow both ways: document changes are copied into the
 * source pane while it is visible, and text typed in the pane is checked and reloaded into the
 * document while the pane has focus. FModoEdicion tells which side is editing, so a reload from
 * the pane is not written back into it, and FSeguimiento keeps change tracking off until the
 * control first gets focus. Pictures live in the FImagenes member, which the control and document
 * read, so the destructor deletes both by hand before members go.
 */
#include "editor/fHTMLEditor.h"

#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uProteger.h"
#include "common/uUtilerias.h"
#include "editor/fBarrasHTMLEditor.h"
#include "editor/fCodigoHTMLEditor.h"
#include "editor/fColoresHTMLEditor.h"
#include "editor/fComandosImagen.h"
#include "editor/fInsertarTabla.h"
#include "editor/fPanelesHTMLEditor.h"
#include "editor/fPlantillasHTMLEditor.h"
#include "editor/fRedHTML.h"
#include "editor/uEnlace.h"
#include "editor/uImagenEdicion.h"
#include "editor/uLimitesHTML.h"
#include "widgets/uEscritorio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// what() is read as UTF-8 for both the log panel and the message box.
QString MensajeDe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- errors -------------------------------------------------------------------------------------

bool TfraHTMLEditor::MostrarErrorNoAtrapado(const TEntorno& AEntorno, const QString& AMensaje) {
    // False when the environment has no editor registry, which sends callers to the message box
    // instead.
    return AEntorno.Editores && AEntorno.Editores->MostrarErrorNoAtrapado(AMensaje);
}

// Error text goes to the second status panel, with the same text as tooltip; a double click on
// that panel shows it in a box (see eventFilter).
void TfraHTMLEditor::apeEditorException(const QString& AMensaje) {
    FsbPanel1->setText(AMensaje);
    FsbPanel1->setToolTip(AMensaje);
}

// AConCaja forces the message box even when an editor log already took the message; without it the
// box is only a fallback.
void TfraHTMLEditor::MostrarFalla(const std::exception& e, bool AConCaja) {
    const bool mostrado = MostrarErrorNoAtrapado(FEntorno, MensajeDe(e));
    if (AConCaja || !mostrado)
        TMyMessage(FEntorno).ShowMsgError(MensajeDe(e));
}

void TfraHTMLEditor::Proteger(const std::function<void()>& AComando) {
    // While an editor is open its log panel shows the message; the box only when none is.
    EjecutarProtegido(QStringLiteral("No se pudo completar la operación en el editor."), AComando,
                      [this](const TFallaComando& AFalla) {
                          // The short message goes to the log panel, while the box shows the
                          // fuller text of the failure.
                          if (!MostrarErrorNoAtrapado(FEntorno, AFalla.mensaje))
                              TMyMessage(FEntorno).ShowMsgError(AFalla.texto);
                      });
}

// ---- construction -------------------------------------------------------------------------------

TfraHTMLEditor::TfraHTMLEditor(const TEntorno& AEntorno, QWidget* AOwner)
    : QWidget(AOwner), FEntorno(AEntorno), FPantalla(AEntorno) {
    setObjectName(QStringLiteral("fraHTMLEditor"));
    FPantalla.SetProcesarMensajes(false);
    setStyleSheet(HojaDeEstiloHTMLEditor());

    // The document is parented to the frame but reads pictures from FImagenes; this is why the
    // destructor deletes it explicitly before the members are destroyed.
    FDocumento = new TDocumentoHTML(&FImagenes, this);
    // FFontName and FFontSize are the current defaults; redEnter applies the same pair to the
    // first empty paragraph, and ElegirFuente and ElegirTamano update them.
    FDocumento->setDefaultFont(QFont(FFontName, FFontSize));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ConstruirHerramientas(layout);

    const TPanelesHTMLEditor paneles =
        ConstruirPanelesHTMLEditor(this, layout, &FImagenes, FDocumento);
    // The control's notices are routed to this frame: messages to the status panel, counts of
    // refused pictures to the log.
    paneles.red->SetAvisos([this](const QString& m) { apeEditorException(m); },
                           [this](int n) { RegistrarRechazadas(n); });
    FsplHTML = paneles.splHTML;
    Fred = paneles.red;
    FpnlHTML = paneles.pnlHTML;
    FmemHTML = paneles.memHTML;
    FCodigo = TPanelCodigo(FsplHTML, FmemHTML);
    FmemLog = paneles.memLog;
    FsbPanel0 = paneles.sbPanel0;
    FsbPanel1 = paneles.sbPanel1;
    // The context menu is built on each request; exec runs it modally and returns after the
    // choice, so a menu on the stack is enough.
    connect(FmemLog, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu ppLog(this);
        ppLog.addAction(QStringLiteral("&Copiar"), this, &TfraHTMLEditor::CopiarLog);
        ppLog.addAction(QStringLiteral("Borrar"), this, &TfraHTMLEditor::BorrarLog);
        ppLog.exec(FmemLog->mapToGlobal(p));
    });
    // These filters feed eventFilter, which handles focus, keys, Ctrl+click on links, pane
    // resizing and a double click on the status panel.
    FsbPanel1->installEventFilter(this);
    Fred->installEventFilter(this);
    Fred->viewport()->installEventFilter(this);
    FmemHTML->installEventFilter(this);
    FpnlHTML->installEventFilter(this);
    // Every document change goes through redContentChanged under Proteger, so an error while
    // copying into the source pane is reported instead of escaping the signal.
    connect(FDocumento, &QTextDocument::contentsChanged, this,
            [this] { Proteger([this] { redContentChanged(); }); });
    // Pane text reaches the document only while the pane is connected, which memHTMLEnter sets on
    // focus and memHTMLExit clears; writes into the pane while it has no focus do not trigger a
    // reload.
    connect(FmemHTML, &QPlainTextEdit::textChanged, this, [this] {
        if (FCodigo.Conectado())
            Proteger([this] { AplicarCodigo(); });
    });
    connect(FsplHTML, &QSplitter::splitterMoved, this, [this] { pnlHTMLResize(); });

    // The source pane starts hidden: the empty pane is applied, leaving a new empty document.
    MostrarHTML(false);
    FsbPanel0->clear();
    FsbPanel1->clear();
    // Both flags are reset after MostrarHTML, whose empty apply can mark the document modified;
    // the first focus then applies the default font.
    FPrimeraVez = true;
    FModificado = false;
    // Registration lets MostrarErrorNoAtrapado reach an open editor's log; the destructor removes
    // it first.
    if (FEntorno.Editores)
        FEntorno.Editores->Agregar(this);
}

TfraHTMLEditor::~TfraHTMLEditor() {
    if (FEntorno.Editores)
        FEntorno.Editores->Quitar(this);
    // Tracking and the pane connection are turned off so that signals raised during teardown
    // neither copy into the pane nor reload from it.
    FSeguimiento = false;
    FCodigo.SetConectado(false);
    // The picture store is a member, gone before the base class deletes the children: the
    // control that paints from it and the document that reads it go first, while it is alive.
    Fred->removeEventFilter(this);
    Fred->viewport()->removeEventFilter(this);
    // contentsChanged is disconnected so that the frame's handlers do not run while the document
    // is being deleted.
    FDocumento->disconnect(this);
    // Null first: deleting the control lays the splitter out again, and its events must find
    // the frame already closing.
    QTextEdit* red = std::exchange(Fred, nullptr);
    TDocumentoHTML* documento = std::exchange(FDocumento, nullptr);
    // The control goes before the document it shows.
    delete red;
    delete documento;
}

void TfraHTMLEditor::ConstruirHerramientas(QBoxLayout* ALayout) {
    // Every command of the toolbars runs guarded: an error it raises goes where uncaught errors
    // go.
    const auto guardado = [this](void (TfraHTMLEditor::*AComando)()) {
        // Turns a member function pointer into a slot that runs it under Proteger; guardadoCon
        // does the same for commands that take the chosen combo index.
        return [this, AComando] { Proteger([this, AComando] { (this->*AComando)(); }); };
    };
    const auto guardadoCon = [this](void (TfraHTMLEditor::*AComando)(int)) {
        return [this, AComando](int i) { Proteger([this, AComando, i] { (this->*AComando)(i); }); };
    };
    TAccionesBarras a;
    a.abrirPlantilla = guardado(&TfraHTMLEditor::AbrirPlantilla);
    a.guardarPlantilla = guardado(&TfraHTMLEditor::GuardarPlantilla);
    a.cortar = guardado(&TfraHTMLEditor::Cortar);
    a.copiar = guardado(&TfraHTMLEditor::Copiar);
    a.pegar = guardado(&TfraHTMLEditor::Pegar);
    a.deshacer = guardado(&TfraHTMLEditor::Deshacer);
    a.rehacer = guardado(&TfraHTMLEditor::Rehacer);
    a.textoDeEjemplo = guardado(&TfraHTMLEditor::TextoDeEjemplo);
    // The log toggle is the only action here without Proteger; isVisibleTo is relative to the
    // frame, so the toggle and the button work while the frame itself is hidden.
    a.bitacora = [this] {
        FmemLog->setVisible(!FmemLog->isVisibleTo(this));
        FbtnLOG->setChecked(FmemLog->isVisibleTo(this));
    };
    a.codigo = [this] {
        Proteger([this] { MostrarHTML(!FCodigo.Visible()); });
        // The button is synced outside Proteger, so after a failed hide (a source that cannot be
        // applied) it still shows the pane as open.
        FbtnHTML->setChecked(FCodigo.Visible());
    };
    a.campo = guardadoCon(&TfraHTMLEditor::ElegirCampo);
    a.firma = guardadoCon(&TfraHTMLEditor::ElegirFirma);
    // A signature made while the editor is open (on the "Firmas" page) is offered at once.
    a.antesDeFirmas = guardado(&TfraHTMLEditor::ActualizarFirmas);
    a.colorFondoDocumento = guardado(&TfraHTMLEditor::ElegirColorFondoDocumento);
    a.fuente = guardadoCon(&TfraHTMLEditor::ElegirFuente);
    a.tamano = guardadoCon(&TfraHTMLEditor::ElegirTamano);
    a.estilo = [this](TEstiloLetra e) { Proteger([this, e] { AlternarEstilo(e); }); };
    a.alinear = [this](TAlineacion al) { Proteger([this, al] { Alinear(al); }); };
    a.vinetas = guardado(&TfraHTMLEditor::AlternarVinetas);
    a.numeracion = guardado(&TfraHTMLEditor::AlternarNumeracion);
    a.tabla = guardado(&TfraHTMLEditor::Tabla);
    a.colorLetra = guardado(&TfraHTMLEditor::ElegirColorLetra);
    a.colorFondo = guardado(&TfraHTMLEditor::ElegirColorFondo);
    // Link and picture: their dialogs and commands live in fComandosImagen.
    a.enlace = [this] { Proteger([this] { ComandoEnlace(*this); }); };
    a.imagen = [this] { Proteger([this] { ComandoImagen(FEntorno, *this); }); };

    const TBarrasHTMLEditor barras = ConstruirBarrasHTMLEditor(this, a);
    FbtnLOG = barras.btnLOG;
    FbtnHTML = barras.btnHTML;
    FcmbCampos = barras.cmbCampos;
    FcmbFirmas = barras.cmbFirmas;
    // The selector is rebuilt over the chooser the toolbar just made; until SetFirmas gives it a
    // list, Actualizar does nothing and the chooser stays empty.
    FFirmas = TSelectorFirmas(FcmbFirmas);
    FMuestras.pagina = barras.cedFondoDocumento;
    FcmbFuente = barras.cmbFuente;
    FcmbTamano = barras.cmbTamano;
    FMuestras.letra = barras.cedLetra;
    FMuestras.fondo = barras.cedFondo;
    ActualizarMuestrasColor();
    ALayout->addWidget(barras.barra1);
    ALayout->addWidget(barras.barra2);
}

// ---- events -------------------------------------------------------------------------------------

bool TfraHTMLEditor::eventFilter(QObject* watched, QEvent* event) {
    // Fred and FDocumento are nulled at the start of destruction, so events arriving then are
    // passed on untouched.
    if (!Fred || !FDocumento)
        return QWidget::eventFilter(watched, event); // closing
    const QEvent::Type tipo = event->type();
    if (watched == Fred && tipo == QEvent::FocusIn) {
        Proteger([this] { redEnter(); });
    } else if (watched == Fred && tipo == QEvent::KeyPress) {
        // Lists have one level: Tab inside a list writes a tab instead of nesting the item.
        auto* k = static_cast<QKeyEvent*>(event);
        // Shift+Tab and Tab with modifiers are swallowed too, so no key changes a list's nesting;
        // only a plain Tab writes a tab character.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            Fred->textCursor().currentList()) {
            if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier)
                Fred->textCursor().insertText(QStringLiteral("\t"));
            return true;
        }
    } else if (watched == Fred->viewport() && tipo == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        // A plain click keeps normal caret placement; only a Ctrl+left release over an anchor
        // opens it, and that event is consumed.
        if (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier)) {
            const QString href = Fred->anchorAt(m->position().toPoint());
            if (!href.isEmpty()) {
                Proteger([this, href] { AbrirEnlace(href); });
                return true;
            }
        }
    } else if (watched == FmemHTML && tipo == QEvent::FocusIn) {
        // Focus entering the source pane makes it the editing side and lets its text changes reach
        // the document.
        memHTMLEnter();
    } else if (watched == FmemHTML && tipo == QEvent::FocusOut) {
        memHTMLExit();
    } else if (watched == FpnlHTML && tipo == QEvent::Resize) {
        pnlHTMLResize();
    } else if (watched == FsbPanel1 && tipo == QEvent::MouseButtonDblClick) {
        // The box shows the panel's full text, which the narrow panel may cut off.
        TMyMessage(FEntorno).ShowMsg(FsbPanel1->text(), TituloAplicacion(), mb::Ok);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfraHTMLEditor::redEnter() {
    // Runs on every focus-in of the control; the font setup happens once, and only if the document
    // is still empty at that moment.
    if (FPrimeraVez && FDocumento->isEmpty()) {
        // The default font goes to the empty paragraph and to the caret, so that the first
        // character typed takes it; no blank is put into the document to carry it.
        FSeguimiento = false;
        QTextCharFormat f;
        f.setFontFamilies({FFontName});
        f.setFontPointSize(FFontSize);
        // Undo is switched off around the block format so the setup is not an undo step; the
        // earlier setting is restored, not forced on.
        const bool deshacer = FDocumento->isUndoRedoEnabled();
        FDocumento->setUndoRedoEnabled(false);
        QTextCursor(FDocumento).mergeBlockCharFormat(f);
        FDocumento->setUndoRedoEnabled(deshacer);
        QTextCursor c = Fred->textCursor();
        c.clearSelection();
        Fred->setTextCursor(c);
        Fred->mergeCurrentCharFormat(f);
        // The setup's format changes fire contentsChanged with tracking off, and FModificado is
        // cleared anyway, so the setup never counts as a change.
        FModificado = false;
        FPrimeraVez = false;
    }
    FSeguimiento = true;
    FModoEdicion = TModoEdicion::meHTML;
}

void TfraHTMLEditor::redContentChanged() {
    // Changes made while the pane is the editing side, or before the first focus, are not
    // reported; AplicarCodigo sets meTXT during its reload precisely to be skipped here.
    if (!FSeguimiento || FModoEdicion != TModoEdicion::meHTML)
        return;
    FModificado = true;
    emit OnChange(Fred);
    // While the pane is shown it is rewritten from the whole document on every change.
    if (FCodigo.Visible())
        ActualizarCodigo();
}

void TfraHTMLEditor::memHTMLEnter() {
    FModoEdicion = TModoEdicion::meTXT;
    FCodigo.SetConectado(true);
}

void TfraHTMLEditor::memHTMLExit() {
    FCodigo.SetConectado(false);
}

void TfraHTMLEditor::pnlHTMLResize() {
    // Opened with the splitter: show the document as it is now, not an old text.
    if (FCodigo.Medir())
        ActualizarCodigo();
    // The splitter can be dragged open or shut, so the button is synced from the pane's state
    // rather than from its last click.
    FbtnHTML->setChecked(FCodigo.Visible());
}

// ---- properties ---------------------------------------------------------------------------------

bool TfraHTMLEditor::Vacio() const {
    return DocumentoVacio(*FDocumento);
}

QString TfraHTMLEditor::HTML() const {
    // The busy cursor covers the export, which passes the names recorded by the last save.
    TCursorOcupado ocupado(FPantalla);
    return ExportarHTML(*FDocumento, FNombresGuardados);
}

void TfraHTMLEditor::SetHTML(const QString& AHTML) {
    // The two labels name the text and the outcome in any rejection message.
    const QString html = PrepararHTML(AHTML, QStringLiteral("El código HTML"),
                                      QStringLiteral("No se aplicó al documento."));
    FijarHTML(*FDocumento, html);
    // Pictures are resolved against the store with no folder; each refused one adds a log line.
    RegistrarRechazadas(ResolverImagenes(*FDocumento, FImagenes, QString(), false));
}

void TfraHTMLEditor::RegistrarRechazadas(int ACantidad) {
    // One line per refused picture; zero or a negative count logs nothing.
    for (int i = 0; i < ACantidad; ++i)
        AddLog(QStringLiteral("No se pudo cargar la imagen"));
}

void TfraHTMLEditor::SetModificado(bool AValor) {
    FModificado = AValor;
    FsbPanel0->setText(AValor ? QStringLiteral("Modificado") : QString());
}

void TfraHTMLEditor::SetFirmas(TListaFirmas AFirmas) {
    FFirmas.Set(std::move(AFirmas));
}

void TfraHTMLEditor::ActualizarFirmas() {
    FFirmas.Actualizar();
}

TListaFirmas TfraHTMLEditor::FirmasDeCarpeta(const QString& ACarpeta) {
    return TSelectorFirmas::DeCarpeta(ACarpeta);
}

// ---- files --------------------------------------------------------------------------------------

bool TfraHTMLEditor::CargarHTML(const QString& AArchivo) {
    // On any failure the method returns false; EHTMLExcesivo always gets the message box, other
    // errors the box only when no editor log took them.
    TCursorOcupado ocupado(FPantalla);
    try {
        const QString html = LeerArchivoHTML(AArchivo);
        // Checked before anything of the open document goes.
        const QString que =
            QStringLiteral("El archivo \"%1\"").arg(QDir::toNativeSeparators(AArchivo));
        ComprobarHTML(html, que,
                      QStringLiteral("No se abrió; el documento que estaba abierto no cambió."));
        // Only after the checks pass are the old pictures and saved names dropped, since the new
        // document brings its own.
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
    // OnAbrir is emitted only after a successful load.
    emit OnAbrir(this);
    return true;
}

bool TfraHTMLEditor::GuardarHTML(const QString& AArchivo) {
    TCursorOcupado ocupado(FPantalla);
    try {
        // After saving, each key of the returned map is aliased to its value in the store, and the
        // map is kept for later exports.
        const TResultadoGuardar r = GuardarArchivoHTML(*FDocumento, FImagenes, AArchivo);
        FNombresGuardados = r.nombres;
        for (auto it = r.nombres.cbegin(); it != r.nombres.cend(); ++it)
            FImagenes.Alias(it.key(), it.value());
    } catch (const std::exception& e) {
        MostrarFalla(e, true);
        return false;
    }
    // A sound confirms the save, and OnGuardar follows; save errors always show the box.
    escritorio::Sonar(FEntorno, TSonido::Asterisco);
    emit OnGuardar(this);
    return true;
}

// Resets the text colours to black on white, empties the document, clears the page colour, and
// drops pictures and saved names.
void TfraHTMLEditor::Iniciar() {
    FColorFondo = Qt::white;
    FColorLetra = Qt::black;
    ActualizarMuestrasColor();
    FDocumento->clear();
    // An invalid QColor clears the page colour, and ColorFondoDocumento then reports white.
    SetColorPagina(*FDocumento, QColor());
    FImagenes.Limpiar();
    FNombresGuardados.clear();
}

void TfraHTMLEditor::AddLog(const QString& AMsg) {
    // Newest entries come first: each line is prepended and the whole log is rewritten into the
    // panel.
    const QString fecha = QLocale().toString(QDateTime::currentDateTime(), "dd MMM yyyy hh:mm");
    FLog.prepend(QStringLiteral("%1: %2").arg(fecha, AMsg));
    FmemLog->setPlainText(FLog.join('\n'));
}

void TfraHTMLEditor::CopiarLog() {
    // Copies the whole log regardless of any selection; selecting all shows what was copied.
    FmemLog->selectAll();
    QApplication::clipboard()->setText(FmemLog->toPlainText());
}

void TfraHTMLEditor::BorrarLog() {
    FLog.clear();
    FmemLog->clear();
}

void TfraHTMLEditor::AbrirPlantilla() {
    // An empty path means nothing was chosen; the host is raised and repainted before the load and
    // again afterwards, also when nothing was chosen.
    const QString archivo = ElegirPlantillaParaAbrir(FEntorno, this, FRutaDefault);
    if (!archivo.isEmpty()) {
        RefrescarContenedor();
        CargarHTML(archivo);
    }
    RefrescarContenedor();
}

void TfraHTMLEditor::GuardarPlantilla() {
    QString archivo = ElegirPlantillaParaGuardar(FEntorno, this, FRutaDefault);
    if (!archivo.isEmpty()) {
        RefrescarContenedor();
        // ArchivoDePlantilla can still turn the chosen name into an empty one, in which case
        // nothing is saved.
        archivo = ArchivoDePlantilla(FEntorno, archivo);
        if (!archivo.isEmpty())
            GuardarHTML(archivo);
    }
    RefrescarContenedor();
}

// ---- source pane --------------------------------------------------------------------------------

void TfraHTMLEditor::MostrarHTML(bool AMostrar) {
    if (AMostrar) {
        // The pane is filled from the document before it opens, so it never shows old text.
        ActualizarCodigo();
        FCodigo.Abrir();
    } else {
        // An untouched pane is refreshed first, so changes of the document that were not
        // copied into it are not undone by applying it.
        if (FCodigo.SinEditar())
            ActualizarCodigo();
        if (!AplicarCodigo()) {
            // What the pane holds could not be applied: it stays open, not lost.
            FbtnHTML->setChecked(FCodigo.Visible());
            return;
        }
        FCodigo.Cerrar();
    }
    FbtnHTML->setChecked(FCodigo.Visible());
}

void TfraHTMLEditor::ActualizarCodigo() {
    FCodigo.Escribir(HTML());
}

bool TfraHTMLEditor::AplicarCodigo() {
    const QString codigo = FCodigo.Texto();
    // The check runs before the document is cleared, so a rejected source leaves the document as
    // it was.
    const TRevisionHTML revision = RevisarHTML(codigo);
    if (!revision.Aceptable()) {
        // Shown here only: the pane is applied keystroke by keystroke.
        apeEditorException(MotivoRechazoHTML(revision, QStringLiteral("El código HTML")) +
                           QStringLiteral(" No se aplicó al documento."));
        // The normal cursor is restored on both the rejected and the applied path.
        FPantalla.Normal();
        return false;
    }
    // The reload is the pane's own change: it must not come back into the pane.
    const TModoEdicion modo = FModoEdicion;
    FModoEdicion = TModoEdicion::meTXT;
    // The document is cleared so that SetHTML loads into an empty one; the previous editing mode
    // is restored afterwards.
    FDocumento->clear();
    SetHTML(codigo);
    FModoEdicion = modo;
    // Applying the pane never hides a change from the host's close question: a change made
    // before stays a change, and so does a source the user edited (the pane no longer holds
    // what was last copied into it).
    if (!FCodigo.SinEditar())
        FModificado = true;
    // Here the signal carries the frame, whereas redContentChanged passes the text control.
    emit OnChange(this);
    FPantalla.Normal();
    return true;
}

void TfraHTMLEditor::RefrescarContenedor() {
    // Raising and repainting the parent redraws the host around the template dialogs; without a
    // parent nothing happens.
    if (QWidget* p = parentWidget()) {
        p->raise();
        p->repaint();
    }
}

// ---- commands -----------------------------------------------------------------------------------

void TfraHTMLEditor::AplicarCaracter(const QTextCharFormat& AFormato) {
    // A selection takes the format; with none, it is what is typed next at the caret.
    const QTextCursor c = Fred->textCursor();
    if (c.hasSelection())
        AplicarFormato(c, AFormato);
    else
        Fred->mergeCurrentCharFormat(AFormato);
}

void TfraHTMLEditor::EnfocarDocumento() {
    Fred->setFocus();
}

void TfraHTMLEditor::SetNombreDocumento(const QString& ANombre) {
    Fred->setAccessibleName(ANombre);
}

void TfraHTMLEditor::VolverAlDocumento() {
    // Focus returns only when the frame is shown, so choosing a font or size while it is hidden
    // moves no focus.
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
    // Pasting may bring large content or pictures, so it runs under the busy cursor.
    TCursorOcupado ocupado(FPantalla);
    Fred->paste();
}

void TfraHTMLEditor::Deshacer() {
    // Undo with nothing to undo beeps; redo with nothing to redo does nothing.
    if (FDocumento->isUndoAvailable())
        Fred->undo();
    else
        escritorio::Sonar(FEntorno, TSonido::Exclamacion);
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
    // With a selection the style toggles over it; otherwise the caret's format toggles, which
    // affects only what is typed next.
    if (c.hasSelection())
        ::AlternarEstilo(c, AEstilo);
    else
        Fred->mergeCurrentCharFormat(EstiloAlternado(Fred->currentCharFormat(), AEstilo));
}

void TfraHTMLEditor::Alinear(TAlineacion AAlineacion) {
    ::Alinear(Fred->textCursor(), AAlineacion);
}

void TfraHTMLEditor::AlternarVinetas() {
    // Bullets use disc lists; numbering, below, uses decimal lists.
    AlternarLista(Fred->textCursor(), QTextListFormat::ListDisc);
}

void TfraHTMLEditor::AlternarNumeracion() {
    AlternarLista(Fred->textCursor(), QTextListFormat::ListDecimal);
}

void TfraHTMLEditor::Tabla() {
    // Passed by reference: the dialog starts from 2 by 2, and the table is inserted only when
    // Elegir returns true.
    int filas = 2;
    int columnas = 2;
    if (TfrmInsertarTabla::Elegir(FEntorno, this, filas, columnas))
        InsertarTabla(filas, columnas);
}

void TfraHTMLEditor::InsertarTabla(int AFilas, int AColumnas) {
    // The caret is moved to the cursor that the insertion returns.
    Fred->setTextCursor(::InsertarTabla(Fred->textCursor(), AFilas, AColumnas));
}

void TfraHTMLEditor::ElegirFuente(int AIndice) {
    // Index -1, which a combo box reports when cleared or unset, and any index outside the items
    // are ignored.
    if (AIndice < 0 || AIndice >= FcmbFuente->count())
        return;
    // The chosen family becomes the default name that redEnter would apply on a first focus.
    FFontName = FcmbFuente->itemText(AIndice);
    QTextCharFormat f;
    f.setFontFamilies({FFontName});
    AplicarCaracter(f);
    VolverAlDocumento();
}

void TfraHTMLEditor::ElegirTamano(int AIndice) {
    if (AIndice < 0 || AIndice >= FcmbTamano->count())
        return;
    // The item text is the point size: "12" gives 12.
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
        // A separate cursor at the caret's position inserts without replacing the selection, as
        // the control's own cursor would.
        QTextCursor c(FDocumento);
        c.setPosition(actual.position());
        QTextCharFormat formato = actual.charFormat();
        FormatoFueraDeEnlace(actual, formato); // at a link's edge the token is not linked
        c.setCharFormat(formato);
        c.insertText(FcmbCampos->itemText(AIndice));
        Fred->setTextCursor(c);
    }
    // The combo is reset so the same field can be chosen again; index -1, if it comes back here,
    // fails the range check.
    FcmbCampos->setCurrentIndex(-1);
    Fred->setFocus();
}

void TfraHTMLEditor::ElegirFirma(int AIndice) {
    // Index -1 or an index past the list beeps instead; otherwise the chooser is set to the entry
    // before the signature is appended.
    if (AIndice < 0 || AIndice >= FFirmas.Cantidad()) {
        escritorio::Sonar(FEntorno, TSonido::Predeterminado);
    } else {
        FcmbFirmas->setCurrentIndex(AIndice);
        AgregarFirma(FFirmas.Ruta(AIndice));
    }
    Fred->setFocus();
}

void TfraHTMLEditor::AgregarFirma(const QString& AArchivo) {
    try {
        // Only EHTMLExcesivo is caught here; any other error reaches the Proteger that runs this
        // command from the toolbar.
        AnexarFirma(*FDocumento, FImagenes, AArchivo, [this](int n) { RegistrarRechazadas(n); });
    } catch (const EHTMLExcesivo& e) {
        MostrarFalla(e, true);
    }
}

void TfraHTMLEditor::SetColorLetra(const QColor& AColor) {
    // An invalid colour changes nothing, neither the sample nor the text.
    if (!AColor.isValid())
        return;
    // The colour is stored through Opaco, so the sample and the applied format use the same value.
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
    // No page colour reads as white, which is also where the picker starts.
    return c.isValid() ? c : QColor(Qt::white);
}

void TfraHTMLEditor::SetColorFondoDocumento(const QColor& AColor) {
    // The choice is compared after Opaco, so choosing the current colour again does nothing.
    if (!AColor.isValid() || Opaco(AColor) == ColorPagina(*FDocumento))
        return;
    SetColorPagina(*FDocumento, Opaco(AColor));
    ActualizarMuestrasColor();
}

void TfraHTMLEditor::ElegirColorLetra() {
    // The picker opens with no colour, so that any choice (the last one too) applies.
    SetColorLetra(ElegirColorHTML(FEntorno, this, QColor(), QStringLiteral("Color de letra")));
}

void TfraHTMLEditor::ElegirColorFondo() {
    SetColorFondo(ElegirColorHTML(FEntorno, this, QColor(), QStringLiteral("Color de fondo")));
}

void TfraHTMLEditor::ElegirColorFondoDocumento() {
    SetColorFondoDocumento(ElegirColorHTML(FEntorno, this, ColorFondoDocumento(),
                                           QStringLiteral("Color del fondo del correo")));
}

void TfraHTMLEditor::ActualizarMuestrasColor() {
    // FDocumento is null only before construction reaches it or during teardown; an invalid page
    // colour is painted then.
    FMuestras.Pintar(FColorLetra, FColorFondo, FDocumento ? ColorFondoDocumento() : QColor());
}

bool TfraHTMLEditor::InsertarImagen(const QString& AArchivo, QString* AMotivo) {
    QFile f(AArchivo);
    QByteArray bytes;
    QString motivo;
    // Every reason is gathered in motivo; an empty one means the picture is accepted.
    if (!f.open(QIODevice::ReadOnly)) {
        motivo = f.errorString();
    } else {
        // Reading one byte beyond kBytesImagenMax lets the checks see that a file exceeds the
        // limit without reading it whole.
        bytes = f.read(kBytesImagenMax + 1);
        const QString ext = QFileInfo(AArchivo).suffix().toLower();
        TRevisionImagen revision = RevisarImagen(bytes);
        // A picture that passes RevisarImagen but fails ImagenAceptable is reported as damaged.
        if (revision.Aceptable() && !ImagenAceptable(bytes))
            revision.falla = TRevisionImagen::TFalla::Danada;
        if (!revision.Aceptable())
            motivo = RazonImagen(revision);
        else if (ext != "jpg" && ext != "jpeg" && ext != "png")
            motivo = QStringLiteral("su nombre no termina en .jpg, .jpeg ni .png");
    }
    if (!motivo.isEmpty()) {
        AddLog(QStringLiteral("No se pudo cargar la imagen"));
        // AMotivo may be null when the caller does not need the reason.
        if (AMotivo)
            *AMotivo = motivo;
        return false;
    }
    QTextImageFormat img;
    // The image refers to the name the store returns, which is not necessarily the file's own
    // name.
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
    return escritorio::AbrirUrl(FEntorno, url);
}

QTextCursor TfraHTMLEditor::Cursor() const {
    return Fred->textCursor();
}

void TfraHTMLEditor::SetCursor(const QTextCursor& ACursor) {
    Fred->setTextCursor(ACursor);
}

QString TfraHTMLEditor::TextoEstado(int APanel) const {
    // Any panel number other than 0 reads the second panel.
    return APanel == 0 ? FsbPanel0->text() : FsbPanel1->text();
}

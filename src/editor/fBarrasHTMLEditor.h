#pragma once
// The two toolbars of the HTML editor frame: their buttons and lists, built on the frame and
// told what each one runs, and the frame's style sheet. The toolbars know nothing else of the
// frame.
#include "editor/uComandosHTML.h"

#include <QString>

#include <functional>

class QComboBox;
class QToolButton;
class QWidget;

/// What each button and list of the toolbars runs (every one must be set).
struct TAccionesBarras {
    std::function<void()> abrirPlantilla;
    std::function<void()> guardarPlantilla;
    std::function<void()> cortar;
    std::function<void()> copiar;
    std::function<void()> pegar;
    std::function<void()> deshacer;
    std::function<void()> rehacer;
    std::function<void()> textoDeEjemplo;
    std::function<void()> bitacora;
    std::function<void()> codigo;
    /// Entry i of the merge-field list.
    std::function<void(int)> campo;
    /// Entry i of the signature list.
    std::function<void(int)> firma;
    /// Before the signature list opens or takes the focus.
    std::function<void()> antesDeFirmas;
    std::function<void()> colorFondoDocumento;
    std::function<void(int)> fuente;
    std::function<void(int)> tamano;
    std::function<void(TEstiloLetra)> estilo;
    std::function<void(TAlineacion)> alinear;
    std::function<void()> vinetas;
    std::function<void()> numeracion;
    std::function<void()> tabla;
    std::function<void()> colorLetra;
    std::function<void()> colorFondo;
    std::function<void()> enlace;
    std::function<void()> imagen;
};

/// The toolbars and the parts of them the frame reads or changes after building them.
struct TBarrasHTMLEditor {
    QWidget* barra1 = nullptr;
    QWidget* barra2 = nullptr;
    QToolButton* btnLOG = nullptr;
    QToolButton* btnHTML = nullptr;
    QComboBox* cmbCampos = nullptr;
    QComboBox* cmbFirmas = nullptr;
    QToolButton* cedFondoDocumento = nullptr;
    QComboBox* cmbFuente = nullptr;
    QComboBox* cmbTamano = nullptr;
    QToolButton* cedLetra = nullptr;
    QToolButton* cedFondo = nullptr;
};

/// Builds both toolbars as children of the frame, first the one of files, clipboard, merge
/// fields and signatures, then the one of font, style, alignment, lists, colours, link and
/// picture; each button or list runs its action.
TBarrasHTMLEditor ConstruirBarrasHTMLEditor(QWidget* AFrame, const TAccionesBarras& AAcciones);

/// The frame's style sheet: the toolbars, their buttons and the status bar.
QString HojaDeEstiloHTMLEditor();

#pragma once
// The parts of the main window and how they are built: the ribbon with its tab "Inicio", the
// company grid with its context menu, the status bar, the backstage view with the database pages
// and its buttons, and the commands on no bar. The window inherits the parts (as a form inherits
// the parts of its design) and connects them to its commands; building connects none of them to
// a command (only the page "Inicio" to the recent list it shows).
#include <QKeySequence>
#include <QString>

#include <map>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class TBackstageView;
class TColorPickerAction;
class TdmMain;
class TfraCampaigns;
class TfraFirmas;
class TfraInicio;
class TfraPlantillas;
class TFuenteEmpresas;
class TGridBandas;
class TRatingAction;
class TRibbon;
class TSesion;
class TStatusBarPaneles;
struct TAccionesInicio;

/// The parts of the main window, made by ConstruirPartes (the window frees them as its children).
struct TPartesMain {
    /// Builds every part on `AVentana`: the grid shows `AFuente` and paints the companies of
    /// `ADatos`; the pages show the lists of `ASesion`; the page "Inicio" shows the recent list
    /// of `ADatos` (again whenever it changes) and hands its choices to `AInicio`.
    void ConstruirPartes(QMainWindow& AVentana, TdmMain& ADatos, TSesion& ASesion,
                         TFuenteEmpresas& AFuente, const TAccionesInicio& AInicio);

    TRibbon* ribMain = nullptr;
    TBackstageView* rbvMain = nullptr;
    TfraInicio* fraInicio = nullptr;
    TfraCampaigns* fraCampaigns = nullptr;
    TfraPlantillas* fraPlantillas = nullptr;
    TfraFirmas* fraFirmas = nullptr;
    TGridBandas* grdCorreos = nullptr;
    QMenu* ppmEmpresas = nullptr;
    TStatusBarPaneles* rsbMain = nullptr;
    QLabel* lblVersion = nullptr;
    TColorPickerAction* cmbColor = nullptr;
    TRatingAction* ratCalificacion = nullptr;
    // The commands, by caption in Acciones; these are the ones the window enables.
    QAction* lbtAgregar = nullptr;
    QAction* bbtEditar = nullptr;
    QAction* bbtEliminar = nullptr;
    QAction* lbtWhatsApp = nullptr;
    QAction* lbtBuscar = nullptr;
    QAction* bbtBusquedaRapida = nullptr;
    QAction* bbtFiltro = nullptr;
    QAction* bbtQuitarFiltros = nullptr;
    QAction* bbtAgrupar = nullptr;
    QAction* bbtQuitarGrupos = nullptr;
    QAction* lbtCorreo = nullptr;
    QAction* bbtEliminarCorreos = nullptr;
    QAction* bbtCuentas = nullptr;
    QAction* lbtManualUsuario = nullptr;
    QAction* actSeleccionarTodas = nullptr;
    QAction* actQuitarSeleccion = nullptr;
    QAction* actQuitarCalificacion = nullptr;
    QAction* actActualizar = nullptr;
    QAction* bbtOpciones = nullptr;
    QAction* bbtActualizarPrograma = nullptr;
    QAction* bbtSalir = nullptr;
    /// Every command of the window by its caption.
    std::map<QString, QAction*> Acciones;

private:
    QAction* NuevaAccion(const QString& caption, const QString& icono,
                         const QKeySequence& atajo = {}, bool toggle = false);
    void CrearRibbon();
    void CrearGrid(TdmMain& ADatos, TFuenteEmpresas& AFuente);
    void CrearEstado();
    void CrearBackstage(TdmMain& ADatos, TSesion& ASesion, const TAccionesInicio& AInicio);
    void CrearComandosSinBarra();
    void CrearMenuEmpresas();

    QMainWindow* FVentana = nullptr;
};

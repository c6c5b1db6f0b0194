#pragma once
// The backstage view: a full-window page that covers its host window while open. A coloured
// column at the left lists the pages (each hosts its frame at the right), separator lines that
// begin new groups, and after the pages the buttons that run a command. Every page and button is
// backed by a QAction: its enabled state (and caption) follows the action. The back arrow at the
// top of the column, and Esc, close the view.
#include "widgets/uKeyTips.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QAbstractButton;
class QStackedWidget;
class QVBoxLayout;

class TBackstageView : public QWidget {
    Q_OBJECT
public:
    /// `anfitrion` is the window (or widget) the view covers while open.
    explicit TBackstageView(QWidget* anfitrion);
    ~TBackstageView() override;

    /// Adds a page; `frame` is shown at the right while it is active (nullptr: an empty page).
    /// `nuevoGrupo` draws a separator line before it. Returns the page's action.
    QAction* AgregarPagina(const QString& caption, QWidget* frame, const QString& keyTip = {},
                           bool nuevoGrupo = false);
    /// Adds a button after the pages that triggers `accion`.
    QAbstractButton* AgregarBoton(QAction* accion, const QString& keyTip = {},
                                  bool nuevoGrupo = false);

    int Count() const { return int(FPaginas.size()); }
    QAction* Pagina(int indice) const;
    QWidget* Frame(int indice) const;
    /// The column entry of a page or of a button (for key tips and tests).
    QAbstractButton* ItemPagina(int indice) const;
    QAbstractButton* ItemBoton(QAction* accion) const;
    QAbstractButton* BotonAtras() const;

    bool PaginaHabilitada(int indice) const;
    /// Enables or disables one page. When the active page is disabled, the first enabled page
    /// becomes active.
    void SetPaginaHabilitada(int indice, bool habilitada);

    int PaginaActiva() const { return FActiva; }
    /// Makes a page active (emits PaginaCambiada when it changes). A disabled page is refused.
    void SetPaginaActiva(int indice);
    /// Does what a click on the page's entry does: makes it active, then emits PaginaClic.
    void ClicPagina(int indice);

    /// Covers the host and emits Mostrado.
    void Popup();
    /// Hides the view and emits Cerrado.
    void ClosePopup();
    bool EstaAbierto() const { return FAbierto; }

    /// The key tips of the pages and buttons that have letters.
    QList<TKeyTip> KeyTips() const;

signals:
    void Mostrado();
    void Cerrado();
    /// The active page changed.
    void PaginaCambiada(int indice);
    /// The user clicked a page's entry (also when it was already active).
    void PaginaClic(int indice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AgregarSeparadorSiHaceFalta(bool nuevoGrupo);
    void AccionPaginaCambiada(int indice);
    void MoverFoco(int paso);

    QPointer<QWidget> FAnfitrion;
    QWidget* FColumna;
    QVBoxLayout* FListaLayout;
    QAbstractButton* FAtras;
    QStackedWidget* FContenido;
    QActionGroup* FGrupo;
    struct TPagina {
        QAction* Accion;
        QAbstractButton* Item;
        QWidget* Frame;
    };
    QList<TPagina> FPaginas;
    QList<QPair<QAction*, QAbstractButton*>> FBotones;
    QList<QAbstractButton*> FItems; // column entries in order, for keyboard movement
    int FActiva = -1;
    bool FAbierto = false;
};

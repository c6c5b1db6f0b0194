#pragma once
// The ribbon: a row of tabs with the application button at the left and the help button at the
// right, and under it the body of the current tab, made of groups with their caption under
// them. A group holds large buttons (32-pixel picture, text under it), columns of up to three
// small items (16-pixel picture, text beside it) and widget items such as the colour picker and
// the rating. Every item is backed by a QAction: enabling, checking and the keyboard shortcut
// follow the action, also while the item's group is hidden or its tab is not the current one.
//
// Pressing and releasing Alt shows the key tips of the application button and of the tabs;
// typing a tab's letter shows the letters of that tab's items, and typing an item's letter runs
// it. While the backstage view is open, the key tips are those of the backstage view.
#include "widgets/uBackstage.h"
#include "widgets/uKeyTips.h"

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QVBoxLayout;
class QWidgetAction;

/// Size of a ribbon button.
enum class TTamanoBoton {
    Grande,  ///< 32-pixel picture, text under it, a column of its own
    Pequeno, ///< 16-pixel picture, text beside it, up to three in a column
};

/// How a ribbon button uses its drop-down menu.
enum class TModoMenu {
    Ninguno,     ///< no menu
    Desplegable, ///< the whole button opens the menu
    Dividido,    ///< split button: the main part runs the action, the arrow opens the menu
};

/// A ribbon button drawn in the ribbon's flat style; its text, picture, enabled and checked
/// state come from its action.
class TRibbonButton : public QToolButton, public TKeyTipEjecutable {
    Q_OBJECT
public:
    TRibbonButton(QAction* accion, TTamanoBoton tamano, QMenu* menu, TModoMenu modo,
                  QWidget* parent = nullptr);

    TTamanoBoton Tamano() const { return FTamano; }
    TModoMenu ModoMenu() const { return FModo; }
    /// The part of a split button that opens the menu (empty for other buttons).
    QRect RectFlecha() const;
    /// Key tip: a drop-down button opens its menu; any other button runs its action.
    void EjecutarKeyTip() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    QStringList Lineas() const;
    TTamanoBoton FTamano;
    TModoMenu FModo;
    bool FSobreFlecha = false;
};

/// A group of items with its caption under it.
class TRibbonGroup : public QWidget {
    Q_OBJECT
public:
    explicit TRibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);

    /// A large button in a column of its own.
    TRibbonButton* AgregarBotonGrande(QAction* accion, const QString& keyTip = {},
                                      QMenu* menu = nullptr, TModoMenu modo = TModoMenu::Ninguno);
    /// A small button in the current column (a new column starts after three items).
    TRibbonButton* AgregarBoton(QAction* accion, const QString& keyTip = {}, QMenu* menu = nullptr,
                                TModoMenu modo = TModoMenu::Ninguno);
    /// A widget item (colour picker, rating, any QWidgetAction) as a small item.
    QWidget* AgregarWidget(QWidgetAction* accion, const QString& keyTip = {});
    /// The next small item starts a new column.
    void NuevaColumna();
    /// Begins a new group of items: a thin line, then a new column.
    void AgregarSeparador();

    /// The items in the order added.
    QList<QWidget*> Items() const { return FItems; }

signals:
    /// An action was added (the ribbon keeps its shortcut working).
    void AccionAgregada(QAction* accion);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AgregarItem(QWidget* item, QAction* accion, const QString& keyTip, bool grande);
    QString FCaption;
    QHBoxLayout* FColumnas;
    QVBoxLayout* FColumnaActual = nullptr;
    int FFilas = 0;
    QList<QWidget*> FItems;
};

/// One tab of the ribbon: its groups, left to right.
class TRibbonTab : public QWidget {
    Q_OBJECT
public:
    explicit TRibbonTab(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    TRibbonGroup* AgregarGrupo(const QString& caption);
    QList<TRibbonGroup*> Grupos() const { return FGrupos; }

signals:
    void AccionAgregada(QAction* accion);

private:
    QString FCaption;
    QHBoxLayout* FLayout;
    QList<TRibbonGroup*> FGrupos;
};

class TRibbon : public QWidget {
    Q_OBJECT
public:
    explicit TRibbon(QWidget* parent = nullptr);
    ~TRibbon() override;

    /// The application button's text and key tip.
    void SetBotonAplicacion(const QString& texto, const QString& keyTip);
    /// The application button's action: it opens the backstage view; the window may connect
    /// more to it.
    QAction* AccionAplicacion() const { return FAccionAplicacion; }
    /// The help button at the right end of the tab row.
    QAction* AccionAyuda() const { return FAccionAyuda; }

    TRibbonTab* AgregarTab(const QString& caption, const QString& keyTip = {});
    QList<TRibbonTab*> Tabs() const { return FTabs; }
    int TabActual() const;
    void SetTabActual(int indice);

    /// The document name shown in the tab row (the open database).
    void SetNombreDocumento(const QString& nombre);
    QString NombreDocumento() const;

    /// The backstage view that the application button opens. While it is open the ribbon's
    /// items are off (their shortcuts too) and the key tips are the backstage view's.
    void SetBackstage(TBackstageView* backstage);
    TBackstageView* Backstage() const { return FBackstage; }

    TKeyTips* KeyTips() const { return FKeyTips; }
    /// The tab buttons and the application button, for key tips and tests.
    QAbstractButton* BotonTab(int indice) const;
    QAbstractButton* BotonAplicacion() const;
    QAbstractButton* BotonAyuda() const;

signals:
    void TabCambiado(int indice);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TKeyTip> KeyTipsRaiz();
    QList<TKeyTip> KeyTipsTab(int indice) const;
    void BackstageAbierto(bool abierto);

    QAction* FAccionAplicacion;
    QAction* FAccionAyuda;
    QToolButton* FBotonAplicacion;
    QToolButton* FBotonAyuda;
    QHBoxLayout* FFilaTabs;
    QLabel* FDocumento;
    QStackedWidget* FCuerpo;
    QList<TRibbonTab*> FTabs;
    QList<QAbstractButton*> FBotonesTab;
    QPointer<TBackstageView> FBackstage;
    TKeyTips* FKeyTips;
};

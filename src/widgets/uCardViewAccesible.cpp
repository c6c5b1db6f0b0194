/*
 * Exposes the card view to assistive technology as a list with one item per model row.
 * TCardViewAccesible creates a TTarjetaAccesible the first time a row is asked for, registers it
 * with QAccessible and keeps its id per row in FTarjetas, so later requests return the same object
 * and the destructor can delete every one. Each item stores only its row and asks
 * ICardViewAnfitrion for name, description, check state and current row on every query, so it
 * always describes the model as it is when asked. Its actions go back to the view through the same
 * interface.
 */
#include "uCardViewAccesible.h"

#include <QAccessible>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

/// One card: it reads the view each time it is asked, by row.
class TTarjetaAccesible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The view is taken once from the host and held in a QPointer, so every later call can tell
    // whether the view has been destroyed before touching it or the host.
    TTarjetaAccesible(TCardViewAccesible* lista, ICardViewAnfitrion* anfitrion, int fila)
        : FLista(lista), FAnfitrion(anfitrion), FVista(anfitrion->Lista()), FFila(fila) {}

    // Items are never re-mapped to other rows: after rows are removed, the item for row 5 in a
    // 3-row model reports invalid, and after insertions it describes whatever row now has that
    // index.
    bool isValid() const override {
        return FVista && FVista->model() && FFila < FVista->model()->rowCount();
    }
    // The item has no QObject of its own; the list finds it again through the ids it keeps in
    // FTarjetas.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return FVista && FVista->window() ? FVista->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return FLista; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return FAnfitrion->NombreAccesible(FFila);
        case QAccessible::Description:
            return FAnfitrion->DescripcionAccesible(FFila);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // The card's rectangle is clipped to the viewport and mapped to screen coordinates, so a
        // card scrolled fully out of view yields an empty rect, which state() reports as
        // offscreen.
        const QRect r = FVista->visualRect(FVista->model()->index(FFila, FVista->modelColumn()));
        const QRect visible = r.intersected(FVista->viewport()->rect());
        if (visible.isEmpty())
            return {};
        return QRect(FVista->viewport()->mapToGlobal(visible.topLeft()), visible.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // Only the current row is reported selected, and it is reported focused only while the
        // view itself has keyboard focus.
        const bool actual = FAnfitrion->FilaActual() == FFila;
        s.selected = actual;
        s.focused = actual && FVista->hasFocus();
        // With -1 the item stays not checkable, because the card has no check-box line.
        const int marcada = FAnfitrion->CasillaAccesible(FFila);
        if (marcada >= 0) {
            s.checkable = true;
            s.checked = marcada == 1;
        }
        if (rect().isEmpty())
            s.offscreen = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType tipo) override {
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QString localizedActionName(const QString& accion) const override {
        if (accion == pressAction() && FVista)
            return FAnfitrion->AccionAccesible();
        if (accion == setFocusAction())
            return QStringLiteral("Seleccionar");
        return QAccessibleActionInterface::localizedActionName(accion);
    }
    QString localizedActionDescription(const QString& accion) const override {
        return localizedActionName(accion);
    }
    void doAction(const QString& accion) override {
        if (!isValid())
            return;
        // The deferred call captures copies rather than this, because the item may be deleted
        // before the queued call runs; the QPointer lets that call find out whether the view is
        // gone.
        const int fila = FFila;
        ICardViewAnfitrion* anfitrion = FAnfitrion;
        QPointer<QListView> vista = FVista;
        if (accion == setFocusAction()) {
            anfitrion->SetFilaActual(fila);
            vista->setFocus();
        } else if (accion == pressAction()) {
            // The row is made current before the activation is deferred, and the deferred call
            // activates only if it is still current, so changing the current card in between
            // cancels the activation.
            anfitrion->SetFilaActual(fila);
            // The command may open a modal window: the assistive technology gets its answer
            // first.
            QTimer::singleShot(0, vista, [vista, anfitrion, fila] {
                if (vista && anfitrion->FilaActual() == fila)
                    anfitrion->ActivarTarjeta(fila);
            });
        }
    }
    QStringList keyBindingsForAction(const QString& accion) const override {
        if (accion == pressAction())
            return {QStringLiteral("Return")};
        return {};
    }

private:
    TCardViewAccesible* FLista;
    ICardViewAnfitrion* FAnfitrion; ///< valid while FVista, the same view, lives
    QPointer<QListView> FVista;
    int FFila;
};

} // namespace

// The host's list widget is wrapped with the List role, and the host pointer is kept for the
// texts, the state and the current row.
TCardViewAccesible::TCardViewAccesible(ICardViewAnfitrion* vista)
    : QAccessibleWidget(vista->Lista(), QAccessible::List), FAnfitrion(vista) {}

TCardViewAccesible::~TCardViewAccesible() {
    // Each id refers to an interface that QAccessible owns since registration; deleting it by id
    // unregisters and destroys it, so no item outlives the list.
    for (const QAccessible::Id id : std::as_const(FTarjetas))
        QAccessible::deleteAccessibleInterface(id);
}

QListView* TCardViewAccesible::Lista() const {
    return static_cast<QListView*>(widget());
}

// One child per model row; a view without a model has no children.
int TCardViewAccesible::childCount() const {
    const QListView* v = Lista();
    return v->model() ? v->model()->rowCount() : 0;
}

QAccessibleInterface* TCardViewAccesible::child(int indice) const {
    if (indice < 0 || indice >= childCount())
        return nullptr;
    // Lookups are cached by row, so asking twice for the same row returns the same object instead
    // of registering a new one.
    if (const auto it = FTarjetas.constFind(indice); it != FTarjetas.constEnd())
        return QAccessible::accessibleInterface(*it);
    // The const_cast is needed because child() is const while the item keeps a non-const parent
    // pointer; FTarjetas is mutable for the same reason.
    auto* t = new TTarjetaAccesible(const_cast<TCardViewAccesible*>(this), FAnfitrion, indice);
    FTarjetas.insert(indice, QAccessible::registerAccessibleInterface(t));
    return t;
}

// This is a linear search over the cached items, and an item whose row is now past the row count
// gives -1 even though it is still cached: an item cached for row 4 after the model shrank to 3
// rows gives -1.
int TCardViewAccesible::indexOfChild(const QAccessibleInterface* hijo) const {
    for (auto it = FTarjetas.constBegin(); it != FTarjetas.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == hijo)
            return it.key() < childCount() ? it.key() : -1;
    return -1;
}

QAccessibleInterface* TCardViewAccesible::childAt(int x, int y) const {
    const QListView* v = Lista();
    // The screen point is mapped into viewport coordinates before indexAt; a point on empty space
    // gives an invalid index and so no child.
    const QModelIndex i = v->indexAt(v->viewport()->mapFromGlobal(QPoint(x, y)));
    return i.isValid() ? child(i.row()) : nullptr;
}

QAccessibleInterface* TCardViewAccesible::focusChild() const {
    // The current card is returned whether or not the view has focus; the item's own state tells
    // whether it is focused.
    const int fila = FAnfitrion->FilaActual();
    return fila >= 0 ? child(fila) : nullptr;
}

QString TCardViewAccesible::text(QAccessible::Text t) const {
    // With no rows, the list's description is the text for an empty model, so the user hears why
    // the list is empty; otherwise the widget's normal text is used.
    if (t == QAccessible::Description && childCount() == 0)
        return FAnfitrion->TextoVacio();
    return QAccessibleWidget::text(t);
}

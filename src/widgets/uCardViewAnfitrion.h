#pragma once
// What the card view's accessible list (uCardViewAccesible) sees of the view: the list widget and
// the texts, state and steps of its cards. The view implements it; the accessible list includes
// this header and never the view's, so the accessibility factory can include the list's while the
// view installs the factory.
#include <QString>

class QListView;

class ICardViewAnfitrion {
public:
    /// The view as a list widget: its model, geometry, focus and window.
    virtual QListView* Lista() = 0;
    /// The text shown when there is no card.
    virtual QString TextoVacio() const = 0;
    virtual QString NombreAccesible(int fila) const = 0;
    virtual QString DescripcionAccesible(int fila) const = 0;
    /// The state of the card's check-box line: 1 checked, 0 unchecked, -1 no such line.
    virtual int CasillaAccesible(int fila) const = 0;
    /// What a card's activation does, as assistive technology names the action.
    virtual QString AccionAccesible() const = 0;
    /// The current card's row, or -1.
    virtual int FilaActual() const = 0;
    virtual void SetFilaActual(int fila) = 0;
    /// Activates the card of the row as Enter does.
    virtual void ActivarTarjeta(int fila) = 0;

protected:
    ~ICardViewAnfitrion() = default;
};

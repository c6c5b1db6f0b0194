#pragma once
// What assistive technology sees of the card view: a list with one item per card (not one per
// column of its row), named by the card's chosen lines so that cards tell apart, checked when
// the card's check-box line is, with the actions of a card: make it current, and activate it
// as Enter does. Used by the accessibility factory only; it sees the view through
// ICardViewAnfitrion.
#include "widgets/uCardViewAnfitrion.h"

#include <QAccessibleWidget>
#include <QHash>

class QListView;

class TCardViewAccesible : public QAccessibleWidget {
public:
    explicit TCardViewAccesible(ICardViewAnfitrion* vista);
    ~TCardViewAccesible() override;

    int childCount() const override;
    QAccessibleInterface* child(int indice) const override;
    int indexOfChild(const QAccessibleInterface* hijo) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    QListView* Lista() const;

    ICardViewAnfitrion* FAnfitrion;
    mutable QHash<int, QAccessible::Id> FTarjetas;
};

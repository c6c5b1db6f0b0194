#pragma once
// The card view: one card per row of a table model, cards stacked vertically, each card showing
// some columns of its row without captions (a column as text or as a check box). Read-only: it
// edits, inserts and deletes nothing and copies nothing to the clipboard. Typing finds the next
// card whose search column starts with what was typed (ignoring case and accents). Enter activates
// the current card; a double click (on a card, which it makes current, or on the empty space) is
// its own signal, and only that one; the text given for an empty model shows when there is no row.
#include "widgets/uCardViewAnfitrion.h"

#include <QElapsedTimer>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

/// One line of a card.
struct TCampoTarjeta {
    int Columna = 0;
    bool Casilla = false; ///< shown as a check box (Qt::CheckStateRole of the column)
    bool Negrita = false;
    /// What assistive technology says before the line's value when the line is not part of the
    /// card's name ("Orden: 3"); empty: the value alone.
    QString Etiqueta;
};

class TCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TCardDelegate(QObject* parent = nullptr);
    void SetCampos(std::vector<TCampoTarjeta> campos) { FCampos = std::move(campos); }
    const std::vector<TCampoTarjeta>& Campos() const { return FCampos; }
    void SetSangria(int sangria) { FSangria = sangria; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<TCampoTarjeta> FCampos;
    int FSangria = 7;
};

class TCardView : public QListView, public ICardViewAnfitrion {
    Q_OBJECT
public:
    explicit TCardView(QWidget* parent = nullptr);

    /// The lines of every card, top to bottom.
    void SetCampos(std::vector<TCampoTarjeta> campos);
    /// The column that typing searches.
    void SetColumnaBusqueda(int columna) { FColumnaBusqueda = columna; }
    /// The indent of the cards from the view's edges.
    void SetSangria(int sangria);
    void SetTextoVacio(const QString& texto);
    QString TextoVacio() const override { return FTextoVacio; }

    /// The current card's row, or -1.
    int FilaActual() const override;
    /// Makes a row current (-1 clears).
    void SetFilaActual(int fila) override;

    /// Adds text to the incremental search and moves to the card found; returns its row or -1.
    int BuscarIncremental(const QString& texto);

    /// The columns whose lines name a card for assistive technology, in order (empty: every text
    /// line); the other text lines are its description.
    void SetColumnasNombre(std::vector<int> columnas) { FColumnasNombre = std::move(columnas); }
    /// What a card's activation does, as assistive technology names the action.
    void SetAccionAccesible(const QString& texto) { FAccionAccesible = texto; }
    QString NombreAccesible(int fila) const override;
    QString DescripcionAccesible(int fila) const override;
    /// The state of the card's check-box line: 1 checked, 0 unchecked, -1 no such line.
    int CasillaAccesible(int fila) const override;
    QString AccionAccesible() const override { return FAccionAccesible; }
    QListView* Lista() override { return this; }
    void ActivarTarjeta(int fila) override { emit Activado(fila); }
    void keyboardSearch(const QString& search) override;

signals:
    /// Enter on the current card.
    void Activado(int fila);
    /// A double click anywhere in the view (also on the empty space); a card double-clicked is
    /// made current first.
    void DobleClic();
    void FilaActualCambiada(int fila);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TCardDelegate* FDelegate;
    QString FTextoVacio;
    int FColumnaBusqueda = 0;
    QString FBuscado;
    QElapsedTimer FUltimaTecla;
    std::vector<int> FColumnasNombre;
    QString FAccionAccesible = QStringLiteral("Abrir");

    bool EnNombre(int columna) const;
};

#pragma once
// The tile view: a list of tiles (a picture, a text and a description line) over any list
// model, for the recent databases and the campaign, template, signature and recipient lists.
//
// The model gives each row its text (Qt::DisplayRole), its description (TTileView::DescripcionRole)
// and its picture (Qt::DecorationRole: a QIcon, QPixmap or QImage). TTileModel is a ready list
// model of TTile values. The view is read-only; it selects whole tiles, one or several; typing
// finds the next tile whose text starts with what was typed, ignoring case and accents (the typed
// text starts again after a short pause); Enter and a double click activate the current tile.
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QIcon>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariant>

#include <QMenu>

/// The text folded for comparisons that ignore case and accents: "Ñandú" and "nandu" fold alike.
QString TextoSinAcentos(const QString& texto);

/// One tile of a TTileModel.
struct TTile {
    QString Texto;
    QString Descripcion;
    QIcon Imagen;
    QVariant Dato; ///< anything the owner keeps with the tile (a path, a row id)
};

class TTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TTileModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return int(FTiles.size()); }
    const TTile& Tile(int fila) const { return FTiles.at(fila); }
    /// Replaces every tile.
    void Establecer(QList<TTile> tiles);
    void Agregar(const TTile& tile);
    void Insertar(int fila, const TTile& tile);
    void Reemplazar(int fila, const TTile& tile);
    void Eliminar(int fila);
    void Limpiar();

private:
    QList<TTile> FTiles;
};

class TTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TTileDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// Side of the picture in pixels; 0 shows no picture.
    void SetTamanoImagen(int lado) { FTamanoImagen = lado; }
    int TamanoImagen() const { return FTamanoImagen; }
    void SetMostrarDescripcion(bool mostrar) { FMostrarDescripcion = mostrar; }
    bool MostrarDescripcion() const { return FMostrarDescripcion; }
    /// Width of a tile in tiles mode; 0: the tiles take the whole width (list mode).
    void SetAncho(int ancho) { FAncho = ancho; }
    int Ancho() const { return FAncho; }

private:
    int FTamanoImagen = 36;
    bool FMostrarDescripcion = true;
    int FAncho = 250;
};

class TTileView : public QListView {
    Q_OBJECT
public:
    enum Roles { DescripcionRole = Qt::UserRole + 100, DatoRole };
    enum class TModo {
        Tiles, ///< tiles side by side, wrapping to the next row
        Lista, ///< one tile per row across the whole width
    };
    enum class TSeleccion { Simple, Multiple };

    explicit TTileView(QWidget* parent = nullptr);

    /// Uses a model of the view's own (created on first use) unless setModel gives another.
    TTileModel* Tiles();

    void SetModo(TModo modo);
    TModo Modo() const { return FModo; }
    void SetSeleccion(TSeleccion seleccion);
    TSeleccion Seleccion() const { return FSeleccion; }
    void SetTamanoImagen(int lado);
    void SetMostrarDescripcion(bool mostrar);
    void SetAnchoTile(int ancho);
    /// The text shown while the view has no tiles ("<Sin destinatarios>").
    void SetTextoVacio(const QString& texto);
    QString TextoVacio() const { return FTextoVacio; }

    int Count() const;
    /// The current (focused) tile, or -1.
    int FilaActual() const;
    /// Makes a tile current and the only one selected; -1 clears both.
    void SetFilaActual(int fila);
    /// The selected tiles, in row order.
    QList<int> FilasSeleccionadas() const;

    /// The menu shown on a right click (the tile under the mouse becomes current first).
    void SetMenuContextual(QMenu* menu) { FMenu = menu; }

    /// Adds text to the incremental search (as typing does) and moves to the tile found.
    /// Returns the row found, or -1 (the current tile stays).
    int BuscarIncremental(const QString& texto);
    /// Forgets the text typed so far.
    void ReiniciarBusqueda();
    QString TextoBuscado() const { return FBuscado; }
    /// The pause (milliseconds) after which typing starts a new search.
    void SetPausaBusqueda(int ms) { FPausa = ms; }

    void keyboardSearch(const QString& search) override;

signals:
    /// A double click on a tile, or Enter while a tile is current.
    void Activado(int fila);
    /// Any double click in the view, on a tile or on the empty space.
    void DobleClic();
    void FilaActualCambiada(int fila);
    void SeleccionCambiada();
    /// A right click: the global position and the tile under it (or -1).
    void MenuSolicitado(const QPoint& global, int fila);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void AplicarModo();
    int Buscar(const QString& plegado, int desde) const;

    TTileDelegate* FDelegate;
    TTileModel* FTiles = nullptr;
    TModo FModo = TModo::Tiles;
    TSeleccion FSeleccion = TSeleccion::Simple;
    QString FTextoVacio;
    QPointer<QMenu> FMenu;
    QString FBuscado;
    QElapsedTimer FUltimaTecla;
    int FPausa = 1000;
};

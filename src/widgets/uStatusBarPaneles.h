#pragma once
// The status bar of panels: panels from the left, each with a text (and an optional picture) or
// a widget of its own such as the progress bar; a double click on a panel is reported with its
// index. A panel is as wide as it was made, or as its text when that is wider (up to twice its
// width) and the bar has room; a narrower bar first takes the room panels do not need for their
// texts, and only then cuts texts (shown whole in the tooltip).
#include <QIcon>
#include <QList>
#include <QStatusBar>

#include <vector>

class TBarraProgreso;

class TStatusBarPaneles : public QStatusBar {
    Q_OBJECT
public:
    /// The panels of the main window, by index.
    enum PanelPrincipal {
        pnBase = 0,      ///< the open database's title, or "No hay base abierta"
        pnTotalEmpresas, ///< the company count text
        pnSeleccionadas, ///< the selection text
        pnFiltradas,     ///< the rows that pass the grid's filter (with the filter picture)
        pnProgreso,      ///< the progress bar
        pnVersion,       ///< the program version
        pnExtra,         ///< empty
    };

    explicit TStatusBarPaneles(QWidget* parent = nullptr);

    /// Adds a panel of a width (it widens for a longer text); returns its index.
    int AgregarPanel(const QString& texto, int ancho, const QIcon& icono = QIcon());
    /// The seven panels of the main window with their starting texts and widths; panel
    /// pnProgreso holds the progress bar.
    void CrearPanelesPrincipales();

    int Count() const { return int(FPaneles.size()); }
    QString Texto(int indice) const;
    void SetTexto(int indice, const QString& texto);
    void SetIcono(int indice, const QIcon& icono);
    /// Puts a widget into a panel (it fills the panel).
    void SetWidget(int indice, QWidget* widget);
    QWidget* Widget(int indice) const;
    /// The panel itself (for tooltips and tests).
    QWidget* Panel(int indice) const;
    /// The progress bar of CrearPanelesPrincipales, or nullptr.
    TBarraProgreso* BarraProgreso() const { return FBarra; }

    /// Every panel at the width it asks for.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PanelDobleClic(int indice);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TPanel;
    static constexpr int kBordeSuperior = 1;

    /// The panels' widths in `AAncho` pixels: each asks for its own width or its text's; when
    /// they do not all fit, the empty last panel and the room panels have beyond their texts
    /// (or widgets) go first, in proportion, and only then are texts cut, down to a minimum.
    std::vector<int> AnchosPaneles(int AAncho) const;
    /// Places the panels from the left at the widths of AnchosPaneles.
    void Distribuir();
    /// A panel's text, picture or widget changed.
    void Cambiado();

    QList<TPanel*> FPaneles;
    TBarraProgreso* FBarra = nullptr;
};

#pragma once
// The status bar of panels: fixed-width panels from the left, each with a text (and an optional
// picture) or a widget of its own such as the progress bar; a double click on a panel is
// reported with its index.
#include <QIcon>
#include <QList>
#include <QStatusBar>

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

    /// Adds a panel of a fixed width; returns its index.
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

signals:
    void PanelDobleClic(int indice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class TPanel;
    QList<TPanel*> FPaneles;
    TBarraProgreso* FBarra = nullptr;
};

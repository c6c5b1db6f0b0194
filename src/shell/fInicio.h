#pragma once
// The page "Inicio" of the backstage view: "Nueva Base", "Abrr Base" and the recent databases.
// The page knows nothing of the window that holds it: it shows the recent list it is given and
// hands each choice to the actions of its owner.
#include <QWidget>

#include <functional>

class TBasesRecientes;
class TTileView;

/// What the page "Inicio" asks of its owner.
struct TAccionesInicio {
    /// "Nueva Base": create a database and open it.
    std::function<void()> nuevaBase;
    /// "Abrr Base": choose a database file and open it.
    std::function<void()> abrirBase;
    /// Open the recent database at `ruta`.
    std::function<void(const QString& ruta)> abrirReciente;
};

class TfraInicio : public QWidget {
    Q_OBJECT
public:
    /// A page over `ARecientes`, which outlives it; its owner calls MostrarRecientes whenever
    /// the list changes.
    TfraInicio(const TBasesRecientes& ARecientes, TAccionesInicio AAcciones,
               QWidget* parent = nullptr);

    /// Shows the recent list again (its order; its current entry).
    void MostrarRecientes();

    void btnNuevaBaseClick();
    void btnAbrirClick();
    /// Opens the recent entry of a tile.
    void grdBasesDBWEVDblClick(int fila);

private:
    TTileView* grdBasesDBWEV;
    const TBasesRecientes& FRecientes;
    TAccionesInicio FAcciones;
};

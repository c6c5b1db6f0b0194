#pragma once
// The page "Inicio" of the backstage view: "Nueva Base", "Abrr Base" and the recent databases.
#include <QWidget>

class QLabel;
class TfrmMain;
class TRibbonButton;
class TTileView;

class TfraInicio : public QWidget {
    Q_OBJECT
public:
    explicit TfraInicio(TfrmMain& AMain, QWidget* parent = nullptr);

    /// Shows the recent list of the data module again (its order; its current entry).
    void MostrarRecientes();

    void btnNuevaBaseClick();
    void btnAbrirClick();
    /// Opens the recent entry of a tile.
    void grdBasesDBWEVDblClick(int fila);

    TRibbonButton* btnNuevaBase;
    TRibbonButton* btnAbrir;
    QLabel* lblTitulo;
    TTileView* grdBasesDBWEV;

private:
    TfrmMain& FMain;
};

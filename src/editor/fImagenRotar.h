#pragma once
// The manual-rotation tool window of the insert-picture dialog: the snapshot turned clockwise by
// any whole number of degrees; each turn replaces the previous one.
#include <QDialog>

class QPushButton;
class QSpinBox;
class TfrmInsertarImagen;

class TfrmImagenRotar : public QDialog {
    Q_OBJECT
public:
    /// Not modal; freed when closed.
    explicit TfrmImagenRotar(TfrmInsertarImagen* AOwner);

    void btnRotarClick();
    QSpinBox* sedRotacion() const { return FsedRotacion; }
    QPushButton* btnRotar() const { return FbtnRotar; }

private:
    TfrmInsertarImagen* FDialogo;
    QSpinBox* FsedRotacion = nullptr;
    QPushButton* FbtnRotar = nullptr;
};

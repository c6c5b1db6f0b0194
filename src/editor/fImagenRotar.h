#pragma once
// The manual-rotation tool window of the insert-picture dialog: the snapshot turned clockwise by
// any whole number of degrees; each turn replaces the previous one.
#include <QDialog>

class QPushButton;
class QSpinBox;
class IVisorImagen;

class TfrmImagenRotar : public QDialog {
    Q_OBJECT
public:
    /// Not modal, owned by `AOwner` (the dialog whose picture `AVisor` shows); freed when closed.
    TfrmImagenRotar(QWidget* AOwner, IVisorImagen& AVisor);

    void btnRotarClick();

private:
    IVisorImagen* FVisor;
    QSpinBox* FsedRotacion = nullptr;
    QPushButton* FbtnRotar = nullptr;
};

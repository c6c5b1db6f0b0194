#pragma once
// The manual-rotation tool window of the insert-picture dialog: the snapshot turned clockwise by
// any whole number of degrees; each turn replaces the previous one.
#include <QDialog>

class QPushButton;
class QSpinBox;
class IVisorImagen;
struct TEntorno;

class TfrmImagenRotar : public QDialog {
    Q_OBJECT
public:
    /// Not modal, owned by `AOwner` (the dialog whose picture `AVisor` shows); freed when closed.
    /// Its error boxes are those of `AEntorno`, which outlives it.
    TfrmImagenRotar(const TEntorno& AEntorno, QWidget* AOwner, IVisorImagen& AVisor);

    void btnRotarClick();

private:
    const TEntorno& FEntorno;
    IVisorImagen* FVisor;
    QSpinBox* FsedRotacion = nullptr;
    QPushButton* FbtnRotar = nullptr;
};

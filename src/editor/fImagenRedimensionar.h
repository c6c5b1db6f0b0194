#pragma once
// The resize tool window of the insert-picture dialog: the snapshot stretched by a percentage or
// to a width and height, optionally in another pixel format. Each change starts again from the
// snapshot, so successive changes replace each other.
//
// The information line gives the size of the picture's encoding. Encoding a large picture takes
// seconds, so a step does not wait for it: the line shows at once a size guessed from the last
// one found ("≈"), and the exact size replaces it when a worker thread has encoded the picture,
// which starts once the steps pause (a newer step stops the encoding of an older one).
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class IVisorImagen;
struct TEntorno;
class TMedidorTamano;

class TfrmImagenRedimensionar : public QDialog {
    Q_OBJECT
public:
    /// Not modal, above its dialog `AOwner` (whose picture `AVisor` shows); freed when closed
    /// (the close box or Esc), which updates the dialog's information. Its sounds and error boxes
    /// are those of `AEntorno`, which outlives it.
    TfrmImagenRedimensionar(const TEntorno& AEntorno, QWidget* AOwner, IVisorImagen& AVisor);
    ~TfrmImagenRedimensionar() override;

    qint64 Ancho() const { return FAncho; }
    qint64 Alto() const { return FAlto; }
    /// Stores the value, shows it in its box and rewrites the information line.
    void SetAncho(qint64 AAncho);
    void SetAlto(qint64 AAlto);
    /// Both at once, with one information line.
    void MostrarTamano(qint64 AAncho, qint64 AAlto);
    /// The shown picture encoded in its own format, in kilobytes (encoded here when its size is
    /// not known yet).
    double Tamano() const;
    /// True while the information line shows a guessed size, the exact one being found.
    bool TamanoPendiente() const;
    /// The snapshot stretched to the size (in the format of the list) becomes the shown picture.
    void CambiarTamano(qint64 AAncho, qint64 AAlto);

    void btnPorcentajeClick(int APorcentaje);
    void btnDeshacerClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sedAnchoPropertiesChange();
    void EscribirInfo();
    /// Runs a command; its failure is logged and shown in an error box.
    void Proteger(const std::function<void()>& AComando);

    qint64 FAlto = 0;
    qint64 FAncho = 0;
    const TEntorno& FEntorno;
    IVisorImagen* FVisor;
    QTimer* FEspera = nullptr; ///< the pause after a step before the size is found
    std::unique_ptr<TMedidorTamano> FMedidor;
    qint64 FSinTamano = 0; ///< the picture whose encoding failed
    QLabel* FlblInfo = nullptr;
    QToolButton* FbtnDeshacer = nullptr;
    QSpinBox* FsedTamano = nullptr;
    QSpinBox* FsedAncho = nullptr;
    QSpinBox* FsedAlto = nullptr;
    QComboBox* FcmbFormato = nullptr;
    QToolButton* FbtnIguales = nullptr;
    QPushButton* FbtnCambiar = nullptr;
};

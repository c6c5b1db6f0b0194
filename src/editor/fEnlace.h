#pragma once
// The link dialog of the HTML editor: a scheme chosen from a list, the rest typed, and a live
// preview of the composed address, which becomes the link.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEnlace : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnlace(QWidget* AOwner = nullptr);

    /// The composed address shown in the preview.
    QString URL() const;
    /// Puts the text into the address box, which recomposes the preview.
    void SetURL(const QString& AURL);

    QComboBox* cmbTipo() const { return FcmbTipo; }
    QLineEdit* txtURL() const { return FtxtURL; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hleURLPropertiesChange();

    QComboBox* FcmbTipo = nullptr;
    QLineEdit* FtxtURL = nullptr;
    QLabel* FlblURL = nullptr;
    QPushButton* FbtnAceptar = nullptr;
    QPushButton* FbtnCancelar = nullptr;
};

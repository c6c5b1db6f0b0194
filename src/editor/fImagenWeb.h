#pragma once
// The web-picture dialog: the address of a picture on the web and a preview of it. The preview
// is downloaded on a worker thread (the dialog keeps painting and answering meanwhile); "Aceptar"
// is enabled only after an address answered with a JPEG or PNG picture.
#include "platform/uDescargaWeb.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
struct TEntorno;

class TfrmImagenWeb : public QDialog {
    Q_OBJECT
public:
    /// Its sounds are those of `AEntorno`, which outlives it.
    explicit TfrmImagenWeb(const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TfrmImagenWeb() override;

    /// The text of the address box.
    QString URL() const;
    /// Puts the text into the box and previews it (as "Ver").
    void SetURL(const QString& AURL);

    /// "Pegar": the clipboard's text into the box, then "Ver".
    void Pegar();
    /// "Ver": starts the preview of the box's address.
    void MostrarImagen();
    /// True while a preview is being downloaded.
    bool Cargando() const;
    /// The status code of the last error answer as text; empty when none.
    QString Error() const { return FError; }
    /// The picture of the last good preview (null when none).
    const QImage& Vista() const { return FVista; }
    /// Emitted when a preview has ended, well or not.
    Q_SIGNAL void VistaTerminada();

    /// What a preview may download (tests make it smaller).
    TLimitesWeb Limites;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void webBeforeNavigate2();
    void Terminada(const TRespuestaWeb& ARespuesta);
    void MostrarVista();

    const TEntorno& FEntorno;
    QString FError;
    QImage FVista;
    QImage FVistaAjustada; ///< FVista fitted into the preview
    TDescargadorWeb* FDescarga = nullptr;
    QLineEdit* FbedURL = nullptr;
    QToolButton* FbtnPegar = nullptr;
    QToolButton* FbtnVer = nullptr;
    QScrollArea* FareaWeb = nullptr;
    QLabel* Fweb = nullptr;
    QLabel* FlblMsg = nullptr;
    QPushButton* FbtnAceptar = nullptr;
    QPushButton* FbtnCancelar = nullptr;
};

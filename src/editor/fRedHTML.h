#pragma once
// The rich-text control of the HTML editor frame: a QTextEdit whose paste and drop check outside
// HTML before it reaches the document and take pictures into the frame's picture store.
//
// - A picture (image data) goes into the store and the document like an inserted file: the bytes
//   as the other program gave them when they are PNG or JPEG, else written as PNG.
// - HTML that passes the editor's limits goes in as its plain text, with the reason told; what
//   passes is inserted without its hidden elements, its data: pictures taken into the store.
// - Plain text beyond the size limit is refused with the reason.
//
// A link covers the text it was made on: at a link's edge (after its last character, before its
// first) what is typed, pasted or started with Enter is plain text, however the caret got there.
#include <QTextEdit>

#include <functional>

class QMimeData;
class TAlmacenImagenes;

class TRedHTML : public QTextEdit {
    Q_OBJECT
public:
    explicit TRedHTML(TAlmacenImagenes* AAlmacen, QWidget* parent = nullptr);

    /// Where the control tells what it refused: a message for the status bar, and a number of
    /// pictures that could not be loaded.
    void SetAvisos(std::function<void(const QString&)> AAviso,
                   std::function<void(int)> ARechazadas);

    /// At a link's edge, the format for what is typed next loses the link.
    void SalirDelEnlace();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool InsertarDatos(const QMimeData* ADatos);
    bool PegarImagen(const QMimeData* ADatos);
    void Avisar(const QString& AMensaje);
    void Rechazadas(int ACantidad);

    TAlmacenImagenes* FAlmacen;
    std::function<void(const QString&)> FAviso;
    std::function<void(int)> FRechazadas;
};

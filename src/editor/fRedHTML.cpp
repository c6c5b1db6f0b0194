/*
 * Implements TRedHTML's checks. insertFromMimeData is the one path for paste and drop: it first
 * leaves a link's format, then passes the data to InsertarDatos. InsertarDatos tries a picture,
 * then HTML, then oversized plain text, and anything else falls back to QTextEdit's own insertion.
 * Refusals are reported through the two callbacks given to SetAvisos, and are silent when those
 * are empty. Without a picture store, every insertion takes QTextEdit's path.
 */
#include "editor/fRedHTML.h"

#include "editor/uDocumentoHTML.h"
#include "editor/uEnlace.h"
#include "editor/uLimitesHTML.h"
#include "editor/uLimpiezaHTML.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTextDocumentFragment>

TRedHTML::TRedHTML(TAlmacenImagenes* AAlmacen, QWidget* parent)
    : QTextEdit(parent), FAlmacen(AAlmacen) {
    // Every move of the caret (keys, clicks, undo) reads the format again from the text before
    // it, which at a link's end is the link's.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRedHTML::SalirDelEnlace);
}

void TRedHTML::SalirDelEnlace() {
    QTextCharFormat f;
    // The current format is replaced only when FormatoFueraDeEnlace reports one; elsewhere the
    // caret keeps the format Qt read.
    if (FormatoFueraDeEnlace(textCursor(), f))
        setCurrentCharFormat(f);
}

// This runs before the base class handles the key, so the typed character or the new paragraph
// from Enter takes the format without the link.
void TRedHTML::keyPressEvent(QKeyEvent* event) {
    // Also when the caret did not move (a click where it already was).
    SalirDelEnlace();
    QTextEdit::keyPressEvent(event);
}

void TRedHTML::inputMethodEvent(QInputMethodEvent* event) {
    // Text composed by an input method is committed here rather than through keyPressEvent, so it
    // needs the same step.
    SalirDelEnlace();
    QTextEdit::inputMethodEvent(event);
}

void TRedHTML::SetAvisos(std::function<void(const QString&)> AAviso,
                         std::function<void(int)> ARechazadas) {
    FAviso = std::move(AAviso);
    FRechazadas = std::move(ARechazadas);
}

void TRedHTML::Avisar(const QString& AMensaje) {
    if (FAviso)
        FAviso(AMensaje);
}

void TRedHTML::Rechazadas(int ACantidad) {
    // A count of zero is dropped, so callers can pass the result of ResolverImagenes without
    // checking it.
    if (FRechazadas && ACantidad > 0)
        FRechazadas(ACantidad);
}

bool TRedHTML::canInsertFromMimeData(const QMimeData* source) const {
    // Image data counts as insertable, so a picture that carries no text can still be pasted or
    // dropped.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TRedHTML::insertFromMimeData(const QMimeData* source) {
    SalirDelEnlace();
    // InsertarDatos returns false only for data it leaves alone, such as plain text within the
    // limit; QTextEdit then inserts that data unchanged.
    if (FAlmacen && InsertarDatos(source))
        return;
    QTextEdit::insertFromMimeData(source);
}

bool TRedHTML::InsertarDatos(const QMimeData* ADatos) {
    if (ADatos->hasImage()) {
        // This returns true even when the picture is refused, so a refused picture is never
        // inserted some other way; PegarImagen reports it through Rechazadas.
        PegarImagen(ADatos);
        return true;
    }
    if (ADatos->hasHtml() && acceptRichText()) {
        const QString html = ADatos->html();
        const TRevisionHTML revision = RevisarHTML(html);
        if (!revision.Aceptable()) {
            // Too much markup for the text engine: its text alone goes in, if that is not too
            // much as well.
            const QString texto = ADatos->text();
            // Text at or under TLimitesHTML().caracteres goes in without formatting; text even one
            // character over it is dropped entirely.
            const bool conTexto = texto.size() <= TLimitesHTML().caracteres;
            Avisar(MotivoRechazoHTML(revision, QStringLiteral("El texto pegado")) +
                   (conTexto ? QStringLiteral(" Se pegó solo su texto.")
                             : QStringLiteral(" No se pegó.")));
            if (conTexto)
                textCursor().insertText(texto);
            return true;
        }
        const QTextDocumentFragment fragmento = [&] {
            // The guard lives only while fromHtml parses, and is destroyed before the fragment is
            // inserted.
            const TDocumentoHTML::TSinImagenes sinImagenes(*document());
            return QTextDocumentFragment::fromHtml(QuitarOcultos(html), document());
        }();
        QTextCursor c = textCursor();
        c.insertFragment(fragmento);
        // c is a copy of the control's cursor, so this moves the visible caret to after the
        // inserted fragment.
        setTextCursor(c);
        ensureCursorVisible();
        // Pictures in the document are resolved against the store after insertion; the number that
        // could not be loaded goes to Rechazadas.
        Rechazadas(ResolverImagenes(*document(), *FAlmacen, QString(), true));
        return true;
    }
    // Plain text over the limit gets a hand-built revision with the Caracteres failure, so its
    // message reads like the one for HTML.
    if (ADatos->hasText() && ADatos->text().size() > TLimitesHTML().caracteres) {
        TRevisionHTML revision;
        revision.falla = TRevisionHTML::TFalla::Caracteres;
        revision.caracteres = ADatos->text().size();
        Avisar(MotivoRechazoHTML(revision, QStringLiteral("El texto pegado")) +
               QStringLiteral(" No se pegó."));
        return true;
    }
    return false;
}

bool TRedHTML::PegarImagen(const QMimeData* ADatos) {
    // The bytes as the other program gave them when it gave a format we save; else the
    // picture is written as PNG.
    QByteArray bytes;
    QString nombre;
    // PNG is tried before JPEG. The first offered format whose bytes FormatoImagen detects as png
    // or jpg and that ImagenAceptable accepts wins. The name's extension follows the detected
    // format, not the MIME type.
    for (const char* tipo : {"image/png", "image/jpeg"}) {
        const QString mime = QString::fromLatin1(tipo);
        if (!ADatos->hasFormat(mime))
            continue;
        const QByteArray datos = ADatos->data(mime);
        const QString formato = FormatoImagen(datos);
        if ((formato == "png" || formato == "jpg") && ImagenAceptable(datos)) {
            bytes = datos;
            nombre = QStringLiteral("imagen.") + formato;
            break;
        }
    }
    if (bytes.isEmpty()) {
        const QImage imagen = qvariant_cast<QImage>(ADatos->imageData());
        if (ImagenAceptable(imagen)) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // A failed PNG write leaves no bytes, so the picture counts as refused below.
            if (!imagen.save(&buffer, "PNG"))
                bytes.clear();
            nombre = QStringLiteral("imagen.png");
        }
    }
    if (bytes.isEmpty()) {
        Rechazadas(1);
        return false;
    }
    QTextImageFormat img;
    // The document refers to the picture by the name Agregar returns.
    img.setName(FAlmacen->Agregar(nombre, bytes));
    textCursor().insertImage(img);
    return true;
}

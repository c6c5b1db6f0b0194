#include "editor/uEnlace.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

QColor ColorEnlace() {
    return QColor(0x05, 0x63, 0xC1);
}

} // namespace

QString ComponerURL(const QString& esquema, const QString& direccion) {
    if (direccion.contains(esquema))
        return direccion;
    return esquema + direccion;
}

void CrearEnlace(QTextCursor& cursor, const QString& url) {
    QTextCharFormat enlace;
    enlace.setAnchor(true);
    enlace.setAnchorHref(url);
    enlace.setForeground(ColorEnlace());
    enlace.setFontUnderline(true);
    enlace.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cursor.beginEditBlock();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(enlace);
    } else {
        QTextCharFormat f = cursor.charFormat();
        f.merge(enlace);
        cursor.insertText(url, f);
    }
    // What is typed next continues in plain text.
    QTextCharFormat despues = cursor.charFormat();
    despues.setAnchor(false);
    despues.setAnchorHref(QString());
    despues.clearProperty(QTextFormat::AnchorHref);
    despues.clearProperty(QTextFormat::IsAnchor);
    despues.clearForeground();
    despues.setFontUnderline(false);
    const int fin = std::max(cursor.position(), cursor.anchor());
    cursor.clearSelection();
    cursor.setPosition(fin);
    cursor.setCharFormat(despues);
    cursor.endEditBlock();
}

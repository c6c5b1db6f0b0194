#pragma once
// Helpers of the editor tests: pictures drawn on the fly, files, and a fingerprint of a document
// that names everything a saved and reloaded body must keep.
#include "editor/uDocumentoHTML.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace ayuda {

/// A small picture of one colour, encoded as PNG or JPEG.
inline QByteArray Imagen(const QColor& color, int w = 6, int h = 4, const char* formato = "PNG") {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

inline void Escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// One line per run of characters of equal format, per paragraph, per table and for the page:
/// what the user would see changed if a save and a reload lost something. Pictures are named by
/// the picture they show (its pixels), not by their key.
inline QString Huella(const QTextDocument& doc, const TAlmacenImagenes& almacen) {
    QStringList lineas;
    const QColor pagina = ColorPagina(doc);
    lineas << "pagina " + (pagina.isValid() ? pagina.name() : QString("-"));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The alignment of an empty paragraph shows nothing (the one the text engine puts
        // before a leading table takes the table's on a reload).
        QString p = b.length() <= 1 ? QString("parrafo vacio")
                                    : QString("parrafo alin=%1")
                                          .arg(int(b.blockFormat().alignment() &
                                                   (Qt::AlignLeft | Qt::AlignRight |
                                                    Qt::AlignHCenter | Qt::AlignJustify)));
        if (b.textList())
            p += QString(" lista=%1").arg(int(b.textList()->format().style()));
        if (QTextTable* t = QTextCursor(b).currentTable()) {
            const QTextTableCell c = t->cellAt(b.position());
            p += QString(" tabla=%1x%2 celda=%3,%4")
                     .arg(t->rows())
                     .arg(t->columns())
                     .arg(c.row())
                     .arg(c.column());
        }
        lineas << p;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat()) {
                const QString n = cf.toImageFormat().name();
                const QImage img = almacen.Imagen(n);
                lineas << QString("  imagen %1x%2 %3")
                              .arg(img.width())
                              .arg(img.height())
                              .arg(img.isNull() ? QString("sin-resolver:") + n
                                                : QColor(img.pixel(0, 0)).name());
                continue;
            }
            lineas << QString("  [%1] b=%2 i=%3 u=%4 fam=%5 pt=%6 fg=%7 bg=%8 href=%9")
                          .arg(f.text())
                          .arg(cf.fontWeight() > QFont::Medium)
                          .arg(cf.fontItalic())
                          .arg(cf.fontUnderline())
                          .arg(cf.fontFamilies().toStringList().isEmpty()
                                   ? doc.defaultFont().family()
                                   : cf.fontFamilies().toStringList().join(','))
                          .arg(cf.fontPointSize() > 0 ? cf.fontPointSize()
                                                      : doc.defaultFont().pointSizeF())
                          .arg(cf.hasProperty(QTextFormat::ForegroundBrush)
                                   ? cf.foreground().color().name()
                                   : "-")
                          .arg(cf.hasProperty(QTextFormat::BackgroundBrush)
                                   ? cf.background().color().name()
                                   : "-")
                          .arg(cf.anchorHref());
        }
    }
    // Runs of equal format may be split differently after a reload: join equal neighbours.
    QStringList unidas;
    for (const QString& l : lineas) {
        if (!unidas.isEmpty() && l.startsWith("  [") && unidas.last().startsWith("  [")) {
            const QString resto = l.mid(l.indexOf("] "));
            const QString restoPrevio = unidas.last().mid(unidas.last().lastIndexOf("] "));
            if (resto == restoPrevio) {
                const QString t1 = unidas.last().mid(3, unidas.last().lastIndexOf("] ") - 3);
                const QString t2 = l.mid(3, l.indexOf("] ") - 3);
                unidas.last() = "  [" + t1 + t2 + resto;
                continue;
            }
        }
        unidas << l;
    }
    return unidas.join('\n');
}

} // namespace ayuda

#include "editor/fRedHTML.h"

#include <QMimeData>

TRedHTML::TRedHTML(QWidget* parent) : QTextEdit(parent) {}

bool TRedHTML::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TRedHTML::insertFromMimeData(const QMimeData* source) {
    if (FInsertar && FInsertar(source))
        return;
    QTextEdit::insertFromMimeData(source);
}

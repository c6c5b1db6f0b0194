#pragma once
// Links of the HTML editor, without widgets: the address the link dialog composes from a scheme
// and the typed text, and the link made over a selection.
#include <QString>

class QTextCursor;

/// The typed address as it stands when the scheme occurs anywhere in it (an empty scheme always
/// does), else the scheme followed by the address.
QString ComponerURL(const QString& esquema, const QString& direccion);

/// Makes the cursor's selection a link to `url`, shown blue and underlined; with no selection the
/// address itself is inserted as the link's text. Text typed after the link is not part of it.
void CrearEnlace(QTextCursor& cursor, const QString& url);

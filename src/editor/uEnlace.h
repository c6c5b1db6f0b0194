#pragma once
// Links of the HTML editor, without widgets: the address the link dialog composes from a scheme
// and the typed text, the link made over a selection, and the format of what is typed at a
// link's edge.
#include <QString>

class QTextCharFormat;
class QTextCursor;

/// True when the address starts with a scheme: a letter, then letters, digits, "+", "-" or ".",
/// then ":" ("https://x.mx", "mailto:ana@x.mx", "HTTP://X", "tel:5551234"). A host and port are
/// not a scheme: when a port number alone follows the colon (1 to 5 digits, at most 65535), up to
/// the end or to "/", "?" or "#" ("localhost:8080", "x.mx:80/tienda"), the text before it is a
/// host. So a scheme followed by such a short number alone ("tel:911") counts as a host too.
bool TieneEsquema(const QString& direccion);

/// The typed address as it stands when it already starts with a scheme, or when no scheme is
/// chosen; else the chosen scheme followed by the address.
QString ComponerURL(const QString& esquema, const QString& direccion);

/// Makes the cursor's selection a link to `url`, shown blue and underlined; with no selection the
/// address itself is inserted as the link's text. Text typed after the link is not part of it.
void CrearEnlace(QTextCursor& cursor, const QString& url);

/// The format without the link: no anchor, no address, and not drawn as a link (the default
/// colour, no underline).
QTextCharFormat SinEnlace(const QTextCharFormat& formato);

/// A link covers exactly the text it was made on: what is typed at a caret just after a link's
/// last character, or just before its first, is plain text; only inside a link (the characters
/// on both sides belong to the same link) does typing extend it. When the caret (without a
/// selection) would type linked text at such an edge, puts the format to type with into
/// `formato` and returns true; false when the caret's format is right as it is.
bool FormatoFueraDeEnlace(const QTextCursor& caret, QTextCharFormat& formato);

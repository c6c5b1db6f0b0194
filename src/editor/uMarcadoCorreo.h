#pragma once
// The markup the editor writes, made valid for mail clients, without widgets. Qt's exporter
// writes a list item's character and paragraph styles as two style attributes, quotes generic
// font families as if they were font names ('sans-serif') and leaves the unit off cell padding;
// links carry their look only on an inner span, which some mail clients ignore.
#include <QColor>
#include <QString>
#include <QTextCharFormat>

/// The look of a link the editor writes (also on links that have none of their own).
QColor ColorEnlace();

/// A link's character format as the editor creates it: anchor, address, link colour, underline.
QTextCharFormat FormatoEnlace(const QString& href);

/// Rewrites exported markup: one style attribute per element, generic font families unquoted,
/// "px" on unitless lengths in style attributes, and every link's colour and decoration also on
/// its own element (a link without underline says "text-decoration: none", so that it does not
/// come back underlined).
QString MarcadoParaCorreo(const QString& html);

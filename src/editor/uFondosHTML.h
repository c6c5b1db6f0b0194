#pragma once
// Background pictures and colours of tables and cells, without widgets. The text engine keeps a
// table's or cell's background picture as an address in its format; the editor reads those
// pictures into its store like any other, names them by store key, and writes them into the
// "_files" folder on save. Its exporter drops the background colour of a table or cell that has a
// picture as well; ColoresDeFondo puts it back into the markup.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;
class QTextTable;

/// The tables of the document in the order of their markup (outer before inner).
QList<QTextTable*> TablasEnOrden(const QTextDocument& documento);

/// The background picture addresses of the tables and cells, in document order, each once.
QStringList NombresFondos(const QTextDocument& documento);

/// Renames background pictures (`de` -> `a`); a name mapped to an empty text loses its picture.
void RenombrarFondos(QTextDocument& documento, const QHash<QString, QString>& nombres);

/// Gives table i of the document the picture address `fondos[i]` (after QuitarFondosDeTablas).
void PonerFondosDeTablas(QTextDocument& documento, const QStringList& fondos);

/// Adds bgcolor to the table and cell elements of markup exported from the document whose
/// background picture made the exporter leave their colour out.
QString ColoresDeFondo(const QTextDocument& documento, const QString& html);

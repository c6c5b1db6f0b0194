#pragma once
// Colours and small drawings the banded grid's parts share (rows, headers, group-by box).
#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

namespace gridpintura {

inline const QColor kLinea(226, 226, 226);           // grid lines between cells
inline const QColor kLineaEncabezado(200, 200, 200); // lines between headers
inline const QColor kFondoEncabezado(248, 248, 248);
inline const QColor kFondoIndicador(240, 240, 240);
inline const QColor kFondoGrupo(243, 243, 243);
inline const QColor kSeleccion(0, 120, 215);           // selected rows while the grid has the focus
inline const QColor kSeleccionInactiva(204, 228, 247); // ... and without it
inline const QColor kResalte(255, 214, 90);            // matched text of the find panel
inline const QColor kEstrella(255, 183, 0);
inline const QColor kEstrellaBorde(214, 140, 0);
inline const QColor kEstrellaVacia(150, 150, 150);           // outline of an empty star
inline const QColor kEstrellaVaciaClara(255, 255, 255, 200); // ... on a dark background
constexpr int kMargenTexto = 4;

/// The text with tabs and line breaks turned into spaces, to be drawn on one line.
QString UnaLinea(QString s);
/// A five-pointed star of the rating column. A full star is gold; an empty one is only an
/// outline over the cell's background `fondo` (so a selected row's unrated cell never reads as
/// rated), light on a dark background and grey on a light one.
void PintarEstrella(QPainter& p, const QPointF& centro, qreal radio, bool llena,
                    const QColor& fondo);
/// A check box centred in a cell.
void PintarCasilla(QPainter& p, const QRect& celda, bool marcada);
/// The sort arrow at the right end of a header.
void PintarFlechaOrden(QPainter& p, const QRect& r, bool descendente);

} // namespace gridpintura

#pragma once
// The colours of the program's widgets (ribbon, backstage view, tiles, status bar), kept in one
// place so every widget shares the same look.
#include <QColor>

namespace estilo {

/// The program's own colour: the application button and the backstage column.
inline QColor Marca() {
    return QColor(0x1D, 0x5F, 0xB0);
}
/// The brand colour under the mouse.
inline QColor MarcaClaro() {
    return QColor(0x2D, 0x72, 0xC6);
}
/// The brand colour of the chosen backstage page.
inline QColor MarcaOscuro() {
    return QColor(0x15, 0x4A, 0x8C);
}

/// The tab row above the ribbon body.
inline QColor FondoPestanas() {
    return QColor(0xF3, 0xF3, 0xF3);
}
/// The ribbon body and the pages.
inline QColor Fondo() {
    return QColor(0xFF, 0xFF, 0xFF);
}
/// Borders and group separators.
inline QColor Borde() {
    return QColor(0xDA, 0xDA, 0xDA);
}
/// Group captions and description lines.
inline QColor TextoTenue() {
    return QColor(0x6B, 0x6B, 0x6B);
}
/// Normal text.
inline QColor Texto() {
    return QColor(0x26, 0x26, 0x26);
}
/// Text of a disabled item.
inline QColor TextoInactivo() {
    return QColor(0xA6, 0xA6, 0xA6);
}

/// Item under the mouse: fill and border.
inline QColor Resalte() {
    return QColor(0xE3, 0xEE, 0xFA);
}
inline QColor ResalteBorde() {
    return QColor(0xC3, 0xDA, 0xF3);
}
/// Item pressed down (toggle on) or being pressed: fill and border.
inline QColor Activo() {
    return QColor(0xCB, 0xE0, 0xF7);
}
inline QColor ActivoBorde() {
    return QColor(0x8A, 0xB6, 0xE6);
}
inline QColor Presionado() {
    return QColor(0xB4, 0xD2, 0xF2);
}

/// The green of the progress bar.
inline QColor Progreso() {
    return QColor(40, 211, 0);
}

} // namespace estilo

/*
 * Opens its own X connection in the constructor, records in FError whether it or the XTest
 * extension is missing, and closes it in the destructor. Pointer and key methods send XTest fake
 * events and only flush them; Enfocar and Sincronizar wait for the server with XSync. Captura
 * reads a rectangle of the root window back as raw bytes. Every method but the constructor uses
 * the display unchecked, so Valida() must be true first.
 */
#include "EntradaX.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace {
Display* D(void* p) {
    return static_cast<Display*>(p);
}
} // namespace

TEntradaX::TEntradaX() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        FError = "no se pudo abrir la pantalla X ($DISPLAY)";
        return;
    }
    FPantalla = d;
    int evento = 0, error = 0, mayor = 0, menor = 0;
    // The four numbers it fills are not used; only whether XTest is present is kept.
    FXTest = XTestQueryExtension(d, &evento, &error, &mayor, &menor);
    if (!FXTest)
        FError = "la pantalla X no tiene la extensión XTest";
}

TEntradaX::~TEntradaX() {
    if (FPantalla)
        XCloseDisplay(D(FPantalla));
}

void TEntradaX::Mover(const QPoint& global) {
    // Screen -1 makes XTest use the screen the pointer is on now.
    XTestFakeMotionEvent(D(FPantalla), -1, global.x(), global.y(), CurrentTime);
    XFlush(D(FPantalla));
}

void TEntradaX::Boton(int boton, bool abajo) {
    XTestFakeButtonEvent(D(FPantalla), unsigned(boton), abajo ? True : False, CurrentTime);
    XFlush(D(FPantalla));
}

void TEntradaX::Clic(const QPoint& global) {
    Mover(global);
    Boton(1, true);
    Boton(1, false);
}

void TEntradaX::Tecla(const char* nombre, bool abajo) {
    const KeySym simbolo = XStringToKeysym(nombre);
    const KeyCode codigo = XKeysymToKeycode(D(FPantalla), simbolo);
    // A name XStringToKeysym does not know, or a keysym no key makes, gives keycode 0, and the key
    // is skipped silently.
    if (codigo == 0)
        return;
    XTestFakeKeyEvent(D(FPantalla), codigo, abajo ? True : False, CurrentTime);
    XFlush(D(FPantalla));
}

void TEntradaX::Pulsar(const char* nombre) {
    Tecla(nombre, true);
    Tecla(nombre, false);
}

void TEntradaX::Enfocar(unsigned long ventana) {
    XSetInputFocus(D(FPantalla), Window(ventana), RevertToParent, CurrentTime);
    // XSync rather than XFlush, so the focus change is done before later fake events reach the
    // server.
    XSync(D(FPantalla), False);
}

void TEntradaX::Sincronizar() {
    XSync(D(FPantalla), False);
}

std::vector<char> TEntradaX::Captura(const QRect& global) {
    Display* d = D(FPantalla);
    const int pantalla = DefaultScreen(d);
    const int ancho = DisplayWidth(d, pantalla), alto = DisplayHeight(d, pantalla);
    // Clipped to the default screen: (1200,700,200,200) on a 1280x800 screen reads
    // (1200,700,80,100).
    const QRect r = global.intersected(QRect(0, 0, ancho, alto));
    std::vector<char> pixeles;
    if (r.isEmpty())
        return pixeles;
    XImage* img = XGetImage(d, RootWindow(d, pantalla), r.x(), r.y(), unsigned(r.width()),
                            unsigned(r.height()), AllPlanes, ZPixmap);
    if (!img)
        return pixeles;
    // The size includes each row's padding (bytes_per_line), so only captures of the same
    // rectangle compare equal.
    pixeles.resize(size_t(img->bytes_per_line) * size_t(img->height));
    std::memcpy(pixeles.data(), img->data, pixeles.size());
    XDestroyImage(img);
    return pixeles;
}

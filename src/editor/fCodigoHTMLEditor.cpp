/*
 * Ties the source pane to the second part of its splitter. Abrir and Cerrar set the splitter sizes
 * and FVisible, and Medir re-reads them after the user drags. Escribir and SinEditar share
 * FEscrito to tell written text from the user's edits.
 */
#include "editor/fCodigoHTMLEditor.h"

#include <QPlainTextEdit>
#include <QSplitter>

#include <algorithm>

QString TPanelCodigo::Texto() const {
    return FCodigo->toPlainText();
}

void TPanelCodigo::Escribir(const QString& AHTML) {
    const bool conectado = FConectado;
    // Cleared while the text is set, so this change is not applied back to the document; the
    // earlier value returns afterwards.
    FConectado = false;
    FEscrito = AHTML;
    FCodigo->setPlainText(FEscrito);
    FConectado = conectado;
}

bool TPanelCodigo::SinEditar() const {
    return FCodigo->toPlainText() == FEscrito;
}

bool TPanelCodigo::Abierto() const {
    const QList<int> tamanos = FDivision->sizes();
    return tamanos.size() == 2 && tamanos.at(1) > 1;
}

void TPanelCodigo::Abrir() {
    // Example: a splitter 300 wide with FAncho 185 gets sizes 115 and 185; below 285 the total is
    // raised to FAncho + 100.
    const int total = std::max(FDivision->width(), FAncho + 100);
    FDivision->setSizes({total - FAncho, FAncho});
    FVisible = true;
}

void TPanelCodigo::Cerrar() {
    const QList<int> tamanos = FDivision->sizes();
    if (FVisible && tamanos.size() == 2 && tamanos.at(1) > 1)
        FAncho = tamanos.at(1);
    FDivision->setSizes({std::max(FDivision->width(), 1), 0});
    FVisible = false;
}

bool TPanelCodigo::Medir() {
    const bool abierto = Abierto();
    const bool recien = abierto && !FVisible;
    FVisible = abierto;
    return recien;
}

#pragma once
// The desktop as the environment gives it: each call goes to the environment's function when it
// has one and does the real thing (Qt's dialogs, the desktop's programs, the system beep)
// otherwise.
#include "common/uEntorno.h"

#include <QColor>
#include <QString>

class QDialog;
class QUrl;
class QWidget;

namespace escritorio {

int EjecutarModal(const TEntorno& AEntorno, QDialog& ADialogo);
/// The chosen file, or an empty text when cancelled.
QString ElegirArchivo(const TEntorno& AEntorno, QWidget* APadre, const TDialogoArchivo& ADialogo);
/// The chosen colour, or an invalid colour when cancelled.
QColor ElegirColor(const TEntorno& AEntorno, QWidget* APadre, const QColor& AInicial,
                   const QString& ATitulo);
bool AbrirUrl(const TEntorno& AEntorno, const QUrl& ADireccion);
bool AbrirArchivo(const TEntorno& AEntorno, const QString& AArchivo);
void Sonar(const TEntorno& AEntorno, TSonido ASonido);
void Terminar(const TEntorno& AEntorno);

/// The real file dialog for `ADialogo` (what ElegirArchivo shows without a function of its own).
QString ElegirArchivoConDialogo(QWidget* APadre, const TDialogoArchivo& ADialogo);

} // namespace escritorio

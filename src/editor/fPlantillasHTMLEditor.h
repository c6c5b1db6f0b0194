#pragma once
// The template files of the HTML editor frame: the dialogs "Abrir plantilla" and "Guardar
// plantilla", and the file a template is saved to.
#include <QString>

class QWidget;
struct TEntorno;

/// The template file to open, chosen in the file dialog opened in the folder (through the
/// environment's file chooser when it has one); empty when cancelled.
QString ElegirPlantillaParaAbrir(const TEntorno& AEntorno, QWidget* APadre,
                                 const QString& ACarpeta);
/// The file to save the template to, chosen the same way; empty when cancelled.
QString ElegirPlantillaParaGuardar(const TEntorno& AEntorno, QWidget* APadre,
                                   const QString& ACarpeta);

/// The file "Guardar plantilla" writes for the chosen one: the chosen file, or the existing file
/// of the same template name with the other extension (".html" for ".htm" and the reverse) once
/// the user agreed to replace it (asked in a box of the environment); empty when the user said
/// no.
QString ArchivoDePlantilla(const TEntorno& AEntorno, const QString& AArchivo);

#include "editor/fPlantillasHTMLEditor.h"

#include "common/uMyMessage.h"
#include "common/uUtilerias.h"
#include "library/uListaHTML.h"
#include "widgets/uEscritorio.h"

#include <QDir>
#include <QFileInfo>

QString ElegirPlantillaParaAbrir(const TEntorno& AEntorno, QWidget* APadre,
                                 const QString& ACarpeta) {
    TDialogoArchivo d;
    d.objeto = QStringLiteral("fodAbrirPlantilla");
    d.titulo = QStringLiteral("Abrir plantilla");
    d.carpeta = ACarpeta;
    d.etiqueta = QStringLiteral("Archivo HTML");
    // Both extensions: "Guardar plantilla" writes ".htm" unless told otherwise, and the
    // program's other editors write ".html".
    d.filtro = QStringLiteral("Plantillas HTML (*.html *.htm)");
    d.extension = QStringLiteral("html");
    return escritorio::ElegirArchivo(AEntorno, APadre, d);
}

QString ElegirPlantillaParaGuardar(const TEntorno& AEntorno, QWidget* APadre,
                                   const QString& ACarpeta) {
    TDialogoArchivo d;
    d.objeto = QStringLiteral("fsdGuardarPlantilla");
    d.guardar = true;
    d.titulo = QStringLiteral("Guardar plantilla");
    d.carpeta = ACarpeta;
    d.etiqueta = QStringLiteral("Archivo HTML");
    d.filtro = QStringLiteral("Plantilla HTML (*.html)");
    d.extension = QStringLiteral("htm");
    return escritorio::ElegirArchivo(AEntorno, APadre, d);
}

QString ArchivoDePlantilla(const TEntorno& AEntorno, const QString& AArchivo) {
    const QFileInfo fi(AArchivo);
    const auto esHTML = [](const QFileInfo& f) {
        const QString ext = f.suffix().toLower();
        return ext == QLatin1String("htm") || ext == QLatin1String("html");
    };
    if (fi.exists() || !esHTML(fi))
        return AArchivo; // the file dialog asked before replacing it
    // "Promo.htm" where "Promo.html" is: the template "Promo" is saved again in its own file,
    // so the folder never holds it twice.
    const QString otro = ArchivoDeEntrada(fi.absolutePath(), fi.completeBaseName());
    if (otro.isEmpty() || !esHTML(QFileInfo(otro)))
        return AArchivo;
    const int r = TMyMessage(AEntorno).ShowMsg(
        QStringLiteral("Ya existe la plantilla \"%1\" (%2). ¿Desea reemplazarla?")
            .arg(fi.completeBaseName(), QDir::toNativeSeparators(otro)),
        QStringLiteral("Guardar plantilla"), mb::YesNo + mb::IconQuestion + mb::DefButton2);
    return EsRespuestaPositiva(r) ? otro : QString();
}

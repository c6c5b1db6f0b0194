/*
 * Keeps the signature chooser in step with a list of signature file paths, and appends a chosen
 * signature to the editor's document. The selector stores a function that produces the paths, and
 * FRutas holds the last paths read, so entry i of the combo box names FRutas[i]. Set rebuilds
 * every time, while Actualizar rebuilds only when the list changed. AnexarFirma reads and checks a
 * file, loads it into a separate document that shares the picture store, then inserts that
 * document at the end as one undo step.
 */
#include "editor/fFirmasHTMLEditor.h"

#include "editor/uDocumentoHTML.h"
#include "editor/uLimitesHTML.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

void TSelectorFirmas::Llenar() {
    for (const QString& ruta : FRutas)
        FLista->addItem(QFileInfo(ruta).completeBaseName());
}

void TSelectorFirmas::Set(TListaFirmas AFirmas) {
    FFirmas = std::move(AFirmas);
    FLista->clear();
    // An empty function yields an empty list, so the chooser is left empty instead of calling a
    // null std::function.
    FRutas = FFirmas ? FFirmas() : QStringList();
    Llenar();
    FLista->setCurrentIndex(-1);
}

void TSelectorFirmas::Actualizar() {
    if (!FFirmas)
        return;
    const QStringList rutas = FFirmas();
    if (rutas == FRutas)
        return;
    const int actual = FLista->currentIndex();
    // The path, not the index, is remembered: after a rebuild the same file may sit at another
    // index, and indexOf gives -1 when it is gone, which leaves nothing chosen.
    const QString elegida = actual >= 0 && actual < FRutas.size() ? FRutas.at(actual) : QString();
    // Blocking signals keeps clear and setCurrentIndex from emitting index changes during the
    // rebuild.
    const QSignalBlocker bloqueo(FLista);
    FLista->clear();
    FRutas = rutas;
    Llenar();
    FLista->setCurrentIndex(elegida.isEmpty() ? -1 : int(FRutas.indexOf(elegida)));
}

TListaFirmas TSelectorFirmas::DeCarpeta(const QString& ACarpeta) {
    return [ACarpeta] {
        // Name filters match without regard to case; the folder's own order is kept.
        QStringList rutas;
        const QFileInfoList archivos = QDir(ACarpeta).entryInfoList(
            {QStringLiteral("*.htm*")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& fi : archivos)
            rutas << fi.absoluteFilePath();
        return rutas;
    };
}

void AnexarFirma(TDocumentoHTML& ADocumento, TAlmacenImagenes& AImagenes, const QString& AArchivo,
                 const std::function<void(int)>& ARechazadas) {
    if (!QFileInfo(AArchivo).isFile())
        return;
    const QString html = LeerArchivoHTML(AArchivo);
    const QString que = QStringLiteral("La firma \"%1\"").arg(QDir::toNativeSeparators(AArchivo));
    ComprobarHTML(html, que, QStringLiteral("No se agregó al documento."));
    // The signature is read in a document of its own, with its pictures taken from its folder
    // into the editor's store (renamed where a name is taken), and then appended.
    TDocumentoHTML firma(&AImagenes);
    firma.setDefaultFont(ADocumento.defaultFont());
    ARechazadas(
        CargarDocumentoHTML(firma, AImagenes, html, QFileInfo(AArchivo).absolutePath(), que));
    QTextCursor c(&ADocumento);
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    // A new paragraph is started only when the last one has text, so an empty final paragraph
    // takes the signature directly.
    if (!c.block().text().isEmpty())
        c.insertBlock();
    c.insertFragment(QTextDocumentFragment(&firma));
    c.endEditBlock();
}

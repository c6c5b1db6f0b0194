// The editor's load of a message body, as opening a template or a campaign body does it: the
// file is read and decoded, checked against the editor's limits (a refusal ends there), its
// hidden elements dropped, loaded into the editor's document with its pictures read into the
// store, laid out at a page's width, tested for emptiness and written back as HTML.
//
// What passed the limits must be within them in the loaded document too: a text whose tables
// nest deeper, or which makes more cells or far more paragraphs, than the scan counted means the
// scan read the markup otherwise than the text engine did, and such a text can crash or freeze it.
#include "ApoyoFuzz.h"
#include "editor/uDocumentoHTML.h"
#include "editor/uLimitesHTML.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QTextFrame>
#include <QTextTable>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

void Fallar(const char* que, qsizetype visto, qsizetype limite) {
    std::fprintf(stderr, "fuzz_cuerpo_html: %s (%lld, limit %lld)\n", que, qlonglong(visto),
                 qlonglong(limite));
    std::abort();
}

/// How deep the tables of the document nest (the other frames, such as the one the engine makes
/// around a picture, hold no grid and do not count), and the cells of all its tables (rows times
/// columns), without recursion.
struct TMarcos {
    int profundidad = 0;
    qsizetype celdas = 0;
};

TMarcos Marcos(QTextFrame* raiz) {
    TMarcos m;
    std::vector<std::pair<QTextFrame*, int>> pendientes{{raiz, 0}};
    while (!pendientes.empty()) {
        const auto [marco, nivel] = pendientes.back();
        pendientes.pop_back();
        m.profundidad = std::max(m.profundidad, nivel);
        if (const auto* tabla = qobject_cast<QTextTable*>(marco))
            m.celdas += qsizetype(tabla->rows()) * tabla->columns();
        for (QTextFrame* hijo : marco->childFrames())
            pendientes.emplace_back(hijo, nivel + (qobject_cast<QTextTable*>(hijo) ? 1 : 0));
    }
    return m;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    apoyofuzz::IniciarQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString archivo = apoyofuzz::Escribir(data, size, QStringLiteral("cuerpo.html"));
    const QString que = QStringLiteral("El archivo \"%1\"").arg(archivo);
    TAlmacenImagenes almacen;
    TDocumentoHTML documento(&almacen);
    try {
        const QString html = LeerArchivoHTML(archivo);
        ComprobarHTML(html, que, QString());
        CargarDocumentoHTML(documento, almacen, html, QFileInfo(archivo).absolutePath(), que);
    } catch (const EHTMLExcesivo&) {
        return 0; // refused: the refusal path
    } catch (const EArchivoHTML&) {
        return 0;
    }
    const TLimitesHTML limites;
    const TMarcos marcos = Marcos(documento.rootFrame());
    if (marcos.profundidad > limites.tablas)
        Fallar("tables nest deeper than the scan counted", marcos.profundidad, limites.tablas);
    if (marcos.celdas > limites.celdas)
        Fallar("tables have more cells than the scan counted", marcos.celdas, limites.celdas);
    // A paragraph after each closed block element comes on top of those the scan counts.
    if (documento.blockCount() > 2 * limites.parrafos + 2)
        Fallar("more paragraphs than the scan counted", documento.blockCount(), limites.parrafos);
    documento.setTextWidth(600);
    documento.documentLayout()->documentSize();
    DocumentoVacio(documento);
    ExportarHTML(documento);
    return 0;
}

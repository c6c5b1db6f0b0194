// The checks of outside HTML before the text engine sees it, over the bytes decoded as an HTML
// file is decoded: the scan of the limits (the editor's and unbounded ones), the removal of
// hidden elements and of table background pictures. Whatever the text, each pass ends, and the
// removals only ever take text away.
#include "editor/uDocumentoHTML.h"
#include "editor/uLimitesHTML.h"
#include "editor/uLimpiezaHTML.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

void Fallar(const char* que) {
    std::fprintf(stderr, "fuzz_limites_html: %s\n", que);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html =
        DecodificarHTML(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    const TRevisionHTML r = RevisarHTML(html);
    if (r.Aceptable() != MotivoRechazoHTML(r, QStringLiteral("El archivo")).isEmpty())
        Fallar("a refusal without a reason, or a reason without a refusal");

    // The same scan without limits reads the whole text.
    TLimitesHTML sinLimite;
    sinLimite.elementos = sinLimite.parrafos = sinLimite.celdas = sinLimite.elementosLista =
        sinLimite.diagramadoTablas = sinLimite.medidaTablas = sinLimite.tablasTotales =
            sinLimite.formatosParecidos = std::numeric_limits<qsizetype>::max() / 4;
    sinLimite.profundidad = sinLimite.tablas = std::numeric_limits<int>::max();
    sinLimite.imagenesEnParrafo = sinLimite.palabras = sinLimite.estilos =
        std::numeric_limits<qint64>::max() / 4;
    const TRevisionHTML todo = RevisarHTML(html, sinLimite);
    if (!todo.Aceptable())
        Fallar("a limit passed without limits");
    if (r.Aceptable() && (todo.elementos != r.elementos || todo.profundidad != r.profundidad))
        Fallar("two scans of the same text disagree");

    const QString visible = QuitarOcultos(html);
    if (visible.size() > html.size())
        Fallar("dropping hidden elements made the text longer");
    if (!html.contains(QStringLiteral("display"), Qt::CaseInsensitive) && visible != html)
        Fallar("text without hidden elements changed");

    QStringList fondos;
    const QString sinFondos = QuitarFondosDeTablas(html, fondos);
    if (sinFondos.size() > html.size())
        Fallar("taking off background pictures made the text longer");
    if (!html.contains(QStringLiteral("background"), Qt::CaseInsensitive) &&
        (sinFondos != html || !fondos.join(QString()).isEmpty()))
        Fallar("a text without background pictures changed");

    try {
        PrepararHTML(html, QStringLiteral("El archivo"), QString());
    } catch (const EHTMLExcesivo&) {
        // The refusal path.
    }
    return 0;
}

// The grid model's layout as JSON.
#include "uGridModelo.h"

#include "uGridModeloPrivado.h"
#include "uGridParalelo.h"
#include "uGridTexto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>

using namespace gridmodelo;

// ---------------------------------------------------------------- layout

QByteArray TGridModelo::Diseno() const {
    // Column order, sort levels and group levels are written by column name rather than index, and
    // AplicarDiseno maps those names back with IndiceColumna; "posicion" is the display slot i,
    // since FOrdenColumnas lists column indices in display order.
    QJsonObject raiz;
    raiz.insert("formato", "tarvex-grid-diseno");
    raiz.insert("version", 1);
    QJsonArray bandas;
    for (const auto& b : FBandas)
        bandas.append(QJsonObject{{"nombre", b.nombre}, {"oculta", b.oculta}});
    raiz.insert("bandas", bandas);
    QJsonArray columnas;
    for (int i = 0; i < FOrdenColumnas.size(); ++i) {
        const auto& c = FColumnas[FOrdenColumnas[i]];
        columnas.append(QJsonObject{
            {"nombre", c.nombre}, {"posicion", i}, {"ancho", c.ancho}, {"oculta", c.oculta}});
    }
    raiz.insert("columnas", columnas);
    auto niveles = [&](const QVector<TGridNivel>& ns) {
        QJsonArray a;
        for (const auto& n : ns)
            a.append(QJsonObject{{"columna", FColumnas[n.columna].nombre},
                                 {"descendente", n.descendente}});
        return a;
    };
    raiz.insert("orden", niveles(FOrden));
    raiz.insert("grupos", niveles(FGrupos));
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// Returns false with a message in error when the bytes are not a JSON object or lack the expected
// format tag; "version" is not checked, and otherwise the layout is applied and true is returned.
bool TGridModelo::AplicarDiseno(const QByteArray& json, QString& error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("El archivo de diseño de la cuadrícula está dañado: %1")
                    .arg(pe.errorString());
        return false;
    }
    const QJsonObject raiz = doc.object();
    if (raiz.value("formato").toString() != QLatin1String("tarvex-grid-diseno")) {
        error = QStringLiteral("El archivo no contiene un diseño de cuadrícula.");
        return false;
    }
    // Everything is read into copies first, so a damaged file changes nothing.
    QVector<TGridBanda> bandas = FBandas;
    // A band in the file whose name matches no current band is ignored, and a missing "oculta"
    // keeps the band's current value.
    for (const auto& v : raiz.value("bandas").toArray()) {
        const QJsonObject o = v.toObject();
        for (auto& b : bandas)
            if (b.nombre == o.value("nombre").toString())
                b.oculta = o.value("oculta").toBool(b.oculta);
    }
    QVector<TGridColumna> columnas = FColumnas;
    QVector<QPair<int, int>> posiciones; // position in the file, column
    for (const auto& v : raiz.value("columnas").toArray()) {
        const QJsonObject o = v.toObject();
        // Names that match no column (IndiceColumna below zero) are skipped along with their
        // position.
        const int i = IndiceColumna(o.value("nombre").toString());
        // A column named again (a file edited by hand) keeps its first entry: every column
        // shows once.
        if (i < 0 || std::any_of(posiciones.begin(), posiciones.end(),
                                 [i](const QPair<int, int>& p) { return p.second == i; }))
            continue;
        auto& c = columnas[i];
        const int ancho = o.value("ancho").toInt(c.ancho);
        // A missing width keeps the current one, and any width is held within 20 to 2000, so 5
        // becomes 20 and 5000 becomes 2000.
        c.ancho = std::clamp(ancho, 20, 2000);
        // Columns marked nuncaOfrecida keep their hidden state whatever the file says.
        if (!c.nuncaOfrecida)
            c.oculta = o.value("oculta").toBool(c.oculta);
        // An entry without a position gets INT_MAX, so after the stable sort it follows every
        // positioned column, keeping its order in the file.
        posiciones.append({o.value("posicion").toInt(INT_MAX), i});
    }
    // Levels naming an unknown column are dropped, and a missing "descendente" reads as ascending.
    auto niveles = [&](const char* clave) {
        QVector<TGridNivel> ns;
        for (const auto& v : raiz.value(QLatin1String(clave)).toArray()) {
            const QJsonObject o = v.toObject();
            const int i = IndiceColumna(o.value("columna").toString());
            if (i >= 0)
                ns.append({i, o.value("descendente").toBool()});
        }
        return ns;
    };
    const QVector<TGridNivel> orden = niveles("orden");
    const QVector<TGridNivel> grupos = niveles("grupos");

    // Columns named in the file take their saved positions; the others follow in their order.
    std::stable_sort(posiciones.begin(), posiciones.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<int> ordenColumnas;
    for (const auto& p : posiciones)
        ordenColumnas.append(p.second);
    // Columns absent from the file keep their relative current order after the named ones.
    for (int c : FOrdenColumnas)
        if (!ordenColumnas.contains(c))
            ordenColumnas.append(c);

    // Taken before the columns change, since new hidden flags can change which columns the find
    // text is searched in, and MarcarFiltro then has the filter worked out again.
    const bool busquedaVisible = !FBusqueda.trimmed().isEmpty();
    FBandas = bandas;
    FColumnas = columnas;
    FOrdenColumnas = ordenColumnas;
    ReordenarColumnas();
    // A saved layout applies to the rows there are (a source still arriving is sorted and
    // grouped again once it is whole).
    auto aviso = std::exchange(FAntesDeUsarTodas, {});
    SetOrden(orden);
    SetGrupos(grupos);
    FAntesDeUsarTodas = std::move(aviso);
    if (busquedaVisible)
        MarcarFiltro();
    return true;
}

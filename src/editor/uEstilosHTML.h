#pragma once
// What the checks of outside HTML read of CSS, without widgets: the margins, paddings and
// borders a list of declarations sets, the font families it names, and the selectors of style
// sheets.
#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace estiloshtml {

/// The largest length of the margins, paddings and borders a list of declarations sets
/// ("padding: 4px; border: 1px solid #ccc").
qsizetype MedidaEstilo(QStringView declaraciones);

/// The font families a list of declarations sets ("font-family" and "font"), each as written.
QStringList FamiliasEstilo(QStringView declaraciones);

/// The selectors of the style sheets, read in pieces: each compound selector (the parts joined
/// by spaces, '>', '+', '~' or ',') counts one; at-rules count none, the rules inside "@media"
/// count as the others. Comments and strings are skipped as CSS skips them.
class TContadorCss {
public:
    void Leer(QStringView css);
    qsizetype Selectores() const { return FSelectores; }
    /// The largest length of the margins, paddings and borders the sheets set.
    qsizetype Medida() const { return FMedida; }
    /// The distinct font families the sheets set.
    qsizetype Familias() const { return FFamilias.size(); }
    /// Some style sheet sets "white-space": any text may keep its line breaks.
    bool Pre() const { return FPre; }

private:
    void Declaracion();
    void Reiniciar();

    std::vector<bool> FBloques; ///< open blocks: true for declarations, false for rules
    QString FDeclaracion;       ///< the declaration read so far
    qsizetype FMedida = 0;
    QSet<QString> FFamilias;
    qsizetype FSelectores = 0;
    qsizetype FPartes = 0;
    bool FEnParte = false;
    bool FArroba = false;
    bool FComentario = false;
    bool FEscape = false;
    bool FPre = false;
    QChar FComilla;
    QChar FAnterior;
};

} // namespace estiloshtml

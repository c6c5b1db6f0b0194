/*
 * Reads a translation file of INI sections and "original=translation" lines into a hash keyed by
 * section and original text, and serves it through QTranslator. Cargar tracks the current section
 * while it walks the lines, splits each at its first unescaped "=", unescapes both sides and
 * stores them; the [Idioma] section only sets the language number. translate looks in the caller's
 * context first, then in [General]. Lenguaje turns that number into a locale name.
 */
#include "data/uTraduccion.h"

#include <QFile>

namespace {

QString clave(const QString& contexto, const QString& original) {
    return contexto + QChar(0x1F) + original;
}

// Turns "\n" and "\t" into a line break and a tab; any other escaped character stands for itself
// ("a\=b" gives "a=b"), and a final lone backslash is kept.
QString desescapar(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar c = s[++i];
            if (c == QLatin1Char('n'))
                r += QLatin1Char('\n');
            else if (c == QLatin1Char('t'))
                r += QLatin1Char('\t');
            else
                r += c;
        } else {
            r += s[i];
        }
    }
    return r;
}

/// The position of the first "=" not preceded by a backslash, or -1.
qsizetype separador(const QString& s) {
    // The character after a backslash is skipped, so in "a\=b=c" the escaped "=" is passed over
    // and 4 is returned.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\'))
            ++i;
        else if (s[i] == QLatin1Char('='))
            return i;
    }
    return -1;
}

} // namespace

TTraductorIni::TTraductorIni(QObject* parent) : QTranslator(parent) {}

bool TTraductorIni::Cargar(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Cleared only once the file opens, so a failed load keeps the texts read before.
    FTextos.clear();
    FIdioma = 0;
    QString seccion = QStringLiteral("General");
    const QString texto = QString::fromUtf8(f.readAll());
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) ||
            linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            // "[ TfraRejilla ]" gives "TfraRejilla".
            seccion = linea.mid(1, linea.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = separador(linea);
        // Skips lines with no separator and lines whose key is empty (starting with "=").
        if (eq <= 0)
            continue;
        // The line is split before unescaping, so an escaped "=" stays in the key; a repeated key
        // keeps its last translation.
        const QString original = desescapar(linea.left(eq).trimmed());
        const QString traduccion = desescapar(linea.mid(eq + 1).trimmed());
        if (seccion == QLatin1String("Idioma")) {
            if (original == QLatin1String("Codigo"))
                FIdioma = traduccion.toInt();
            continue;
        }
        FTextos.insert(clave(seccion, original), traduccion);
    }
    return true;
}

QString TTraductorIni::translate(const char* context, const char* sourceText,
                                 const char* /*disambiguation*/, int /*n*/) const {
    if (!sourceText)
        return {};
    const QString original = QString::fromUtf8(sourceText);
    // A null context looks in the section with the empty name.
    auto it = FTextos.constFind(clave(QString::fromUtf8(context ? context : ""), original));
    if (it == FTextos.constEnd())
        it = FTextos.constFind(clave(QStringLiteral("General"), original));
    // A null QString means no translation, so Qt falls back to the source text or another
    // translator.
    return it == FTextos.constEnd() ? QString() : it.value();
}

QString TTraductorIni::Lenguaje() const {
    return FIdioma == 2058 ? QStringLiteral("es_MX") : QString();
}

/*
 * Folds text for accent- and case-insensitive search: each character is decomposed, stripped of
 * combining marks and case-folded. UTF-8 input takes ASCII runs directly, takes two-byte sequences
 * from a table built with the same per-character function, and sends anything else through
 * QString, so all three paths agree. GridBuscarPlegado folds a QString while recording each folded
 * unit's source character, so a match maps back onto the original text.
 */
#include "uGridTexto.h"

#include <QList>
#include <QVarLengthArray>

namespace {

// Folds one character: its canonical decomposition without combining marks, in lower case.
void PlegarCaracter(char32_t c, QString& destino) {
    // ASCII only lowers A to Z. Compatibility decomposition handles the rest, so É becomes e and
    // the ligature ﬁ becomes fi.
    if (c < 0x80) {
        destino.append(QChar(c >= 'A' && c <= 'Z' ? c + 32 : c));
        return;
    }
    const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const QChar ch : base) {
        const auto cat = ch.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
            cat == QChar::Mark_Enclosing)
            continue;
        destino.append(ch.toCaseFolded());
    }
}

QString PlegarQString(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    const auto ucs = texto.toUcs4();
    for (const char32_t c : ucs)
        PlegarCaracter(c, r);
    return r;
}

} // namespace

namespace {

// The folded UTF-8 of every code point below U+0800 (the two-byte sequences: Latin letters with
// accents, Greek, Cyrillic), computed once.
struct TTablaPlegado {
    // Indexed by code point. The function-local static builds it once, on first use.
    std::string texto[0x800];
    TTablaPlegado() {
        for (char32_t c = 0; c < 0x800; ++c) {
            QString q;
            PlegarCaracter(c, q);
            texto[c] = q.toUtf8().toStdString();
        }
    }
};

const TTablaPlegado& Tabla() {
    static const TTablaPlegado t;
    return t;
}

} // namespace

void GridPlegarUtf8(std::string_view texto, std::string& destino) {
    const size_t n = texto.size();
    const auto* b = reinterpret_cast<const unsigned char*>(texto.data());
    size_t i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            // Plain ASCII, the bulk of the data, a run at a time.
            size_t j = i + 1;
            while (j < n && b[j] < 0x80)
                ++j;
            const size_t o = destino.size();
            destino.resize(o + (j - i));
            char* d = destino.data() + o;
            for (size_t k = i; k < j; ++k)
                *d++ = char(b[k] >= 'A' && b[k] <= 'Z' ? b[k] + 32 : b[k]);
            i = j;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
            // A lead byte from C2 to DF plus a continuation byte carries 5 + 6 bits: é is C3 A9,
            // and (0x03 << 6) | 0x29 = 0xE9. C0 and C1 take the slow path.
            destino.append(Tabla().texto[((c & 0x1F) << 6) | (b[i + 1] & 0x3F)]);
            i += 2;
        } else {
            // Longer sequences (and bytes that are not UTF-8) go through QString.
            size_t j = i + 1;
            // Gathers high bytes up to the next two-byte lead, where the table path resumes.
            while (j < n && b[j] >= 0x80 && !(b[j] >= 0xC2 && b[j] <= 0xDF))
                ++j;
            const QString resto =
                PlegarQString(QString::fromUtf8(texto.data() + i, qsizetype(j - i)));
            destino.append(resto.toUtf8().constData());
            i = j;
        }
    }
}

std::string GridPlegar(const QString& texto) {
    const QByteArray u = texto.toUtf8();
    std::string r;
    r.reserve(size_t(u.size()));
    GridPlegarUtf8(std::string_view(u.constData(), size_t(u.size())), r);
    return r;
}

void GridBuscarPlegado(const QString& texto, const std::string& aguja, bool soloAlInicio,
                       int& inicio, int& largo) {
    inicio = -1;
    largo = 0;
    if (aguja.empty())
        return;
    // Fold character by character, remembering which character each folded one came from.
    QString plegado;
    // origen[k] is the index in texto of the character that produced folded unit k.
    QVarLengthArray<int, 256> origen;
    for (int i = 0; i < texto.size(); ++i) {
        char32_t c = texto.at(i).unicode();
        int ancho = 1;
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() &&
            texto.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1));
            ancho = 2;
        }
        const qsizetype antes = plegado.size();
        PlegarCaracter(c, plegado);
        for (qsizetype k = antes; k < plegado.size(); ++k)
            origen.append(i);
        // A surrogate pair folds as one code point, and its second unit is skipped.
        i += ancho - 1;
    }
    // The sentinel maps a match that ends at the end of the folded text to texto.size().
    origen.append(int(texto.size()));
    const QString a = QString::fromUtf8(aguja.data(), qsizetype(aguja.size()));
    const qsizetype p = plegado.indexOf(a);
    if (p < 0 || (soloAlInicio && p != 0))
        return;
    inicio = origen[p];
    const qsizetype fin = p + a.size();
    // "Ángel" folds to "angel", so aguja "ang" gives p 0 and fin 3, hence inicio 0 and largo 3.
    largo = (fin < qsizetype(origen.size()) ? origen[fin] : int(texto.size())) - inicio;
    // A match inside one character's expansion, like "f" in "ﬁ" (folded to "fi"), gives origen[1]
    // == origen[0], so largo is set to 1.
    if (largo <= 0)
        largo = 1;
}

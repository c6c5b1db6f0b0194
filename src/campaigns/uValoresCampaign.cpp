/*
 * Converts campaign-file values between their stored text forms and Qt types. It handles
 * date-times, where a zero date stands for no date; braced GUIDs; comma lists with double-quote
 * quoting; CR LF line lists; and a campaign name reduced to a usable file name. The date parser
 * accepts missing seconds or milliseconds, a "T" separator and blanks at either end, but returns
 * the zero date-time on anything malformed. TextoAGUID raises an error instead of falling back.
 * The functions keep no shared state.
 */
#include "campaigns/uValoresCampaign.h"

#include "campaigns/dCampaigns.h"
#include "data/uGral.h"

namespace {

// The zero date; any date before it also counts as no date.
const QDate kFechaCero(1899, 12, 30);

// Reads exactly n decimal digits at pos into valor; it returns false when the text is too short or
// a character is not a digit, so "12" at 0 with n 2 gives 12.
bool LeerDigitos(std::string_view s, size_t pos, size_t n, int& valor) {
    if (pos + n > s.size())
        return false;
    valor = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        valor = valor * 10 + (s[i] - '0');
    }
    return true;
}

// Blank means any code point up to 32: the space and every control character.
bool EsBlanco(QChar c) {
    return c.unicode() <= 32;
}

} // namespace

QDateTime FechaHoraCero() {
    return QDateTime(kFechaCero, QTime(0, 0));
}

bool EsFechaHoraCero(const QDateTime& AFecha) {
    if (!AFecha.isValid())
        return true;
    const QDate d = AFecha.date();
    return d < kFechaCero || (d == kFechaCero && AFecha.time() == QTime(0, 0));
}

QString FechaHoraATexto(const QDateTime& AFecha) {
    // An invalid value is written as the zero date-time's text, so reading it back gives "no date"
    // again.
    if (!AFecha.isValid())
        return QStringLiteral("1899-12-30 00:00:00.000");
    const QDate d = AFecha.date();
    const QTime t = AFecha.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime TextoAFechaHora(std::string_view t) {
    // Only spaces and tabs are trimmed from either end; any other stray character makes the text
    // unreadable.
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    int y, m, d, hh = 0, mi = 0, ss = 0, ms = 0;
    // The first ten characters must be YYYY-MM-DD; LeerDigitos' own length check covers text
    // shorter than the year, and t[4] is read only after the size is known to be at least 10.
    if (!LeerDigitos(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !LeerDigitos(t, 5, 2, m) ||
        t[7] != '-' || !LeerDigitos(t, 8, 2, d))
        return FechaHoraCero();
    if (t.size() > 10) {
        // A time needs a blank or "T" at index 10 and HH:MM in the next five characters; seconds
        // and a fraction are optional.
        if ((t[10] != ' ' && t[10] != 'T') || !LeerDigitos(t, 11, 2, hh) || t.size() < 16 ||
            t[13] != ':' || !LeerDigitos(t, 14, 2, mi))
            return FechaHoraCero();
        size_t p = 16;
        if (p < t.size() && t[p] == ':') {
            if (!LeerDigitos(t, p + 1, 2, ss))
                return FechaHoraCero();
            p += 3;
            // Either "." or "," starts the fraction. Only the first three digits count, and fewer
            // are scaled up: ".5" gives 500 ms and ".12345" gives 123.
            if (p < t.size() && (t[p] == '.' || t[p] == ',')) {
                size_t q = p + 1;
                int cifras = 0;
                while (q < t.size() && t[q] >= '0' && t[q] <= '9') {
                    if (cifras < 3) {
                        ms = ms * 10 + (t[q] - '0');
                        ++cifras;
                    }
                    ++q;
                }
                // A separator with no digit after it is rejected.
                if (q == p + 1)
                    return FechaHoraCero();
                for (; cifras < 3; ++cifras)
                    ms *= 10;
                p = q;
            }
        }
        // Any text left after the last part that was read makes the whole value unreadable.
        if (p != t.size())
            return FechaHoraCero();
    }
    const QDate fecha(y, m, d);
    const QTime hora(hh, mi, ss, ms);
    // Out-of-range fields such as month 13 or 25:00 fail QDate or QTime validity and also give the
    // zero date-time.
    if (!fecha.isValid() || !hora.isValid())
        return FechaHoraCero();
    return QDateTime(fecha, hora);
}

QDateTime TextoAFechaHora(const QString& ATexto) {
    // Any non-ASCII character becomes bytes that are not digits or separators, so such text is
    // read as unreadable.
    const QByteArray u = ATexto.toUtf8();
    return TextoAFechaHora(std::string_view(u.constData(), size_t(u.size())));
}

QString GUIDATexto(const QUuid& AUID) {
    return AUID.toString(QUuid::WithBraces).toUpper();
}

QUuid TextoAGUID(const QString& ATexto) {
    // Only the braced 38-character layout passes: hyphens at 9, 14, 19 and 24 and hex digits
    // elsewhere. That way QUuid::fromString only gets text in the one form the file uses.
    bool ok = ATexto.size() == 38 && ATexto.front() == '{' && ATexto.back() == '}';
    for (int i = 1; ok && i < 37; ++i) {
        const QChar c = ATexto[i];
        if (i == 9 || i == 14 || i == 19 || i == 24)
            ok = c == '-';
        else
            ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    if (!ok)
        throw ECampaignError(
            QString::fromUtf8("El UID de la campaña no es un GUID válido: \"%1\"").arg(ATexto));
    return QUuid::fromString(ATexto);
}

QString ListaATextoComas(const QStringList& ALista) {
    QStringList partes;
    partes.reserve(ALista.size());
    for (const QString& s : ALista) {
        // An empty item is quoted so that a list holding only an empty item does not come back as
        // no items at all; blanks are quoted because the parser splits at them.
        bool comillas = s.isEmpty();
        for (QChar c : s)
            if ((c.unicode() >= 1 && c.unicode() <= 32) || c == ',' || c == '"') {
                comillas = true;
                break;
            }
        if (comillas)
            partes << '"' + QString(s).replace('"', QStringLiteral("\"\"")) + '"';
        else
            partes << s;
    }
    return partes.join(',');
}

QStringList TextoComasALista(const QString& ATexto) {
    QStringList lista;
    const int n = int(ATexto.size());
    int p = 0;
    auto saltarBlancos = [&] {
        while (p < n && EsBlanco(ATexto[p]))
            ++p;
    };
    saltarBlancos();
    while (p < n) {
        QString s;
        // In a quoted item a doubled quote stands for one quote, and an unclosed quote runs to the
        // end of the text.
        if (ATexto[p] == '"') {
            ++p;
            while (p < n) {
                if (ATexto[p] == '"') {
                    if (p + 1 < n && ATexto[p + 1] == '"') {
                        s += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += ATexto[p++];
            }
        } else {
            // An unquoted item ends at the first blank or comma.
            const int inicio = p;
            while (p < n && !EsBlanco(ATexto[p]) && ATexto[p] != ',')
                ++p;
            s = ATexto.mid(inicio, p - inicio);
        }
        lista << s;
        saltarBlancos();
        // A comma at the very end adds an empty last item, so "a," gives "a" and an empty item;
        // blanks after a comma are skipped.
        if (p < n && ATexto[p] == ',') {
            if (p + 1 == n)
                lista << QString();
            do
                ++p;
            while (p < n && EsBlanco(ATexto[p]));
        }
    }
    return lista;
}

QString LineasATexto(const QStringList& ALineas) {
    QString texto;
    for (const QString& l : ALineas) {
        // Every line is followed by CR LF, the last one included.
        texto += l;
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

QStringList TextoALineas(const QString& ATexto) {
    QStringList lineas;
    const int n = int(ATexto.size());
    int inicio = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = ATexto[i];
        if (c == '\r' || c == '\n') {
            lineas << ATexto.mid(inicio, i - inicio);
            // CR LF counts as one break, and a lone CR or LF ends a line on its own, so "a\r\n\nb"
            // gives "a", an empty line and "b".
            if (c == '\r' && i + 1 < n && ATexto[i + 1] == '\n')
                ++i;
            inicio = i + 1;
        }
    }
    // A break at the end leaves inicio at n, so no empty last line is added.
    if (inicio < n)
        lineas << ATexto.mid(inicio);
    return lineas;
}

QString NombreArchivoSeguro(const QString& ANombre) {
    static const QString prohibidos = QStringLiteral("/\\:*?\"<>|");
    QString r;
    r.reserve(ANombre.size());
    for (QChar c : ANombre)
        r += (c.unicode() < 32 || c.unicode() == 127 || prohibidos.contains(c)) ? QChar('_') : c;
    r = r.trimmed();
    // Truncation drops a high surrogate left without its pair, so no half character remains.
    auto cortar = [&r](int largo) {
        r.truncate(largo);
        if (!r.isEmpty() && r.back().isHighSurrogate())
            r.chop(1);
    };
    if (r.size() > 120)
        cortar(120);
    // After the 120-character cap, characters are removed one at a time until the UTF-8 form fits
    // in 200 bytes.
    while (r.toUtf8().size() > 200)
        cortar(int(r.size()) - 1);
    // Trimmed again because truncation can leave a blank at the end; a name of only blanks ends up
    // empty and gets the default name.
    r = r.trimmed();
    return r.isEmpty() ? QString::fromUtf8(rsNuevaCampaign) : r;
}

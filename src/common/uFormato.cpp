#include "common/uFormato.h"

#include <cstdio>

namespace {

[[noreturn]] void fallo(const QString& formato) {
    throw EFormatoError(QStringLiteral("El formato \"%1\" no es válido o no corresponde a sus "
                                       "argumentos")
                            .arg(formato));
}

QString rellenar(QString texto, int ancho, bool izquierda) {
    if (ancho > texto.size()) {
        const QString blancos(ancho - texto.size(), QLatin1Char(' '));
        texto = izquierda ? texto + blancos : blancos + texto;
    }
    return texto;
}

} // namespace

QString Formato(const QString& formato, const TValores& valores) {
    const auto& args = valores.lista();
    size_t siguiente = 0;
    QString out;
    out.reserve(formato.size() + 16);
    const qsizetype n = formato.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = formato[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n)
            fallo(formato);
        if (formato[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        bool izquierda = false;
        if (formato[i] == QLatin1Char('-')) {
            izquierda = true;
            ++i;
        }
        int ancho = 0;
        while (i < n && formato[i].isDigit() && ancho < 10000)
            ancho = ancho * 10 + formato[i++].digitValue();
        int precision = -1;
        if (i < n && formato[i] == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < n && formato[i].isDigit() && precision < 10000)
                precision = precision * 10 + formato[i++].digitValue();
        }
        if (i >= n || siguiente >= args.size())
            fallo(formato);
        const auto& v = args[siguiente++].valor();
        const char16_t tipo = formato[i].toLower().unicode();
        QString pieza;
        switch (tipo) {
        case u's':
            if (!std::holds_alternative<QString>(v))
                fallo(formato);
            pieza = std::get<QString>(v);
            if (precision >= 0)
                pieza.truncate(precision);
            break;
        case u'd':
        case u'u':
        case u'x': {
            if (!std::holds_alternative<int64_t>(v))
                fallo(formato);
            const int64_t x = std::get<int64_t>(v);
            if (tipo == u'x')
                pieza = QString::number(quint64(x), 16).toUpper();
            else if (tipo == u'u')
                pieza = QString::number(quint64(x));
            else
                pieza = QString::number(x < 0 ? -quint64(x) : quint64(x));
            if (precision > pieza.size())
                pieza = QString(precision - pieza.size(), QLatin1Char('0')) + pieza;
            if (tipo == u'd' && x < 0)
                pieza.prepend(QLatin1Char('-'));
            break;
        }
        case u'f':
        case u'g':
        case u'e': {
            double x;
            if (std::holds_alternative<double>(v))
                x = std::get<double>(v);
            else if (std::holds_alternative<int64_t>(v))
                x = double(std::get<int64_t>(v));
            else
                fallo(formato);
            pieza =
                QString::number(x, char(tipo), precision < 0 ? (tipo == u'g' ? 15 : 2) : precision);
            break;
        }
        default:
            fallo(formato);
        }
        out += rellenar(pieza, ancho, izquierda);
    }
    return out;
}

#include "common/uFormato.h"

#include "logging/uquilLogTypes.h"

namespace {

[[noreturn]] void fallo(const QString& formato) {
    throw EFormatoError(QStringLiteral("El formato \"%1\" no es válido o no corresponde a sus "
                                       "argumentos")
                            .arg(formato));
}

/// The log's formatter, read as the message texts have always been read: every directive
/// letter, real numbers written by Qt (without a precision: 15 significant digits for %g, two
/// decimals otherwise), arguments left over ignored, lengths counted as QString counts them.
const quil::TFormatRules& Reglas() {
    static const quil::TFormatRules reglas = [] {
        quil::TFormatRules r;
        r.Kinds = "sduxfge";
        r.Real = [](double valor, char tipo, int precision) {
            return QString::number(valor, tipo, precision < 0 ? (tipo == 'g' ? 15 : 2) : precision)
                .toStdString();
        };
        r.UnusedArgs = true;
        r.LooseNumbers = true;
        r.Utf16Units = true;
        return r;
    }();
    return reglas;
}

} // namespace

QString Formato(const QString& formato, const TValores& valores) {
    quil::TFormatArgs args;
    args.reserve(valores.lista().size());
    for (const TValorFormato& v : valores.lista()) {
        const auto& valor = v.valor();
        if (const auto* entero = std::get_if<int64_t>(&valor))
            args.emplace_back(*entero);
        else if (const auto* real = std::get_if<double>(&valor))
            args.emplace_back(*real);
        else
            args.emplace_back(std::get<QString>(valor).toStdString());
    }
    try {
        return QString::fromStdString(quil::Format(formato.toStdString(), args, Reglas()));
    } catch (const quil::EquilLogError&) {
        fallo(formato);
    }
}

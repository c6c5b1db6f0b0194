#include "shell/uCorreoEmpresas.h"

#include "data/uTablaEmpresas.h"

#include <QHash>
#include <QSet>

namespace {

/// A text cell as the grid reads it: a Null cell is the empty text.
QString Celda(const TTablaEmpresas& t, int fila, int campo) {
    const std::string_view v = t.TextoUtf8(fila, campo);
    return v.empty() ? QString() : QString::fromUtf8(v.data(), qsizetype(v.size()));
}

} // namespace

TResultadoDestinatarios ConstruirDestinatarios(const TTablaEmpresas& ATabla,
                                               std::span<const int> AFilas,
                                               const TArrayPersona& APersonas,
                                               TMapaCorreos& ADestinatarios) {
    TResultadoDestinatarios r;
    // The rows already listed for each refused address (one line per company and address).
    QHash<QString, QSet<int>> invalidas;
    ADestinatarios.Reserve(ADestinatarios.Count() + int(AFilas.size()));
    for (const int32_t p : APersonas) {
        if (p < 1 || p > 6)
            continue;
        const int campoCorreo = ce::EjecutivoEmail(p);
        const int campoStatus = ce::EjecutivoEmailStatus(p);
        for (const int fila : AFilas) {
            // Only a status that is exactly true makes the address usable: false and Null do not.
            if (ATabla.Booleano(fila, campoStatus) != std::optional<bool>(true))
                continue;
            const std::string_view bytes = ATabla.TextoUtf8(fila, campoCorreo);
            if (bytes.empty())
                continue;
            const QString correo =
                QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toLower();
            if (ADestinatarios.ContainsKey(correo))
                continue;
            if (!DireccionCorreoValida(correo)) {
                QSet<int>& filas = invalidas[correo];
                if (!filas.contains(fila)) {
                    filas.insert(fila);
                    ++r.invalidas;
                    r.omitidas.push_back(
                        {ATabla.Rowid(fila), Celda(ATabla, fila, ce::RazonSocial),
                         QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))});
                }
                continue;
            }
            TDatosCorreo d;
            d.SetTipoMail(TTipoDireccion::tdPara);
            // The cells' bytes go into the record as they are, without a QString each.
            d.SetTextoUtf8(TCampoCorreo::RazonSocial, ATabla.TextoUtf8(fila, ce::RazonSocial));
            d.SetTextoUtf8(TCampoCorreo::RazonComercial,
                           ATabla.TextoUtf8(fila, ce::RazonComercial));
            d.SetTextoUtf8(TCampoCorreo::Titulo, ATabla.TextoUtf8(fila, ce::EjecutivoTitulo(p)));
            d.SetTextoUtf8(TCampoCorreo::Nombre, ATabla.TextoUtf8(fila, ce::EjecutivoNombre(p)));
            d.SetTextoUtf8(TCampoCorreo::Apellido,
                           ATabla.TextoUtf8(fila, ce::EjecutivoApellido(p)));
            d.SetCorreo(correo);
            d.SetTextoUtf8(TCampoCorreo::Puesto, ATabla.TextoUtf8(fila, ce::EjecutivoPuesto(p)));
            d.SetTextoUtf8(TCampoCorreo::Giro, ATabla.TextoUtf8(fila, ce::Giro));
            d.SetStatus(0);
            ADestinatarios.Add(std::move(d));
        }
    }
    return r;
}

#include "platform/uLibroExcel.h"

#include <QDate>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

bool TFilaLibro::Vacia() const {
    for (const QString& c : celdas)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

std::unique_ptr<TLibroExcel> TLibroExcel::Abrir(const QString& ruta, const TLimitesLibro& limites) {
    const QString ext = QFileInfo(ruta).suffix().toUpper();
    if (ext == QLatin1String("XLSX"))
        return AbrirLibroXlsx(ruta, limites);
    if (ext == QLatin1String("XLS"))
        return AbrirLibroXls(ruta, limites);
    return nullptr;
}

int64_t TLibroExcel::ContarFilas(const QString& hoja) {
    int64_t n = 0;
    LeerHoja(hoja, [&n](TFilaLibro&) {
        ++n;
        return true;
    });
    return n;
}

void TLibroExcel::HojaInexistente(const QString& hoja) const {
    throw ELibroError(QString::fromUtf8("El libro \"%1\" no tiene una hoja llamada \"%2\". "
                                        "Elija una de las hojas de la lista.")
                          .arg(QFileInfo(FRuta).fileName(), hoja));
}

QString TextoNumeroLibro(double valor) {
    if (!std::isfinite(valor))
        return QString();
    if (std::floor(valor) == valor && std::fabs(valor) < 1e15)
        return QString::number(int64_t(valor));
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.15g", valor);
    QString r = QString::fromLatin1(texto);
    if (r.contains(QLatin1Char('e'))) {
        // Plain decimal, as a person types it: no exponent.
        std::snprintf(texto, sizeof texto, "%.15f", valor);
        r = QString::fromLatin1(texto);
        while (r.endsWith(QLatin1Char('0')))
            r.chop(1);
        if (r.endsWith(QLatin1Char('.')))
            r.chop(1);
    }
    return r;
}

QString TextoFechaLibro(double serial, bool desde1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return TextoNumeroLibro(serial);
    double dias = std::floor(serial);
    int64_t segundos = std::llround((serial - dias) * 86400.0);
    if (segundos >= 86400) {
        dias += 1;
        segundos -= 86400;
    }
    QDate fecha;
    if (desde1904)
        fecha = QDate(1904, 1, 1).addDays(int64_t(dias));
    else if (dias < 60) // the format counts a 29 February 1900 that never was
        fecha = QDate(1899, 12, 31).addDays(int64_t(dias));
    else
        fecha = QDate(1899, 12, 30).addDays(int64_t(dias));
    QString r = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    if (segundos > 0)
        r += QString::asprintf(" %02d:%02d:%02d", int(segundos / 3600), int(segundos / 60 % 60),
                               int(segundos % 60));
    return r;
}

/*
 * Sets a screen object's cursor to busy or normal and formats numbers and byte sizes as text.
 * TCursorOcupado records the screen's cursor before showing the hourglass and puts that cursor
 * back when it is destroyed. TamanoTexto picks the largest unit the size strictly exceeds and
 * passes the quotient to FormatoDosDecimales.
 */
#include "common/uUtilerias.h"

#include <QLocale>

#include <cmath>

void CursorReloj(TMyScreen& APantalla) {
    APantalla.SetProcesarMensajes(true);
    APantalla.Reloj();
}

void CursorNormal(TMyScreen& APantalla) {
    APantalla.SetProcesarMensajes(true);
    APantalla.Normal();
}

TCursorOcupado::TCursorOcupado(TMyScreen& pantalla)
    : FPantalla(pantalla), FAnterior(pantalla.Cursor()) {
    FPantalla.Reloj();
}

TCursorOcupado::~TCursorOcupado() {
    switch (FAnterior) {
    case TCursorPantalla::Normal:
        FPantalla.Normal();
        break;
    case TCursorPantalla::AppStart:
        FPantalla.AppStart();
        break;
    case TCursorPantalla::Reloj:
        FPantalla.Reloj();
        break;
    }
}

QString FormatoDosDecimales(double valor) {
    const bool negativo = valor < 0;
    // Hundredths, rounded half away from zero; the small nudge absorbs binary representation
    // error (1.005 is stored as 1.00499999...).
    const double centesimos = std::round(std::fabs(valor) * 100.0 * (1.0 + 1e-12));
    // Example: 2.5 gives 250 hundredths, so entero is 2 and frac is 50. "50" loses its trailing
    // zero and the result is "2.5". For 0.05, frac is 5 and is padded to "05".
    const auto total = static_cast<unsigned long long>(centesimos);
    const unsigned long long entero = total / 100;
    unsigned frac = unsigned(total % 100);
    QString texto;
    if (entero != 0)
        texto = QString::number(entero);
    if (frac != 0) {
        QString dec = QString::number(frac).rightJustified(2, QLatin1Char('0'));
        if (dec.endsWith(QLatin1Char('0')))
            dec.chop(1);
        texto += QLocale().decimalPoint() + dec;
    }
    // Zero, and any value that rounds to zero, returns an empty text without a sign.
    if (negativo && !texto.isEmpty())
        texto.prepend(QLatin1Char('-'));
    return texto;
}

QString TamanoTexto(int64_t ABytes) {
    constexpr int64_t KB = 1024, MB = 1048576, GB = 1073741824;
    // The comparisons are strict, so exactly 1024 gives "1024 bytes", while 1536 gives "1.5 KB".
    if (ABytes > GB)
        return FormatoDosDecimales(double(ABytes) / double(GB)) + QStringLiteral(" GB");
    if (ABytes > MB)
        return FormatoDosDecimales(double(ABytes) / double(MB)) + QStringLiteral(" MB");
    if (ABytes > KB)
        return FormatoDosDecimales(double(ABytes) / double(KB)) + QStringLiteral(" KB");
    return FormatoDosDecimales(double(ABytes)) + QStringLiteral(" bytes");
}

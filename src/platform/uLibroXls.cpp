// The ".xls" reader (the binary workbooks of Excel 97 to 2003) through freexl.
#include "platform/uLibroExcel.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

QString Archivo(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

[[noreturn]] void Danado(const QString& ruta, int codigo) {
    throw ELibroError(
        QString::fromUtf8("El archivo \"%1\" no es un libro de Microsoft Excel 97-2003 "
                          "válido o está dañado. Ábralo en Excel, guárdelo de nuevo "
                          "e inténtelo otra vez. (código %2 del lector)")
            .arg(Archivo(ruta))
            .arg(codigo));
}

/// freexl gives dates as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
QString TextoFecha(int tipo, const char* texto) {
    const QString t = QString::fromLatin1(texto ? texto : "");
    if (tipo == FREEXL_CELL_TIME)
        return t;
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        return t;
    QString r = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (tipo == FREEXL_CELL_DATETIME && t.size() > 11 && t.mid(11) != QLatin1String("00:00:00"))
        r += QLatin1Char(' ') + t.mid(11);
    return r;
}

class TLibroXls : public TLibroExcel {
public:
    TLibroXls(const QString& ruta, const TLimitesLibro& limites)
        : TLibroExcel(ruta), FLimites(limites) {
        const QFileInfo info(ruta);
        if (!info.isFile())
            throw ELibroError(QString::fromUtf8("No se encontró el libro \"%1\". Revise la ruta.")
                                  .arg(Archivo(ruta)));
        // The whole file is parsed when it is opened.
        if (uint64_t(info.size()) > limites.maxParte)
            throw ELibroError(QString::fromUtf8("El libro \"%1\" pasa de lo que el programa puede "
                                                "leer: ocupa %2 MB. Divida el libro en archivos "
                                                "más pequeños.")
                                  .arg(Archivo(ruta))
                                  .arg(info.size() >> 20));
        const int r = freexl_open(QFile::encodeName(ruta).constData(), &FHandle);
        if (r != FREEXL_OK) {
            FHandle = nullptr;
            Danado(ruta, r);
        }
        unsigned int valor = 0;
        if (freexl_get_info(FHandle, FREEXL_BIFF_PASSWORD, &valor) == FREEXL_OK &&
            valor == FREEXL_BIFF_OBFUSCATED) {
            Cerrar();
            throw ELibroError(
                QString::fromUtf8("El libro \"%1\" está protegido con contraseña. "
                                  "Quite la contraseña en Excel e inténtelo otra vez.")
                    .arg(Archivo(ruta)));
        }
        unsigned int hojas = 0;
        if (freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK) {
            Cerrar();
            Danado(ruta, FREEXL_BIFF_WORKBOOK_NOT_FOUND);
        }
        for (unsigned int i = 0; i < hojas && i < 65535; ++i) {
            const char* nombre = nullptr;
            if (freexl_get_worksheet_name(FHandle, (unsigned short)i, &nombre) == FREEXL_OK &&
                nombre)
                FHojas << QString::fromUtf8(nombre);
        }
    }
    ~TLibroXls() override { Cerrar(); }

    QStringList Hojas() const override { return FHojas; }

    void LeerHoja(const QString& hoja, const std::function<bool(TFilaLibro&)>& alFila) override {
        const qsizetype i = FHojas.indexOf(hoja);
        if (i < 0)
            HojaInexistente(hoja);
        int r = freexl_select_active_worksheet(FHandle, (unsigned short)i);
        if (r != FREEXL_OK)
            Danado(Ruta(), r);
        unsigned int filas = 0;
        unsigned short columnas = 0;
        r = freexl_worksheet_dimensions(FHandle, &filas, &columnas);
        if (r != FREEXL_OK)
            Danado(Ruta(), r);
        if (int64_t(filas) > FLimites.maxFilas || int(columnas) > FLimites.maxColumnas)
            Danado(Ruta(), FREEXL_CRAFTED_FILE);
        TFilaLibro fila;
        for (unsigned int f = 0; f < filas; ++f) {
            fila.numero = int64_t(f) + 1;
            fila.celdas.assign(columnas, QString());
            for (unsigned short c = 0; c < columnas; ++c) {
                FreeXL_CellValue v;
                r = freexl_get_cell_value(FHandle, f, c, &v);
                if (r != FREEXL_OK)
                    Danado(Ruta(), r);
                switch (v.type) {
                case FREEXL_CELL_INT:
                    fila.celdas[c] = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    fila.celdas[c] = TextoNumeroLibro(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    fila.celdas[c] = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    fila.celdas[c] = TextoFecha(v.type, v.value.text_value);
                    break;
                default:
                    break;
                }
            }
            while (!fila.celdas.empty() && fila.celdas.back().isEmpty())
                fila.celdas.pop_back();
            if (!alFila(fila))
                return;
        }
    }

    int64_t ContarFilas(const QString& hoja) override {
        const qsizetype i = FHojas.indexOf(hoja);
        if (i < 0)
            HojaInexistente(hoja);
        int r = freexl_select_active_worksheet(FHandle, (unsigned short)i);
        unsigned int filas = 0;
        unsigned short columnas = 0;
        if (r == FREEXL_OK)
            r = freexl_worksheet_dimensions(FHandle, &filas, &columnas);
        if (r != FREEXL_OK)
            Danado(Ruta(), r);
        return int64_t(filas);
    }

private:
    void Cerrar() {
        if (FHandle)
            freexl_close(FHandle);
        FHandle = nullptr;
    }

    const void* FHandle = nullptr;
    QStringList FHojas;
    TLimitesLibro FLimites;
};

} // namespace

std::unique_ptr<TLibroExcel> AbrirLibroXls(const QString& ruta, const TLimitesLibro& limites) {
    return std::make_unique<TLibroXls>(ruta, limites);
}

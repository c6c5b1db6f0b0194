#pragma once
// The companies the grid's tests show: six rows with a name, a state, a head count, an exporter
// flag, a rating, a date and a hidden colour, under two bands; a large random directory of the
// same columns; and a model over the six rows.
#include "FuenteMemoria.h"
#include "grid/uGridModelo.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace datosgrid {

enum { cNombre, cEstado, cEmpleados, cExportador, cCalificacion, cFecha, cColor };

inline QDateTime Fecha(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(10, 30), Qt::UTC);
}

inline void Llenar(TFuenteMemoria& f) {
    f.Agregar(11,
              {"Álvarez Hermanos", "Jalisco", qint64(10), true, qint64(3), Fecha(2023, 1, 5), {}});
    f.Agregar(
        12, {"ALVARADO y Cía", "Nuevo León", qint64(250), false, qint64(5), Fecha(2022, 6, 1), {}});
    f.Agregar(13, {"Comercial Gómez", "Jalisco", qint64(40), {}, qint64(0), {}, "zzz"});
    f.Agregar(14,
              {"Distribuidora Garza", "Sonora", qint64(7), true, qint64(1), Fecha(2021, 3, 9), {}});
    f.Agregar(
        15,
        {"Garibay Textiles", "Nuevo León", qint64(120), false, qint64(4), Fecha(2023, 1, 5), {}});
    f.Agregar(16, {"Ángeles del Norte", {}, qint64(15), true, qint64(2), Fecha(2020, 12, 31), {}});
}

inline QVector<TGridBanda> Bandas() {
    return {{"general", "Información General", false, {}},
            {"especifica", "Información Específica", false, {}}};
}

inline QVector<TGridColumna> Columnas() {
    QVector<TGridColumna> c;
    c.append({"NOMBRE", cNombre, "Razón social", 200, 0, false, false, TGridTipo::Texto, {}});
    c.append({"ESTADO", cEstado, "Estado", 100, 0, false, false, TGridTipo::Texto, {}});
    c.append({"EMPLEADOS", cEmpleados, "Empleados", 90, 1, false, false, TGridTipo::Entero, {}});
    c.append(
        {"EXPORTADOR", cExportador, "Exportador", 80, 1, false, false, TGridTipo::Booleano, {}});
    c.append({"CALIFICACION",
              cCalificacion,
              "Calificación",
              90,
              0,
              false,
              false,
              TGridTipo::Calificacion,
              {}});
    c.append(
        {"FECHA", cFecha, "Actualizado el", 100, 1, false, false, TGridTipo::Fecha, "dd-MMM-yyyy"});
    c.append({"COLOR", cColor, "Color", 100, 0, true, true, TGridTipo::Texto, {}});
    return c;
}

/// The painting hook the grid's tests and pictures use: the fourth row's text red when it is not
/// selected, the second column in alternating pale colours with black text.
inline void PintarDeEjemplo(int fila, int columna, bool sel, QColor& texto, QColor& fondo) {
    if (!sel && fila == 3)
        texto = QColor(200, 0, 0);
    if (columna == 1) {
        fondo = fila % 2 ? QColor(246, 252, 247) : QColor(251, 241, 240);
        texto = Qt::black;
    }
}

/// `n` companies named "Empresa <i> Gárcia" or "... Lopez", with random states and numbers.
inline void LlenarGrande(TFuenteMemoria& f, int n, unsigned semilla) {
    const QStringList estados = {"Jalisco", "Sonora", "Nuevo León", "Yucatán", "Oaxaca"};
    std::mt19937 rng(semilla);
    for (int i = 0; i < n; ++i)
        f.Agregar(i + 1,
                  {QStringLiteral("Empresa %1 %2").arg(i).arg(rng() % 2 ? "Gárcia" : "Lopez"),
                   estados[int(rng() % 5)],
                   qint64(rng() % 500),
                   bool(rng() % 2),
                   qint64(rng() % 6),
                   {},
                   {}});
}

/// How many names contain `texto`.
inline int Contar(const TFuenteMemoria& f, const QString& texto) {
    int n = 0;
    for (int i = 0; i < f.Filas(); ++i)
        n += f.Texto(i, cNombre).contains(texto);
    return n;
}

/// A model over the six companies, with both bands and all columns.
class ModeloGrid : public ::testing::Test {
protected:
    void SetUp() override {
        Llenar(fuente);
        modelo.SetColumnas(Bandas(), Columnas());
        modelo.SetFuente(&fuente);
    }
    TFuenteMemoria fuente;
    TGridModelo modelo;
};

using V = std::vector<int64_t>;

} // namespace datosgrid

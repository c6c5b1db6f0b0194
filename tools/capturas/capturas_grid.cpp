// Pictures of the banded grid on a small directory: its bands with a painting hook, with the
// filter row and the find panel, and grouped by two columns.
#include "FuenteMemoria.h"
#include "capturas.h"

#include "widgets/uGridBandas.h"
#include "widgets/uGridModelo.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

enum { cNombre, cEstado, cEmpleados, cExportador, cCalificacion, cFecha, cColor };

QDateTime Fecha(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(10, 30), Qt::UTC);
}

void Llenar(TFuenteMemoria& f) {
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

QVector<TGridBanda> Bandas() {
    return {{"general", "Información General", false, {}},
            {"especifica", "Información Específica", false, {}}};
}

QVector<TGridColumna> Columnas() {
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

} // namespace

TEST(Grid, BandasFiltroYGrupos) {
    TFuenteMemoria fuente;
    Llenar(fuente);
    TGridBandas grid;
    grid.resize(900, 320);
    grid.SetColumnas(Bandas(), Columnas());
    grid.SetFuente(&fuente);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    grid.SetPintarCelda([](int fila, int columna, bool sel, QColor& texto, QColor& fondo) {
        if (!sel && fila == 3)
            texto = QColor(200, 0, 0);
        if (columna == 1) {
            fondo = fila % 2 ? QColor(246, 252, 247) : QColor(251, 241, 240);
            texto = Qt::black;
        }
    });
    grid.SeleccionarRowids({12});
    EXPECT_TRUE(capturas::Guardar(&grid, "grid-bandas"));

    grid.SetFilaFiltroVisible(true);
    grid.AbrirPanelBusqueda();
    grid.SetTextoBusqueda("ga");
    EXPECT_TRUE(capturas::Guardar(&grid, "grid-filtro-busqueda"));
    grid.LimpiarFiltros();
    grid.SetPanelBusquedaVisible(false);
    grid.SetFilaFiltroVisible(false);
    grid.SetCajaGruposVisible(true);
    grid.Agrupar(1);
    grid.Agrupar(3);
    grid.ExpandirGrupo(1, true);
    grid.ExpandirGrupo(2, true);
    EXPECT_TRUE(capturas::Guardar(&grid, "grid-agrupado"));
}

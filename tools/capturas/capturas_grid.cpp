// Pictures of the banded grid on a small directory: its bands with a painting hook, with the
// filter row and the find panel, and grouped by two columns.
#include "DatosGrid.h"
#include "capturas.h"

#include "widgets/uGridBandas.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace datosgrid;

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
    grid.SetPintarCelda(PintarDeEjemplo);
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

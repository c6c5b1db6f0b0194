// Pictures of the widgets: the ribbon, the key tips, the backstage view, the tiles, the status
// bar, the icons and the colour palette.
#include "capturas.h"
#include "ventana_prueba.h"

#include "widgets/uIconos.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using capturas::Carpeta;
using capturas::Guardar;

class Widgets : public ::testing::Test {
protected:
    // Each test starts from the test window shown active with the fixture font and four recent
    // databases, the first one current.
    void SetUp() override {
        QFont f(QStringLiteral("Segoe UI"), 9);
        v.setFont(f);
        // An ASSERT in SetUp stops the test when the window cannot be shown active.
        ASSERT_TRUE(MostrarActiva(&v));
        QList<TTile> recientes;
        for (const char* n :
             {"Clientes 2024", "Proveedores Monterrey", "Directorio Jalisco", "Prospectos CDMX"})
            recientes << TTile{
                QString::fromUtf8(n),
                QStringLiteral("/home/ana/Documents/Olvix/Tarvex/%1.sdb").arg(QString::fromUtf8(n)),
                iconos::Icono("base-datos"),
                {}};
        v.Recientes->Tiles()->Establecer(recientes);
        v.Recientes->SetFilaActual(0);
    }

    TVentanaPrueba v;
};

TEST_F(Widgets, Ribbon) {
    v.Ribbon->SetNombreDocumento("Clientes 2024");
    v.Estado->SetTexto(0, "Clientes 2024");
    v.Estado->SetTexto(1, "1,234 Empresas registradas");
    v.Estado->SetTexto(2, "Una empresa seleccionada");
    v.Estado->SetTexto(5, "1.0.0");
    // A total of 10 at position 5 fills the progress bar halfway.
    v.Progreso->SetTotal(10);
    v.Progreso->SetPosicion(5);
    v.Accion("Búsqueda rápida")->setChecked(true);
    v.Color->SetColor(Qt::red);
    v.Rating->SetCalificacion(3);
    EXPECT_TRUE(Guardar(&v, "ventana"));
    EXPECT_TRUE(Guardar(v.Ribbon, "ribbon"));
    EXPECT_TRUE(Guardar(v.Estado, "statusbar"));
}

TEST_F(Widgets, RibbonSinBase) {
    // These actions, the colour button and the rating are disabled so the ribbon is drawn as it
    // looks with no database open.
    for (const char* c :
         {"Agregar", "Editar", "Eliminar", "WhatsApp", "Buscar", "Búsqueda rápida", "Filtro",
          "Agrupar", "Enviar correo", "Eliminar correos", "Cuentas de correo electrónico"})
        v.Accion(QString::fromUtf8(c))->setEnabled(false);
    v.Color->setEnabled(false);
    v.Rating->setEnabled(false);
    v.Estado->SetTexto(0, "No hay base abierta");
    EXPECT_TRUE(Guardar(v.Ribbon, "ribbon-inactivo"));
}

TEST_F(Widgets, KeyTips) {
    // Alt brings up the first level of key tips and 'i' goes one level deeper; the two Escapes at
    // the end back out of both levels.
    QTest::keyClick(&v, Qt::Key_Alt);
    EXPECT_TRUE(Guardar(&v, "keytips-1"));
    QTest::keyClick(&v, 'i');
    EXPECT_TRUE(Guardar(&v, "keytips-2"));
    QTest::keyClick(&v, Qt::Key_Escape);
    QTest::keyClick(&v, Qt::Key_Escape);
}

TEST_F(Widgets, Backstage) {
    v.Backstage->Popup();
    // Pages 1 through 6 are disabled, and so is Opciones, for both backstage pictures.
    for (int i = 1; i <= 6; ++i)
        v.Backstage->SetPaginaHabilitada(i, false);
    v.Opciones->setEnabled(false);
    EXPECT_TRUE(Guardar(&v, "backstage"));
    QTest::keyClick(v.Backstage, Qt::Key_Alt);
    EXPECT_TRUE(Guardar(&v, "backstage-keytips"));
    QTest::keyClick(v.Backstage, Qt::Key_Escape);
}

TEST_F(Widgets, Tiles) {
    TTileView campanas;
    campanas.resize(820, 300);
    // Multiple selection lets current row 1 and row 4, which is added with Select rather than
    // replacing, both appear selected.
    campanas.SetSeleccion(TTileView::TSeleccion::Multiple);
    campanas.SetMostrarDescripcion(false);
    QList<TTile> tiles;
    for (int i = 0; i < 11; ++i)
        tiles << TTile{QStringLiteral("Promoción de temporada %1").arg(i + 1),
                       QStringLiteral("05-mar-2024 14:30 - Pendiente"),
                       iconos::Icono("campana"),
                       {}};
    campanas.Tiles()->Establecer(tiles);
    campanas.SetFilaActual(1);
    campanas.selectionModel()->select(campanas.model()->index(4, 0), QItemSelectionModel::Select);
    campanas.show();
    EXPECT_TRUE(Guardar(&campanas, "tiles"));

    TTileView destinatarios;
    destinatarios.resize(400, 200);
    // No tiles are set, so the view shows its empty text.
    destinatarios.SetTamanoImagen(0);
    destinatarios.SetTextoVacio("<Sin destinatarios>");
    destinatarios.show();
    EXPECT_TRUE(Guardar(&destinatarios, "tiles-vacio"));
}

TEST_F(Widgets, Iconos) {
    const QStringList nombres = iconos::Nombres();
    // The sheet has 8 columns of 90x74 cells inside a 12 px margin, and the row count is rounded
    // up by (n + 7) / 8. For example, 20 icons give 3 rows, a 732x234 sheet.
    QImage hoja(QSize(12 + 90 * 8, 12 + 74 * ((int(nombres.size()) + 7) / 8)),
                QImage::Format_ARGB32);
    hoja.fill(Qt::white);
    QPainter p(&hoja);
    for (int i = 0; i < nombres.size(); ++i) {
        const int x = 12 + (i % 8) * 90, y = 12 + (i / 8) * 74;
        // Each cell holds the 32 px icon, the 16 px icon and the disabled 16 px icon side by side,
        // with the name wrapped underneath in an 88x30 box.
        p.drawPixmap(x, y, iconos::Pixmap(nombres.at(i), 32));
        p.drawPixmap(x + 40, y + 8, iconos::Pixmap(nombres.at(i), 16));
        p.drawPixmap(x + 60, y + 8, iconos::Icono(nombres.at(i)).pixmap(16, 16, QIcon::Disabled));
        p.setPen(Qt::black);
        p.drawText(QRect(x - 4, y + 36, 88, 30), Qt::AlignLeft | Qt::TextWordWrap, nombres.at(i));
    }
    p.end();
    EXPECT_TRUE(hoja.save(Carpeta() + "/iconos.png"));
}

TEST_F(Widgets, Paleta) {
    v.Color->Paleta()->popup(QPoint(100, 100));
    // The palette is given 50 ms to show before it is captured, and it is closed afterwards.
    QTest::qWait(50);
    EXPECT_TRUE(Guardar(v.Color->Paleta(), "paleta"));
    v.Color->Paleta()->close();
}

} // namespace

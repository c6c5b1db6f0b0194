// Our painted buttons through assistive technology: the press and toggle actions of ribbon
// items and backstage entries do what a click does, and return before the command runs.
#include "ventana_prueba.h"
#include "widgets/uRibbonEditores.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class AccesibilidadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MostrarActiva(&v)); }

    TRibbonButton* Boton(const QString& caption) const {
        for (TRibbonTab* t : v.Ribbon->Tabs())
            for (TRibbonGroup* g : t->Grupos())
                for (QWidget* w : g->Items())
                    if (auto* b = qobject_cast<TRibbonButton*>(w);
                        b && b->defaultAction() == v.Accion(caption))
                        return b;
        return nullptr;
    }

    /// Runs an accessible action on a widget; false when the widget does not offer it.
    static bool Accion(QWidget* w, const QString& accion) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QAccessibleActionInterface* acciones = a ? a->actionInterface() : nullptr;
        if (!acciones || !acciones->actionNames().contains(accion))
            return false;
        acciones->doAction(accion);
        return true;
    }

    TVentanaPrueba v;
};

TEST_F(AccesibilidadTest, RibbonItemsDoWhatAClickDoes) {
    const struct {
        const char* caption;
        bool toggle; // offers the toggle action (else press)
        QAccessible::Role rol;
    } casos[] = {{"Agregar", false, QAccessible::Button},
                 {"Búsqueda rápida", true, QAccessible::Button},
                 {"Filtro", true, QAccessible::Button}, // split button: its main part
                 {"Buscar", true, QAccessible::Button}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caption);
        QAction* accion = v.Accion(QString::fromUtf8(c.caption));
        TRibbonButton* b = Boton(QString::fromUtf8(c.caption));
        ASSERT_NE(b, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.rol);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.caption));
        EXPECT_EQ(bool(a->state().checkable), c.toggle);
        const bool antes = accion->isChecked();
        QSignalSpy disparada(accion, &QAction::triggered);
        const QString nombre = c.toggle ? QAccessibleActionInterface::toggleAction()
                                        : QAccessibleActionInterface::pressAction();
        ASSERT_TRUE(Accion(b, nombre));
        EXPECT_EQ(disparada.count(), 0); // queued: the call returns first
        QTRY_COMPARE_WITH_TIMEOUT(disparada.count(), 1, 5000);
        EXPECT_EQ(accion->isChecked(), c.toggle ? !antes : false);
        EXPECT_EQ(b->isChecked(), accion->isChecked());
        EXPECT_EQ(bool(a->state().checked), accion->isChecked());
    }
}

TEST_F(AccesibilidadTest, ACommandThatOpensAModalDialogLetsTheCallReturnFirst) {
    QAction* agregar = v.Accion("Agregar");
    bool abierto = false;
    QObject::connect(agregar, &QAction::triggered, &v, [&] {
        QDialog d(&v);
        QTimer::singleShot(0, &d, [&] {
            abierto = d.isVisible();
            d.reject();
        });
        d.exec();
    });
    ASSERT_TRUE(Accion(Boton("Agregar"), QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(abierto); // the dialog had not been shown when the call returned
    QTRY_VERIFY_WITH_TIMEOUT(abierto, 5000);
}

TEST_F(AccesibilidadTest, DisabledItemOffersNoAction) {
    v.Accion("Editar")->setEnabled(false);
    QSignalSpy disparada(v.Accion("Editar"), &QAction::triggered);
    EXPECT_FALSE(Accion(Boton("Editar"), QAccessibleActionInterface::pressAction()));
    QCoreApplication::processEvents();
    EXPECT_EQ(disparada.count(), 0);
}

TEST_F(AccesibilidadTest, BackstageEntriesDoWhatAClickDoes) {
    TBackstageView* b = v.Backstage;
    b->Popup();
    QSignalSpy clic(b, &TBackstageView::PaginaClic);
    QSignalSpy cerrado(b, &TBackstageView::Cerrado);

    // A page: its tab activates it and is reported as a click ("Cerrar" is handled so).
    QAbstractButton* cerrar = b->ItemPagina(1);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(cerrar);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::PageTab);
    EXPECT_EQ(a->text(QAccessible::Name), "Cerrar");
    ASSERT_TRUE(Accion(cerrar, QAccessibleActionInterface::toggleAction()));
    QTRY_COMPARE_WITH_TIMEOUT(clic.count(), 1, 5000);
    EXPECT_EQ(clic.at(0).at(0).toInt(), 1);
    EXPECT_EQ(b->PaginaActiva(), 1);
    EXPECT_TRUE(a->state().checked);
    // toggling the active page again is a click on it, and it stays active
    ASSERT_TRUE(Accion(cerrar, QAccessibleActionInterface::toggleAction()));
    QTRY_COMPARE_WITH_TIMEOUT(clic.count(), 2, 5000);
    EXPECT_TRUE(cerrar->isChecked());

    // A button runs its command.
    QSignalSpy opciones(v.Opciones, &QAction::triggered);
    ASSERT_TRUE(Accion(b->ItemBoton(v.Opciones), QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE_WITH_TIMEOUT(opciones.count(), 1, 5000);

    // The back arrow closes the view.
    ASSERT_TRUE(Accion(b->BotonAtras(), QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE_WITH_TIMEOUT(cerrado.count(), 1, 5000);
    EXPECT_FALSE(b->EstaAbierto());
}

} // namespace

// Plain push and tool buttons of any window (a message editor's "Enviar", a dialog's
// "Aceptar") answer the call before their command opens a modal box.
TEST_F(AccesibilidadTest, PlainButtonsQueueTheirClickToo) {
    QPushButton empujar(QStringLiteral("&Guardar"), &v);
    QToolButton herramienta(&v);
    herramienta.setText(QStringLiteral("&Enviar"));
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(&empujar), static_cast<QAbstractButton*>(&herramienta)}) {
        SCOPED_TRACE(b->text().toStdString());
        bool abierto = false;
        const QMetaObject::Connection c = QObject::connect(b, &QAbstractButton::clicked, [&] {
            QDialog d(&v);
            QTimer::singleShot(0, &d, [&] {
                abierto = d.isVisible();
                d.reject();
            });
            d.exec();
        });
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), b->text().remove(QLatin1Char('&')));
        ASSERT_TRUE(Accion(b, QAccessibleActionInterface::pressAction()));
        EXPECT_FALSE(abierto);
        QTRY_VERIFY_WITH_TIMEOUT(abierto, 5000);
        QObject::disconnect(c);
    }
}

// The ribbon's colour picker and rating through assistive technology: each has its name, a role
// and its value; the picker's press opens its palette and the rating's value is set as a click
// on a star sets it, both after the call has returned.
TEST_F(AccesibilidadTest, ColourPickerAndRatingAreReadAndWorked) {
    TColorPicker* color = v.Ribbon->findChild<TColorPicker*>();
    TRating* estrellas = v.Ribbon->findChild<TRating*>();
    ASSERT_NE(color, nullptr);
    ASSERT_NE(estrellas, nullptr);

    QAccessibleInterface* c = QAccessible::queryAccessibleInterface(color);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(c->text(QAccessible::Name), "Color");
    struct {
        QColor color;
        const char* nombre;
    } colores[] = {{QColor(), "Sin color"}, {QColor(255, 0, 0), "Rojo"}};
    for (const auto& k : colores) {
        v.Color->SetColor(k.color);
        EXPECT_EQ(c->text(QAccessible::Value), QString::fromUtf8(k.nombre));
    }
    ASSERT_TRUE(Accion(color, QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(v.Color->Paleta()->isVisible()) << "queued: the call returns first";
    QTRY_VERIFY_WITH_TIMEOUT(v.Color->Paleta()->isVisible(), 5000);
    v.Color->Paleta()->close();

    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(estrellas);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->role(), QAccessible::Slider);
    EXPECT_EQ(r->text(QAccessible::Name), QString::fromUtf8("Calificación"));
    QAccessibleValueInterface* valor = r->valueInterface();
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->minimumValue().toInt(), 0);
    EXPECT_EQ(valor->maximumValue().toInt(), 5);
    v.Rating->SetCalificacion(2);
    EXPECT_EQ(valor->currentValue().toInt(), 2);
    EXPECT_EQ(r->text(QAccessible::Value), "2 de 5 estrellas");
    QSignalSpy elegida(v.Rating, &TRatingAction::CalificacionElegida);
    valor->setCurrentValue(4);
    EXPECT_EQ(elegida.count(), 0) << "queued: the call returns first";
    QTRY_COMPARE_WITH_TIMEOUT(elegida.count(), 1, 5000);
    EXPECT_EQ(elegida.at(0).at(0).toInt(), 4);
    EXPECT_EQ(valor->currentValue().toInt(), 4);
}

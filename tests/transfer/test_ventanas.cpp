// The import window driven offscreen, and the three commands with their services replaced (the
// import command also through its modal window, "Eliminar correos" also through the companion
// library).
#include "transfer/fImportar.h"
#include "transfer/uComandosTransfer.h"
#include "transfer/uImportador.h"

#include "common/uDLL.h"
#include "data/uTablaEmpresas.h"

#include "FixtureTransfer.h"
#include "GuionModal.h"
#include "HijosVentana.h"
#include "SinNombreAccesible.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

using namespace transfertest;
using testsupport::Hijo;

namespace {

// The import window's boxes and buttons, by their object names.
QLineEdit* CajaLibro(const TfrmImportar& f) {
    // Each accessor looks the widget up again by its object name on every call, so a test never
    // keeps a pointer that a rebuild of the window could leave stale.
    return Hijo<QLineEdit>(f, "bedLibro");
}
QComboBox* Hojas(const TfrmImportar& f) {
    return Hijo<QComboBox>(f, "cmbLibro");
}
QTableView* Mapeo(const TfrmImportar& f) {
    return Hijo<QTableView>(f, "grdExcel");
}
QCheckBox* MostrarLog(const TfrmImportar& f) {
    return Hijo<QCheckBox>(f, "chkMostrarLog");
}
QPushButton* Importar(const TfrmImportar& f) {
    return Hijo<QPushButton>(f, "btnGuardar");
}
QPushButton* Cerrar(const TfrmImportar& f) {
    return Hijo<QPushButton>(f, "btnCancelar");
}

/// The main window's progress, recorded among the other steps.
class TProgresoRegistro : public IProgreso {
public:
    // Holds a reference to the test's step list, so that list must outlive this object; in the
    // fixture `pasos` is declared before `progreso`, so it is built first.
    explicit TProgresoRegistro(QStringList& pasos) : FPasos(pasos) {}
    void Mostrar(const QString&, int64_t total) override {
        // Only the total is recorded. The export expectations read "mostrar 0" for the chooser
        // phase and "mostrar 2" when two companies are written.
        FPasos << QString("mostrar %1").arg(total);
    }
    // Progress steps are ignored, so the recorded step lists do not depend on how often a run
    // reports its advance.
    void Avance(int64_t) override {}
    void Ocultar() override { FPasos << "ocultar"; }

private:
    QStringList& FPasos;
};

// Replaces the transfer services and the environment's library and desktop hooks with recorders.
// Every interaction then appears as a line in `pasos`, in the order it happened.
class VentanasTest : public TransferTest {
protected:
    /// Types the workbook's path and chooses the sheet, as a user does with the keyboard.
    static void Elegir(TfrmImportar& f, const QString& libro, const QString& hoja) {
        // The box takes the focus first, as it would for a typing user. The typed-sheet test then
        // relies on the focus having moved on to the sheet list after Return.
        CajaLibro(f)->setFocus();
        CajaLibro(f)->setText(libro);
        // Return confirms the typed path, which is what lets the window read the workbook and fill
        // the sheet list.
        QTest::keyClick(CajaLibro(f), Qt::Key_Return);
        // An empty sheet name stops after the workbook, leaving the list for the test. Otherwise
        // textActivated is emitted directly, as if the user picked that item, even for a name the
        // list lacks.
        if (!hoja.isEmpty())
            emit Hojas(f)->textActivated(hoja);
    }
    QString MapeoExcel(TfrmImportar& f, int fila) {
        // Reads the display text of the Excel-column cell of one mapping row, which is what the
        // user sees as that row's assigned column.
        return Mapeo(f)->model()->index(fila, TModeloMapeo::colCampoExcel).data().toString();
    }
    /// Services (and companion library calls of the environment) that record what the commands
    /// do.
    TServiciosTransfer Servicios() {
        // Records the chooser's maximum, writes the fixture's persons as bits into the out
        // parameter and returns `respuestaPersonas`. A false answer stands for a cancelled
        // chooser.
        entorno.Compania.seleccionarPersonas = [this](QWidget*, int maximo, uint8_t& p) {
            pasos << QString("elegir %1").arg(maximo);
            p = personas.bits();
            return respuestaPersonas;
        };
        // Records the database path and the text, joined by "|". The disabling tests expect
        // nothing after the bar.
        entorno.Compania.cambiarEmailStatus = [this](QWidget*, const QString& base,
                                                     const QString& texto) {
            pasos << "correos " + base + "|" + texto;
            return respuestaCorreos;
        };
        // The library and desktop hooks go into the shared `entorno`, not into `s`, so they stay
        // in force after this returns. A test that wants its own cambiarEmailStatus must therefore
        // set it after calling Servicios, as the per-case loop below does.
        TServiciosTransfer s;
        // Checks that a save dialog is asked for with the xlsx extension and returns `archivo`. An
        // empty `archivo` plays a cancelled dialog, as in the "save cancelled" case.
        entorno.Escritorio.elegirArchivo = [this](QWidget*, const TDialogoArchivo& d) {
            pasos << "guardar";
            EXPECT_TRUE(d.guardar);
            EXPECT_EQ(d.extension, "xlsx");
            return archivo;
        };
        // Only the file name is recorded, so the expected steps do not depend on the temporary
        // folder. The open always reports success.
        entorno.Escritorio.abrirArchivo = [this](const QString& a) {
            pasos << "abrir " + QFileInfo(a).fileName();
            return true;
        };
        s.habilitar = [this](bool h) { pasos << (h ? "habilitar" : "deshabilitar"); };
        // Records the company total and how many message boxes were already shown. "gui 3 cajas 1"
        // thus says that three companies were read and that the refresh came after one box.
        s.actualizarGUI = [this] {
            pasos
                << QString("gui %1 cajas %2").arg(dm->Empresas().Total()).arg(guion.Cajas().size());
        };
        // Points at the fixture's member, which lives as long as the test, so the returned
        // services may be copied freely within it.
        s.progreso = &progreso;
        return s;
    }

    QStringList pasos;
    // One person by default. The round-trip test widens this to two, so that both executive names
    // are exported.
    TPersonas personas{ePersona1};
    bool respuestaPersonas = true;
    bool respuestaCorreos = true;
    // Empty by default, which the save hook hands back as a cancelled dialog.
    QString archivo;
    TProgresoRegistro progreso{pasos};
};

} // namespace

TEST_F(VentanasTest, ImportWindowFromWorkbookToFinishedRun) {
    // Every window test prepares the mapping on the importer's data module before building the
    // window on that module.
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    EXPECT_EQ(f.windowTitle(), "Importar desde Libro de Microsoft Excel");
    // With no workbook chosen, the sheet list, the grid and the import button are all disabled and
    // no status is shown.
    EXPECT_FALSE(Hojas(f)->isEnabled());
    EXPECT_FALSE(Mapeo(f)->isEnabled());
    EXPECT_FALSE(Importar(f)->isEnabled());
    EXPECT_EQ(f.Msg(), QString());

    // A file that is no workbook: said so, nothing offered.
    const QString csv = dir.filePath("datos.csv");
    // A text file that is not a workbook is used to reach the error path of the path box.
    ASSERT_TRUE(testsupport::WriteFile(csv, "a,b\n"));
    Elegir(f, csv, QString());
    EXPECT_TRUE(f.Msg().startsWith("Error: ")) << f.Msg().toStdString();
    EXPECT_FALSE(Hojas(f)->isEnabled());

    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), QString());
    EXPECT_EQ(f.Msg(), "Seleccione la hoja del Libro de Microsoft Excel");
    EXPECT_TRUE(Hojas(f)->isEnabled());
    // basico.xlsx has two sheets; the tests pick "Empresas" and "Vacía" from it.
    EXPECT_EQ(Hojas(f)->count(), 2);
    EXPECT_FALSE(Importar(f)->isEnabled()) << "nothing to import before a sheet is read";

    // A sheet name that is not in the workbook: the error, and the sheets listed anew.
    emit Hojas(f)->textActivated("Hoja9");
    EXPECT_TRUE(f.Msg().startsWith("Error: ")) << f.Msg().toStdString();
    EXPECT_TRUE(f.Msg().contains("Hoja9"));
    // A sheet name outside the workbook leaves the list refilled with the same two sheets instead
    // of emptied.
    EXPECT_EQ(Hojas(f)->count(), 2);

    emit Hojas(f)->textActivated("Empresas");
    EXPECT_EQ(f.Msg(), "Haga clic en Importar para iniciar ->");
    EXPECT_TRUE(Mapeo(f)->isEnabled());
    EXPECT_TRUE(Importar(f)->isEnabled());
    // The sheet spells the column in lower case, yet the mapping shows it in the field's own
    // spelling.
    EXPECT_EQ(MapeoExcel(f, 0), "RAZON_SOCIAL") << "the lower-case column, in the field's spelling";
    // Column 0 holds the Usar check. A row that got a column when the sheet was read starts
    // checked.
    EXPECT_EQ(Mapeo(f)->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A choice in the grid; clearing it clears Usar.
    auto* m = Mapeo(f)->model();
    // Assigning a column in the grid checks Usar for that row, and clearing the column unchecks it
    // again; the two steps are tested as a pair on row 3.
    EXPECT_TRUE(m->setData(m->index(3, TModeloMapeo::colCampoExcel), "Otra", Qt::EditRole));
    EXPECT_EQ(m->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(m->setData(m->index(3, TModeloMapeo::colCampoExcel), QString(), Qt::EditRole));
    EXPECT_EQ(m->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    QString logMostrado;
    // Replaces the log viewer, so no external program opens, and records the path it would open.
    f.mostrarLog = [&](QWidget*, const QString& a) { logMostrado = a; };
    MostrarLog(f)->setChecked(true);
    int senales = 0;
    // Counts every Copiado emission of the run; for this workbook the test expects four.
    QObject::connect(&f, &TfrmImportar::Copiado, [&] { ++senales; });
    QTest::mouseClick(Importar(f), Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(senales, 4);
    // The status counts written rows, so after a run with a rejected row it stops at 3 of 5 rather
    // than reaching the row total.
    EXPECT_EQ(f.Msg(), "Copiando 3 de 5") << "counts written rows, so it ends below the rows";
    EXPECT_EQ(Cuenta(), 3);
    // The log is written in the documents folder, named after the workbook with ".log" appended.
    EXPECT_EQ(logMostrado, dm->RutaDocumentos() + "basico.xlsx.log");
    // `guion` records every message box. Exactly one box, the report of the rejected row, is
    // expected after this run.
    ASSERT_EQ(guion.Cajas().size(), 1u) << "the rejected row is reported";
    EXPECT_TRUE(guion.Cajas()[0].texto.contains("1 filas no se pudieron importar"));
}

TEST_F(VentanasTest, TheWheelOverTheMappingScrollsTheGridAndChangesNoMapping) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    // Waits until the window is exposed, so the grid has laid out its rows and the scroll bar has
    // a range to check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), "Empresas");
    auto* m = Mapeo(f)->model();
    QStringList antes;
    // Snapshot of every row's assigned column; the wheel must leave it untouched in all cases.
    for (int r = 0; r < m->rowCount(); ++r)
        antes << MapeoExcel(f, r);
    QScrollBar* barra = Mapeo(f)->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0) << "the grid must have rows to scroll";

    // Notches down and up over an assigned row, an empty one, and one given a column by a click.
    struct TCaso {
        // `fila` is the row whose combo gets the wheel. `delta` is in eighths of a degree, with
        // 120 as one notch and a negative value scrolling down. `enfocado` gives that combo the
        // focus first.
        const char* nombre;
        int fila;
        int delta;
        bool enfocado;
    };
    const TCaso casos[] = {
        {"assigned row, down", 0, -120, false},
        {"empty row, down", 1, -120, false},
        {"empty row, up", 1, 120, false},
        {"row holding the focus, down", 0, -120, true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from the top, so the downward check sees movement from zero and the
        // upward case cannot scroll at all.
        barra->setValue(0);
        // The combo is the widget the window placed in the row's Excel-column cell; the wheel is
        // sent to it, not to the model.
        auto* combo = qobject_cast<QComboBox*>(
            Mapeo(f)->indexWidget(m->index(c.fila, TModeloMapeo::colCampoExcel)));
        ASSERT_NE(combo, nullptr);
        if (c.enfocado) {
            combo->setFocus();
            ASSERT_TRUE(combo->hasFocus());
        }
        // Qt hands a wheel event the combo leaves unaccepted on to its parent, the grid's
        // viewport; an event sent by a test is not handed on, so the test does that step.
        const QPoint centro = combo->rect().center();
        // Three notches per case, so a single notch that slipped through to the combo would still
        // show in the mapping comparison.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent rueda(centro, combo->mapToGlobal(centro), QPoint(), QPoint(0, c.delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &rueda);
            // An unaccepted event means the combo ignored the wheel; that is the condition for Qt
            // to pass it on to the grid.
            EXPECT_FALSE(rueda.isAccepted()) << "the combo keeps the wheel for itself";
            // The combo's centre is mapped into viewport coordinates, so the forwarded event lands
            // on the same row the user's pointer is over.
            const QPoint enGrid = combo->mapTo(Mapeo(f)->viewport(), centro);
            QWheelEvent siguiente(enGrid, combo->mapToGlobal(centro), QPoint(), QPoint(0, c.delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Mapeo(f)->viewport(), &siguiente);
        }
        QStringList despues;
        for (int r = 0; r < m->rowCount(); ++r)
            despues << MapeoExcel(f, r);
        EXPECT_EQ(despues, antes) << "the wheel changed a mapping";
        // Besides the model, the combo's own shown text must not have moved to another column.
        EXPECT_EQ(combo->currentText(), antes[c.fila]);
        // Only downward notches are checked for scrolling, because every case starts at value 0
        // and an upward notch has nowhere to go.
        if (c.delta < 0) {
            EXPECT_GT(barra->value(), 0) << "the grid scrolls";
        }
        // The check is that the policy does not contain all the bits of Qt::WheelFocus, so the
        // wheel can never hand the combo the focus.
        EXPECT_NE(combo->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus)
            << "the wheel does not give a combo the focus";
    }
}

TEST_F(VentanasTest, ATypedSheetNameIsReadOnEnterAndAMissingOneIsReported) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), QString());
    ASSERT_TRUE(Hojas(f)->isEnabled());
    // After Return on the path, the focus is on the sheet list, ready for the user to type a sheet
    // name.
    ASSERT_TRUE(Hojas(f)->hasFocus());

    // A name the workbook lacks, typed and confirmed with Enter.
    QTest::keyClicks(Hojas(f), "Hoja9");
    EXPECT_EQ(f.Msg(), "Seleccione la hoja del Libro de Microsoft Excel")
        << "nothing is read while the user types";
    QTest::keyClick(Hojas(f), Qt::Key_Return);
    EXPECT_TRUE(f.Msg().startsWith("Error: ")) << f.Msg().toStdString();
    EXPECT_TRUE(f.Msg().contains("Hoja9")) << f.Msg().toStdString();
    EXPECT_EQ(Hojas(f)->count(), 2) << "the sheets are listed anew";
    // After the error, the typed text is cleared along with the refill, and the import stays
    // disabled.
    EXPECT_EQ(Hojas(f)->currentText(), QString());
    EXPECT_FALSE(Importar(f)->isEnabled());

    // A name of the list typed, and taken when the user leaves the box with Tab.
    Hojas(f)->setFocus();
    QTest::keyClicks(Hojas(f), "Empresas");
    // Tab takes the typed name on leaving the box, just as Return did above.
    QTest::keyClick(Hojas(f), Qt::Key_Tab);
    EXPECT_EQ(f.Msg(), "Haga clic en Importar para iniciar ->");
    EXPECT_TRUE(Importar(f)->isEnabled());

    // The column the sheet spells "razon_social" shows in the field's spelling.
    auto* combo = qobject_cast<QComboBox*>(
        Mapeo(f)->indexWidget(Mapeo(f)->model()->index(0, TModeloMapeo::colCampoExcel)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(MapeoExcel(f, 0), "RAZON_SOCIAL");
    EXPECT_EQ(combo->currentText(), "RAZON_SOCIAL");
    // Eleven entries are the empty one plus the ten columns. The lower-case spelling is not listed
    // a second time next to the field's spelling.
    EXPECT_EQ(combo->count(), 11) << "one entry per column and the empty one, none doubled";
}

TEST_F(VentanasTest, EachRowListsTheSheetsColumnsAndItsOwnColumnOfASheetReadBefore) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    // Returns the texts of one row's column list. The loop condition also tests the pointer, so a
    // row without a combo yields an empty list.
    const auto Lista = [&](int fila) {
        auto* combo = qobject_cast<QComboBox*>(
            Mapeo(f)->indexWidget(Mapeo(f)->model()->index(fila, TModeloMapeo::colCampoExcel)));
        QStringList r;
        for (int i = 0; combo && i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    };
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), "Empresas");
    // With basico.xlsx the list opens with the empty entry and ends with the column "Otra".
    ASSERT_EQ(Lista(7).size(), 11) << "an empty entry and the ten columns";
    EXPECT_EQ(Lista(7).first(), QString());
    EXPECT_EQ(Lista(7).last(), "Otra");
    auto* m = Mapeo(f)->model();
    // Guards the row index: row 7 must be the RFC field for the later expectations on this row to
    // mean what they say.
    ASSERT_EQ(m->index(7, TModeloMapeo::colCampoMostrar).data().toString(), "RFC");
    // RFC gets the column "Otra", so the row holds a column the next workbook's sheet lacks.
    EXPECT_TRUE(m->setData(m->index(7, TModeloMapeo::colCampoExcel), "Otra", Qt::EditRole));
    // The focus leaving a list that shows the lower-case column keeps the field's spelling.
    Mapeo(f)->setFocus();
    Mapeo(f)->indexWidget(m->index(0, TModeloMapeo::colCampoExcel))->setFocus();
    Cerrar(f)->setFocus();
    EXPECT_EQ(MapeoExcel(f, 0), "RAZON_SOCIAL");
    // Another workbook whose sheet has one column: the rows keep their earlier columns, each
    // in its own list.
    Elegir(f, Libro("manual", "manual.xlsx"), "Otra");
    // Each row's list is the empty entry, the new sheet's column and, last, the row's own earlier
    // column; one row's old column does not appear in another row's list.
    EXPECT_EQ(Lista(7), (QStringList{"", "Solo", "Otra"}));
    EXPECT_EQ(Lista(0), (QStringList{"", "Solo", "RAZON_SOCIAL"}));
    ASSERT_EQ(m->index(2, TModeloMapeo::colCampoMostrar).data().toString(),
              QString::fromUtf8("Dirección"));
    // Row 2, Dirección, had no column before, so its list holds only the empty entry and the
    // sheet's single column.
    EXPECT_EQ(Lista(2), (QStringList{"", "Solo"})) << "a row without a column";
}

TEST_F(VentanasTest, ClosingTheWindowDuringARunStopsItAndKeepsWhatWasWritten) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    imp.dmImportar().SetLote(1, 60000);
    TfrmImportar f(imp.dmImportar());
    f.show();
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), "Empresas");
    // The handler runs inside the run's own signal, so it can observe the running state. It checks
    // that the controls are locked, then closes the window the way the close box would.
    QObject::connect(&f, &TfrmImportar::Copiado, &f, [&](qint64 copiadas) {
        if (copiadas == 1) {
            EXPECT_TRUE(f.EnProceso());
            EXPECT_FALSE(Importar(f)->isEnabled());
            EXPECT_FALSE(Hojas(f)->isEnabled());
            f.close(); // the close box
        }
    });
    // The click returns only after the run has stopped, so the checks below see its final state.
    QTest::mouseClick(Importar(f), Qt::LeftButton);
    EXPECT_FALSE(f.EnProceso());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // CopioEmpresas reports that rows were written even though the run was stopped, and the one
    // written row stays in the table.
    EXPECT_TRUE(f.CopioEmpresas());
    EXPECT_EQ(Cuenta(), 1);
    // No transaction is left open on the main connection after the run is stopped.
    EXPECT_FALSE(dm->fdcMain().inTransaction());
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains("Se copiaron 1 de 5 empresas"))
        << guion.Cajas()[0].texto.toStdString();
}

TEST_F(VentanasTest, AMappingThatCannotBeUsedIsReportedAndTheWindowStaysUsable) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    // The sheet "Vacía" gives an error, and the import stays disabled until a usable sheet is
    // read.
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), QString::fromUtf8("Vacía"));
    EXPECT_TRUE(f.Msg().startsWith("Error: "));
    EXPECT_FALSE(Importar(f)->isEnabled());
    emit Hojas(f)->textActivated("Empresas");
    auto* m = Mapeo(f)->model();
    // Every row's column is cleared, which also unchecks Usar as the first test showed, leaving
    // nothing assigned.
    for (int r = 0; r < m->rowCount(); ++r)
        m->setData(m->index(r, TModeloMapeo::colCampoExcel), QString(), Qt::EditRole);
    // With no column assigned, the run is refused with a box. The window stays open and enabled
    // for another try, and nothing is written.
    QTest::mouseClick(Importar(f), Qt::LeftButton);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains("No hay columnas asignadas"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(Importar(f)->isEnabled());
    EXPECT_EQ(Cuenta(), 0);
}

TEST_F(VentanasTest, ALockedDatabaseIsNamedInSpanishWithWhatToDo) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), "Empresas");
    // Another program holds the write lock of the database for the whole run.
    const QString base = dm->RutaBaseActiva();
    // A second connection to the same file. "begin immediate" takes SQLite's write lock, so the
    // import's writes cannot proceed while it is held.
    sqlite::Database otro(base);
    otro.exec("begin immediate");
    // A short busy timeout makes the run give up quickly instead of waiting out the lock.
    dm->fdcMain().setBusyTimeout(50);
    QTest::mouseClick(Importar(f), Qt::LeftButton);
    // The lock is released only after the failed run has returned.
    otro.exec("rollback");
    EXPECT_EQ(Cuenta(), 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(Importar(f)->isEnabled()) << "the user can run it again";
    EXPECT_TRUE(f.Msg().startsWith("Error: La base de datos")) << f.Msg().toStdString();
    // The status keeps to one line, while the box below carries the several parts of the
    // explanation.
    EXPECT_FALSE(f.Msg().contains('\n')) << "the status is one line";
    ASSERT_EQ(guion.Cajas().size(), 1u);
    const QString caja = guion.Cajas()[0].texto;
    // The box must name the database path, the lock, the program holding it and what to do, carry
    // SQLite's own message after "Motivo:" and give the count of companies copied.
    for (const QString& parte :
         {base, QString::fromUtf8("está bloqueada"), QString::fromUtf8("otro programa"),
          QString::fromUtf8("Cierre ese programa"), QString::fromUtf8("Motivo: database is locked"),
          QString::fromUtf8("Se copiaron 0 empresas")})
        EXPECT_TRUE(caja.contains(parte)) << parte.toStdString() << " in " << caja.toStdString();
    // The library's message is prefixed by the import's own sentence, so it is never shown without
    // context.
    EXPECT_TRUE(caja.startsWith(QString::fromUtf8("La importación se detuvo por un error: La base "
                                                  "de datos")))
        << "the library's text does not stand alone: " << caja.toStdString();

    // Once the other program lets go, the same mapping imports.
    guion.Limpiar();
    QTest::mouseClick(Importar(f), Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Cuenta(), 3);
}

TEST_F(VentanasTest, ImportCommandRunsTheModalWindowAndRefreshesAfterARun) {
    TImportador imp(*dm);
    TServiciosTransfer s = Servicios();
    // This command gets the real modal window, which `guionModal` then drives by its object name.
    s.dialogoImportar = [](QWidget* v, TdmImportar& d) { return TfrmImportar::Ejecutar(v, d); };
    const QString libro = Libro("basico-xls", "basico.xls");
    {
        // The modal script lives only in this block, so it is gone before the checks and before
        // the second command below.
        testsupport::TGuionModal guionModal;
        guionModal.Dialogo("frmImportar", [&](QDialog* d) {
            auto* f = static_cast<TfrmImportar*>(d);
            // Inside the window, the data module has a before-save step installed; after the
            // command returns, that step is removed again.
            EXPECT_TRUE(imp.dmImportar().TieneAntesDeGuardar());
            Elegir(*f, libro, "Empresas");
            // The script presses the button directly, since it already runs inside the modal
            // window's event loop.
            Importar(*f)->click();
        });
        EXPECT_TRUE(ImportarEmpresas(nullptr, *dm, imp, s));
    }
    // A single step is recorded: the refresh after the run, with three companies read and the one
    // box already shown.
    EXPECT_EQ(pasos, QStringList{"gui 3 cajas 1"}) << "the data set was read again";
    EXPECT_FALSE(imp.dmImportar().TieneAntesDeGuardar());

    // Closed without a run: no refresh.
    pasos.clear();
    {
        testsupport::TGuionModal guionModal;
        // Escape closes the window without a run. The command then returns false and records no
        // refresh.
        guionModal.Dialogo("frmImportar", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        EXPECT_FALSE(ImportarEmpresas(nullptr, *dm, imp, s));
    }
    EXPECT_TRUE(pasos.isEmpty());
}

TEST_F(VentanasTest, ExportCommandRoads) {
    // Two companies are inserted and the data set is reopened, so the selection below refers to
    // rowids it holds.
    dm->fdcMain().exec(
        "insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Acme'), (2, 'Beta')");
    dm->AbrirEmpresas(false);
    const std::vector<int64_t> dos = {2, 1};
    struct TCaso {
        const char* nombre;
        std::vector<int64_t> rowids;
        bool personas;
        QString archivo;
        bool resultado;
        QStringList pasos;
        const char* caja; // part of the error box, or nullptr
    };
    // The chosen name ends in ".xls", yet the file written and opened is "export.xlsx".
    const QString bien = dir.filePath("export.xls");
    // An empty selection gives only an error box and no steps at all. A cancelled chooser or save
    // dialog still hides the progress and re-enables the window. A file in a missing folder fails
    // after "mostrar 2", with an error box.
    const TCaso casos[] = {
        {"no selection", {}, true, bien, false, {}, "Seleccione las empresas a exportar"},
        {"chooser cancelled",
         dos,
         false,
         bien,
         false,
         {"deshabilitar", "mostrar 0", "elegir 2", "ocultar", "habilitar"},
         nullptr},
        {"save cancelled",
         dos,
         true,
         QString(),
         false,
         {"deshabilitar", "mostrar 0", "elegir 2", "guardar", "ocultar", "habilitar"},
         nullptr},
        {"written",
         dos,
         true,
         bien,
         true,
         {"deshabilitar", "mostrar 0", "elegir 2", "guardar", "mostrar 2", "abrir export.xlsx",
          "ocultar", "habilitar"},
         nullptr},
        {"failed",
         dos,
         true,
         dir.filePath("falta/x.xlsx"),
         false,
         {"deshabilitar", "mostrar 0", "elegir 2", "guardar", "mostrar 2", "ocultar", "habilitar"},
         "Ocurrió un problema al exportar: \r\nNo se pudo"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        pasos.clear();
        guion.Limpiar();
        respuestaPersonas = c.personas;
        archivo = c.archivo;
        // Fresh services are taken for every case. The hooks read `archivo` and
        // `respuestaPersonas` through `this`, so the values set just above are the ones used.
        EXPECT_EQ(ExportarEmpresas(nullptr, *dm, c.rowids, Servicios()), c.resultado);
        EXPECT_EQ(pasos, c.pasos);
        if (c.caja) {
            ASSERT_EQ(guion.Cajas().size(), 1u);
            EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(QString::fromUtf8(c.caja)))
                << guion.Cajas()[0].texto.toStdString();
            // The failure box carries the error flags.
            EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
        } else {
            EXPECT_TRUE(guion.Cajas().empty());
        }
    }
    // Only the "written" case writes, and it writes under the xlsx name, not the chosen ".xls".
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("export.xlsx")));
}

TEST_F(VentanasTest, ExportUnderAChangedNameAsksBeforeReplacingTheFileItWrites) {
    dm->fdcMain().exec("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Acme')");
    dm->AbrirEmpresas(false);
    const std::vector<int64_t> una = {1};
    const QString xlsx = dir.filePath("clientes.xlsx");
    struct TCaso {
        const char* nombre;
        QString elegido;  // what the save dialog gave
        bool existe;      // "clientes.xlsx" is there before
        int respuesta;    // the answer to the question, 0: no question expected
        bool reemplazado; // "clientes.xlsx" holds the export afterwards
    };
    // A chosen name that maps to an existing clientes.xlsx, whether through ".xls" or no
    // extension, asks first; No keeps the old file and makes the command return false. Where the
    // dialog already gave the xlsx name, no question comes, since that dialog asked itself.
    const TCaso casos[] = {
        {"changed name, existing file, No", dir.filePath("clientes.xls"), true, mb::IdNo, false},
        {"changed name, existing file, Yes", dir.filePath("clientes.xls"), true, mb::IdYes, true},
        {"no extension, existing file, No", dir.filePath("clientes"), true, mb::IdNo, false},
        {"changed name, no file yet", dir.filePath("clientes.xls"), false, 0, true},
        {"the name itself (the dialog asked)", xlsx, true, 0, true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The target is removed before each case, so only `existe` decides whether a file is
        // there.
        QFile::remove(xlsx);
        if (c.existe) {
            ASSERT_TRUE(testsupport::WriteFile(xlsx, "viejo"));
        }
        pasos.clear();
        guion.Limpiar();
        // Queues the answer for the next message box; a zero answer means no box is expected.
        if (c.respuesta)
            guion.Responder(c.respuesta);
        archivo = c.elegido;
        // The command's result equals whether the file was replaced.
        EXPECT_EQ(ExportarEmpresas(nullptr, *dm, una, Servicios()), c.reemplazado);
        if (c.respuesta) {
            ASSERT_EQ(guion.Cajas().size(), 1u);
            const TCajaMensaje& caja = guion.Cajas()[0];
            // The question names the file in quotes and the folder's absolute path.
            EXPECT_TRUE(caja.texto.contains("\"clientes.xlsx\"")) << caja.texto.toStdString();
            EXPECT_TRUE(caja.texto.contains(QDir(dir.path()).absolutePath()))
                << caja.texto.toStdString();
            EXPECT_EQ(caja.flags, mb::Confirm) << "No is the default";
        } else {
            EXPECT_TRUE(guion.Cajas().empty());
        }
        // The old content "viejo" survives exactly when the file was not replaced.
        EXPECT_EQ(testsupport::ReadFile(xlsx) == "viejo", !c.reemplazado);
        EXPECT_EQ(pasos.contains("abrir clientes.xlsx"), c.reemplazado);
        // Re-enabling is always the last step, whichever answer was given.
        EXPECT_EQ(pasos.last(), "habilitar");
    }
}

TEST_F(VentanasTest, DisablingAddressesRefreshesBeforeItsMessage) {
    TServiciosTransfer s = Servicios();
    respuestaCorreos = false;
    // A library that reports no change makes the command return false. Only its call is recorded,
    // with no refresh and no box.
    EXPECT_FALSE(EliminarCorreos(nullptr, *dm, s));
    // The command hands the library the active database path and an empty text.
    EXPECT_EQ(pasos, QStringList{"correos " + dm->RutaBaseActiva() + "|"});
    EXPECT_TRUE(guion.Cajas().empty());

    // The library said it disabled addresses but no status differs from the data set's: there
    // is nothing to read again, and the message still comes.
    pasos.clear();
    respuestaCorreos = true;
    // A library that reports a change, while no status differs from the data set, gets neither a
    // reread nor a refresh, yet the information box still comes.
    EXPECT_TRUE(EliminarCorreos(nullptr, *dm, s));
    EXPECT_EQ(pasos, QStringList{"correos " + dm->RutaBaseActiva() + "|"});
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Los correos han sido deshabilitados");
    EXPECT_EQ(guion.Cajas()[0].titulo, "Eliminar correos");
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Information);
}

TEST_F(VentanasTest, DisablingAddressesThroughTheCompanionLibrary) {
    // The program folder is pointed at the built binaries, so the real companion library is
    // loaded.
    entorno.Carpetas.Programa = testsupport::BinDir(); // where the built library is
    dm->fdcMain().exec("insert into Empresas (RAZON_SOCIAL, EJECUTIVO_EMAIL_1, "
                       "EJECUTIVO_EMAIL_STATUS_1) values ('Acme', 'ana@acme.mx', 1)");
    dm->AbrirEmpresas(false);
    // The real transfer services are used here, with only the refresh and the per-row reread
    // replaced by recorders.
    TServiciosTransfer s = ServiciosTransfer();
    int refrescos = 0;
    s.actualizarGUI = [&] { ++refrescos; };
    std::vector<int64_t> releidas;
    // Records the rowids the command asks for, then rereads them in the data set as a window
    // would.
    s.releerEmpresas = [&](std::span<const int64_t> rowids) {
        releidas.assign(rowids.begin(), rowids.end());
        dm->ReleerEmpresas(rowids);
    };
    {
        testsupport::TGuionModal guionModal;
        // Scripts the library's own dialog: the address is typed into its memo and OK is pressed.
        guionModal.Dialogo("frmCambiarEmailStatus", [](QDialog* d) {
            d->findChild<QPlainTextEdit*>("memCorreos")->setPlainText("ana@acme.mx");
            testsupport::TGuionModal::Pulsar(d, QDialogButtonBox::Ok);
        });
        guionModal.Caja(); // the library's own count
        EXPECT_TRUE(EliminarCorreos(nullptr, *dm, s));
    }
    // Only the company whose status changed is read again, and no full refresh follows.
    EXPECT_EQ(releidas, std::vector<int64_t>{1}) << "only the company it changed";
    EXPECT_EQ(refrescos, 0);
    const int fila = dm->fdqEmpresas().FilaDeRowid(1);
    EXPECT_EQ(dm->fdqEmpresas().Booleano(fila, ce::EjecutivoEmailStatus(1)),
              std::optional<bool>(false))
        << "the data set shows the change";
    // `guion` records only the command's message; the library's own box was taken by `guionModal`.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Los correos han sido deshabilitados");
}

namespace {

/// Every cell of the data set as text, row by row (the rowid first).
QStringList Celdas(const TTablaEmpresas& t) {
    // Nulls are written as "<null>", so a null cell and an empty text do not compare equal.
    QStringList r;
    for (int fila = 0; fila < t.Count(); ++fila) {
        QStringList c;
        for (int campo = 0; campo < TTablaEmpresas::kCampos; ++campo)
            c << (t.EsNulo(fila, campo) ? QStringLiteral("<null>") : t.Texto(fila, campo));
        r << c.join('|');
    }
    return r;
}

} // namespace

// The library changes statuses through its own connection and says only that it changed
// something: the companies whose statuses now differ are read again, alone and before the
// message; a company added or removed meanwhile, or a data set still being read, makes every
// company read again. Either way the data set ends as a full reading of the database.
TEST_F(VentanasTest, DisablingAddressesReadsAgainOnlyTheCompaniesItChanged) {
    struct TCaso {
        const char* nombre;
        const char* cambio;            // what the library does on its own connection
        std::vector<int64_t> releidas; // read again alone
        bool completa;                 // every company read again
    };
    // The seed has status 1 at 1, except a NULL at rowid 4; status 2 and 6 are 1; status 3 is 0,
    // except the text 'true' at rowid 3. So 'TRUE' at rowid 3 reads as before and is not reread,
    // while the NULL-to-0 change at rowid 4 is. A 5 at rowid 2 still reads as true.
    const TCaso casos[] = {
        {"statuses of several executives",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_2 = 0 where rowid in (2, 5);"
         "update Empresas set EJECUTIVO_EMAIL_STATUS_6 = 0 where rowid = 7",
         {2, 5, 7},
         false},
        {"a NULL status set, a text status left as it reads",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 0 where rowid = 4;"
         "update Empresas set EJECUTIVO_EMAIL_STATUS_3 = 'TRUE' where rowid = 3",
         {4},
         false},
        {"already disabled, or the same value written another way",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_3 = 0 where rowid = 1;"
         "update Empresas set EJECUTIVO_EMAIL_STATUS_3 = 1 where rowid = 3",
         {},
         false},
        {"true written as another number",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 5 "
         "where rowid = 2",
         {},
         false},
        {"a company deleted meanwhile",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_2 = 0 where rowid = 2;"
         "delete from Empresas where rowid = 8",
         {},
         true},
        {"a company added meanwhile",
         "insert into Empresas (RAZON_SOCIAL, EJECUTIVO_EMAIL_STATUS_1) values ('Nueva', 1)",
         {},
         true},
        {"the same count, another company",
         "delete from Empresas where rowid = 3;"
         "insert into Empresas (rowid, RAZON_SOCIAL) values (20, 'Otra')",
         {},
         true},
        {"the first company deleted", "delete from Empresas where rowid = 1", {}, true},
        {"the last company deleted", "delete from Empresas where rowid = 8", {}, true},
        {"every company deleted", "delete from Empresas", {}, true},
    };
    // One connection for a small directory; a large one is compared in ranges of rowids on
    // several connections at once (here from two companies on).
    for (const int filasParalelo : {20000, 2})
        for (const TCaso& c : casos) {
            SCOPED_TRACE(c.nombre);
            SCOPED_TRACE(filasParalelo);
            // Set before the data set is opened, so both the one-connection and the ranged
            // comparison are run for every case.
            entorno.FilasParalelo = filasParalelo;
            // The table is emptied and seeded again for each case, so every case starts from the
            // same eight companies.
            dm->fdcMain().exec("delete from Empresas");
            for (int i = 1; i <= 8; ++i)
                dm->fdcMain().exec(
                    QString("insert into Empresas (rowid, RAZON_SOCIAL, EJECUTIVO_EMAIL_STATUS_1, "
                            "EJECUTIVO_EMAIL_STATUS_2, EJECUTIVO_EMAIL_STATUS_3, "
                            "EJECUTIVO_EMAIL_STATUS_6) values (%1, 'Empresa %1', %2, 1, %3, 1)")
                        .arg(i)
                        .arg(i == 4 ? "NULL" : "1")
                        .arg(i == 3 ? "'true'" : "0")
                        .toStdString());
            dm->AbrirEmpresas(false);
            TServiciosTransfer s = Servicios();
            std::vector<int64_t> releidas;
            // Records how many boxes were shown when the reread came; "releer cajas 0" proves the
            // reread happens before the message.
            s.releerEmpresas = [&](std::span<const int64_t> rowids) {
                releidas.assign(rowids.begin(), rowids.end());
                pasos << QString("releer cajas %1").arg(guion.Cajas().size());
                dm->ReleerEmpresas(rowids);
            };
            const QString ruta = dm->RutaBaseActiva();
            // Set after Servicios, so this hook replaces the recording one. It writes the case's
            // change through its own connection to the given path and records no step.
            entorno.Compania.cambiarEmailStatus = [&](QWidget*, const QString& base,
                                                      const QString&) {
                sqlite::Database propia(base);
                propia.exec(c.cambio);
                return true;
            };
            pasos.clear();
            guion.Limpiar();
            EXPECT_TRUE(EliminarCorreos(nullptr, *dm, s));
            EXPECT_EQ(releidas, c.releidas);
            QStringList esperados;
            // At most two steps are expected: the per-row reread, or the full refresh with the new
            // total, each before any box.
            if (!c.releidas.empty())
                esperados << "releer cajas 0";
            if (c.completa)
                esperados << QString("gui %1 cajas 0").arg(dm->Empresas().Total());
            EXPECT_EQ(pasos, esperados);
            ASSERT_EQ(guion.Cajas().size(), 1u);
            EXPECT_EQ(guion.Cajas()[0].texto, "Los correos han sido deshabilitados");

            // A table read afresh from the database is compared cell by cell, so both the per-row
            // and the full path must end in the same data as a full reading.
            TTablaEmpresas completa(entorno);
            completa.Abrir(dm->fdcMain());
            EXPECT_EQ(Celdas(dm->fdqEmpresas()), Celdas(completa));
            EXPECT_EQ(ruta, dm->RutaBaseActiva());
        }
}

// While the companies are still being read in the background the data set cannot be compared
// with the database: every company is read again. Without a per-row refresh of a window the
// data set reads the changed companies itself.
TEST_F(VentanasTest, DisablingAddressesWhileLoadingOrWithoutAWindow) {
    // All the rows are inserted in one transaction.
    dm->fdcMain().exec("begin");
    // More rows than the first screen holds, so the background loading is still running after the
    // data set is opened below.
    for (int i = 1; i <= TdmBase::kFilasPrimeraPantalla + 100; ++i)
        dm->fdcMain().exec(QString("insert into Empresas (RAZON_SOCIAL, "
                                   "EJECUTIVO_EMAIL_STATUS_1) values ('Empresa %1', 1)")
                               .arg(i)
                               .toStdString());
    dm->fdcMain().exec("commit");
    entorno.Compania.cambiarEmailStatus = [](QWidget*, const QString& base, const QString&) {
        sqlite::Database propia(base);
        propia.exec("update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 0 where rowid in (3, 250)");
        return true;
    };
    int releer = 0, gui = 0;
    TServiciosTransfer s;
    s.releerEmpresas = [&](std::span<const int64_t>) { ++releer; };
    s.actualizarGUI = [&] { ++gui; };

    dm->AbrirEmpresas(false, true);
    // The data set must still be loading for this half of the test to reach the loading branch.
    ASSERT_TRUE(dm->CargandoEmpresas());
    EXPECT_TRUE(EliminarCorreos(nullptr, *dm, s));
    // While loading, no per-row reread is asked for; one full refresh is asked for instead.
    EXPECT_EQ(releer, 0);
    EXPECT_EQ(gui, 1);
    // Once loading ends, the data set shows rowid 250's new status.
    dm->TerminarCargaEmpresas();
    const int fila = dm->fdqEmpresas().FilaDeRowid(250);
    ASSERT_GE(fila, 0);
    EXPECT_EQ(dm->fdqEmpresas().Booleano(fila, ce::EjecutivoEmailStatus(1)),
              std::optional<bool>(false));

    entorno.Compania.cambiarEmailStatus = [](QWidget*, const QString& base, const QString&) {
        sqlite::Database propia(base);
        propia.exec("update Empresas set EJECUTIVO_EMAIL_STATUS_1 = NULL where rowid = 7");
        return true;
    };
    // Without a per-row reread service, the data set rereads the changed company itself, and no
    // window refresh is asked for.
    s.releerEmpresas = nullptr;
    gui = 0;
    EXPECT_TRUE(EliminarCorreos(nullptr, *dm, s));
    EXPECT_EQ(gui, 0);
    EXPECT_TRUE(
        dm->fdqEmpresas().EsNulo(dm->fdqEmpresas().FilaDeRowid(7), ce::EjecutivoEmailStatus(1)));
}

// The export command's workbook, imported through the window into the emptied table: the user
// picks in each row's list the column of the same label, and every company comes back.
TEST_F(VentanasTest, AnExportedWorkbookImportsBackThroughTheWindow) {
    sqlite::Statement ins = dm->fdcMain().prepare(
        "insert into Empresas (RAZON_SOCIAL, DIRECCION, CP, TELEFONOS, EJECUTIVO_NOMBRE_1, "
        "EJECUTIVO_NOMBRE_2) values (?1, ?2, ?3, ?4, ?5, ?6)");
    // The values must survive export and import unchanged: quotes and non-ASCII letters, a line
    // break inside a cell, leading zeros, a text shaped like the format's character escape, and an
    // empty executive name.
    const QStringList empresas[] = {
        {QString::fromUtf8("Ñandú \"La Güera\""), "Calle 5\r\nInt. 3", "01234", "0052 55 1234",
         QString::fromUtf8("José"), "Ana"},
        {"Beta", "_x0041_", "00100", "5512345678", "", "Luis"},
    };
    for (const QStringList& e : empresas) {
        // The statement is reset before each company, and its parameters are bound from 1 in the
        // order of the insert's columns.
        ins.reset();
        for (int i = 0; i < e.size(); ++i)
            ins.bind(i + 1, e[i]);
        ins.execute();
    }
    dm->AbrirEmpresas(false);
    personas = TPersonas{ePersona1, ePersona2};
    archivo = dir.filePath("directorio.xlsx");
    ASSERT_TRUE(ExportarEmpresas(nullptr, *dm, std::vector<int64_t>{1, 2}, Servicios()));
    // The table is emptied, so every company must come back through the import.
    dm->fdcMain().exec("delete from Empresas");

    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    Elegir(f, archivo, "Empresas");
    ASSERT_EQ(f.Msg(), QString::fromUtf8("Haga clic en Importar para iniciar ->"));
    auto* m = Mapeo(f)->model();
    // Field names in the same order as each company's values, so `campos[i]` names the column of
    // `e[i]`.
    const char* const campos[] = {"RAZON_SOCIAL", "DIRECCION",          "CP",
                                  "TELEFONOS",    "EJECUTIVO_NOMBRE_1", "EJECUTIVO_NOMBRE_2"};
    // For every mapping row, the entry with the row's own label is picked as a user would: focus,
    // selection, then the activated signal. Rows whose label is not in their list are skipped.
    for (int fila = 0; fila < m->rowCount(); ++fila) {
        const QString etiqueta = m->index(fila, TModeloMapeo::colCampoMostrar).data().toString();
        auto* combo = qobject_cast<QComboBox*>(
            Mapeo(f)->indexWidget(m->index(fila, TModeloMapeo::colCampoExcel)));
        ASSERT_TRUE(combo) << fila;
        const int i = combo->findText(etiqueta);
        if (i < 0)
            continue;
        combo->setFocus();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // The focus leaves the last list before the click.
    Cerrar(f)->setFocus();
    QTest::mouseClick(Importar(f), Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // No box after the run means no row was rejected.
    EXPECT_TRUE(guion.Cajas().empty());
    ASSERT_EQ(Cuenta(), 2);
    // Starts at 1 because the first value is the key the row is looked up by. coalesce lets the
    // empty executive name compare as an empty string.
    for (const QStringList& e : empresas)
        for (int i = 1; i < e.size(); ++i) {
            sqlite::Statement st =
                dm->fdcMain().prepare(std::string("select coalesce(") + campos[i] +
                                      ", '') from Empresas where RAZON_SOCIAL = ?1");
            st.bind(1, e[0]);
            ASSERT_TRUE(st.step()) << e[0].toStdString();
            EXPECT_EQ(QString::fromStdString(st.getString(0)), e[i]) << campos[i];
        }
}

// Every control of the import window has a name for a screen reader, before a workbook is
// chosen and with a sheet read into the mapping.
TEST_F(VentanasTest, CadaControlDeLaVentanaDeImportarTieneNombre) {
    TImportador imp(*dm);
    imp.dmImportar().PrepararMapeo();
    TfrmImportar f(imp.dmImportar());
    f.show();
    // The joined list of controls without an accessible name must be empty, first with the window
    // empty and then with a sheet read into the mapping.
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(f).join(", ").toStdString(), "") << "vacía";
    Elegir(f, Libro("basico-xlsx", "basico.xlsx"), "Empresas");
    ASSERT_TRUE(Mapeo(f)->isEnabled());
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(f).join(", ").toStdString(), "")
        << "con hoja";
}

/*
 * Builds the modal import window: the user picks a workbook, then one of its sheets, maps each
 * directory field to a column of that sheet, and runs the copy with a progress bar. TModeloMapeo
 * shows the mapping rows that TdmImportar holds as a three-column table. A check-box change is
 * written straight to the row, while a column choice goes through SetCampoExcel. TDelegadoColumna
 * gives each mapping cell a persistent drop-down filled from the model's Opciones. The window
 * calls the data module in order: AbrirExcel and ObtenerHojasExcel, then AbrirHojaExcel,
 * ObtenerCamposHojaExcel and RelacionarCampos, then Ejecutar, whose callback updates progress and
 * reads FDetener.
 */
#include "transfer/fImportar.h"

#include "common/uMyMessage.h"
#include "common/uMyScreen.h"
#include "data/uGral.h"
#include "widgets/uMyProgress.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Groups the digits by the current locale, so 12345 becomes "12,345" in an English locale.
QString Miles(int64_t n) {
    return QLocale().toString(qlonglong(n));
}

/// The drop-down of a mapping row. The wheel never changes it: it goes on to the grid, which
/// scrolls, so moving through the rows cannot silently change a mapping under the pointer. The
/// combo takes the focus only by a click or Tab, never by the wheel.
class TComboColumna : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Ignoring the event, rather than passing it to the base class, is what hands it on to the
    // parent viewport.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

/// The workbook column as a drop-down list of the sheet's columns (and an empty entry).
class TDelegadoColumna : public QStyledItemDelegate {
public:
    TDelegadoColumna(TModeloMapeo& modelo, QObject* parent)
        : QStyledItemDelegate(parent), FModelo(modelo) {}

    // Rows get persistent editors through AbrirEditores, so this runs once per row each time the
    // mapping is reloaded. It does not run each time a cell is entered.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* combo = new TComboColumna(parent);
        combo->setFocusPolicy(Qt::StrongFocus);
        // The accessible name uses the field's display name from the same row, so a screen reader
        // can tell the drop-downs apart.
        combo->setAccessibleName(
            QString::fromUtf8("Columna del libro para %1")
                .arg(index.siblingAtColumn(TModeloMapeo::colCampoMostrar).data().toString()));
        // Every row's list shares the one list of entries (a row that adds a column of a sheet
        // read before copies it), and the combo box does not measure each entry for its size:
        // with a sheet as wide as 16,384 columns, the 52 lists cost nothing to make.
        combo->setModel(new QStringListModel(FModelo.Opciones(), combo));
        // The combo is sized for about ten characters instead of its widest entry, so a long
        // column name does not widen the fixed-width grid.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
        // activated fires only on a user's choice, not on setCurrentIndex, so a choice is written
        // to the model at once without waiting for focus to leave the editor. The const_cast is
        // needed because createEditor is const while commitData is a non-const signal.
        connect(combo, &QComboBox::activated, combo,
                [this, combo] { emit const_cast<TDelegadoColumna*>(this)->commitData(combo); });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString v = index.data(Qt::EditRole).toString();
        // Example: the model holds "RAZON_SOCIAL" and the list is ["", "razon_social"]. The exact
        // search fails, the fixed-string search finds index 1, and that entry's text is rewritten
        // in the field's spelling.
        int i = combo->findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i < 0 && !v.isEmpty()) {
            // A column assigned by name is spelled as the field ("RAZON_SOCIAL" for the sheet's
            // "razon_social"): this row's entry for that column shows the field's spelling.
            i = combo->findText(v, Qt::MatchFixedString);
            if (i > 0)
                combo->setItemText(i, v);
        }
        // The appended entry goes only into this combo's own QStringListModel; the other rows'
        // lists and the model's Opciones stay as they were.
        if (i < 0 && !v.isEmpty()) {
            combo->addItem(v); // a column of a sheet read before
            i = combo->count() - 1;
        }
        // The blocker keeps currentIndexChanged and the other combo signals quiet while the editor
        // is being loaded from the model.
        QSignalBlocker b(combo);
        // An empty value, or one that nothing matched, leaves index 0 selected, which is the empty
        // entry meaning "no column".
        combo->setCurrentIndex(std::max(i, 0));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The column's entry shows the field's spelling of it (found without regard to case);
        // leaving the list unchanged, or choosing that column again, keeps the field's spelling.
        const QString texto = static_cast<QComboBox*>(editor)->currentText();
        // Choosing the empty entry while the row holds, say, "NIT" differs under this test, so the
        // empty text is passed to setData.
        if (texto.compare(index.data(Qt::EditRole).toString(), Qt::CaseInsensitive) != 0)
            model->setData(index, texto, Qt::EditRole);
    }

private:
    // Opciones is read each time an editor is made, so editors created after SetColumnas list the
    // sheet that was loaded last.
    TModeloMapeo& FModelo;
};

/// Shows the error log as text.
void VerLog(QWidget* parent, const QString& archivo) {
    // The viewer lives on the stack, and exec blocks until the user closes it.
    QDialog visor(parent);
    visor.setObjectName(QStringLiteral("frmVerLog"));
    visor.setWindowTitle(QFileInfo(archivo).fileName());
    visor.resize(640, 420);
    auto* lay = new QVBoxLayout(&visor);
    auto* texto = new QPlainTextEdit(&visor);
    texto->setReadOnly(true);
    texto->setAccessibleName(QString::fromUtf8("Registro de la importación"));
    QFile f(archivo);
    if (f.open(QIODevice::ReadOnly))
        texto->setPlainText(QString::fromUtf8(f.read(8 << 20)));
    lay->addWidget(texto);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &visor);
    botones->button(QDialogButtonBox::Close)->setText(QString::fromUtf8("Cerrar"));
    // The Close button has the reject role, so its rejected signal closes the viewer.
    QObject::connect(botones, &QDialogButtonBox::rejected, &visor, &QDialog::reject);
    lay->addWidget(botones);
    visor.exec();
}

} // namespace

// ---- mapping model ----

TModeloMapeo::TModeloMapeo(TdmImportar& dm, QObject* parent)
    : QAbstractTableModel(parent), FDm(dm) {}

int TModeloMapeo::rowCount(const QModelIndex& parent) const {
    // The rows are the data module's mapping vector itself, not a copy. When the module rebuilds
    // that vector, Recargar must be called so the views reread the row count.
    return parent.isValid() ? 0 : int(FDm.Mapeo().size());
}

int TModeloMapeo::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnas;
}

QVariant TModeloMapeo::data(const QModelIndex& index, int role) const {
    // The index is checked against the mapping size on every call, so a view holding an index past
    // the end gets an empty value.
    if (!index.isValid() || size_t(index.row()) >= FDm.Mapeo().size())
        return {};
    const TFilaMapeo& f = FDm.Mapeo()[size_t(index.row())];
    switch (index.column()) {
    case colUsar:
        // The Usar column offers only a check state and an accessible text, with no display text,
        // so the cell shows just the box.
        if (role == Qt::CheckStateRole)
            return f.Usar ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return f.Usar ? QString::fromUtf8("Se importa") : QString::fromUtf8("No se importa");
        return {};
    case colCampoMostrar:
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? f.CampoMostrar
                                                                         : QVariant();
    case colCampoExcel:
        // EditRole is answered here so that the delegate's setEditorData can read the current
        // column.
        return role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole
                   ? f.CampoExcel
                   : QVariant();
    }
    return {};
}

bool TModeloMapeo::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || size_t(index.row()) >= FDm.Mapeo().size())
        return false;
    TFilaMapeo& f = FDm.Mapeo()[size_t(index.row())];
    if (index.column() == colUsar && role == Qt::CheckStateRole) {
        // A row with no workbook column cannot be checked: Usar stays false, but true is still
        // returned and the row is repainted, so the box shows unchecked again.
        f.Usar = value.toInt() == Qt::Checked && !f.CampoExcel.isEmpty();
    } else if (index.column() == colCampoExcel && role == Qt::EditRole) {
        // A column change goes through the data module rather than the field, and any change it
        // makes to the row shows because the whole row is repainted below.
        FDm.SetCampoExcel(index.row(), value.toString());
    } else {
        return false;
    }
    // Every column of the row is reported, because a column change can alter what the Usar cell
    // should show.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(kColumnas - 1));
    return true;
}

Qt::ItemFlags TModeloMapeo::flags(const QModelIndex& index) const {
    Qt::ItemFlags r = Qt::ItemIsEnabled;
    // The field-name column is only enabled, neither selectable nor editable, so keyboard focus
    // stays on the check box and the drop-down.
    if (index.column() == colUsar)
        r |= Qt::ItemIsUserCheckable;
    else if (index.column() == colCampoExcel)
        r |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    return r;
}

QVariant TModeloMapeo::headerData(int section, Qt::Orientation o, int role) const {
    // Vertical headers and roles other than display get no value.
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colUsar:
        return QStringLiteral("Usar");
    case colCampoMostrar:
        return QString::fromUtf8("Campo del directorio");
    case colCampoExcel:
        return QString::fromUtf8("Columna del libro");
    }
    return {};
}

void TModeloMapeo::Recargar() {
    // Nothing lies between the two calls because the data lives in the data module. A reset makes
    // the views drop their editors, so RelacionarCampos opens them again afterwards.
    beginResetModel();
    endResetModel();
}

// ---- window ----

TfrmImportar::TfrmImportar(TdmImportar& dm, QWidget* parent)
    : QDialog(parent), FdmImportar(dm), FPantalla(dm.Entorno()),
      FModelo(new TModeloMapeo(dm, this)) {
    setObjectName(QStringLiteral("frmImportar"));
    setWindowTitle(QString::fromUtf8("Importar desde Libro de Microsoft Excel"));
    // Removes the context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(624, 441);
    // The window keeps its 624x441 size, and the layout below is sized for it.
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* lay = new QVBoxLayout(this);

    auto* filaLibro = new QHBoxLayout;
    bedLibro = new QLineEdit(this);
    bedLibro->setObjectName(QStringLiteral("bedLibro"));
    bedLibro->setPlaceholderText(QString::fromUtf8("Examine por un libro de Microsoft Excel"));
    bedLibro->setAccessibleName(QString::fromUtf8("Libro de Microsoft Excel"));
    btnExaminar = new QToolButton(this);
    btnExaminar->setObjectName(QStringLiteral("btnExaminar"));
    btnExaminar->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnExaminar->setAccessibleName(QString::fromUtf8("Examinar"));
    btnExaminar->setToolTip(QString::fromUtf8("Examinar"));
    btnExaminar->setFocusPolicy(Qt::StrongFocus);
    filaLibro->addWidget(bedLibro);
    filaLibro->addWidget(btnExaminar);
    lay->addLayout(filaLibro);

    cmbLibro = new QComboBox(this);
    cmbLibro->setObjectName(QStringLiteral("cmbLibro"));
    // The sheet name can be typed, but NoInsert keeps typed names out of the list. They are taken
    // by the editingFinished handler connected below.
    cmbLibro->setEditable(true);
    cmbLibro->setInsertPolicy(QComboBox::NoInsert);
    cmbLibro->lineEdit()->setPlaceholderText(
        QString::fromUtf8("Seleccione la hoja del libro de Microsoft Excel"));
    cmbLibro->setAccessibleName(QString::fromUtf8("Hoja del libro"));
    // The sheet box stays disabled until a workbook has been read.
    cmbLibro->setEnabled(false);
    lay->addWidget(cmbLibro);

    grdExcel = new QTableView(this);
    grdExcel->setObjectName(QStringLiteral("grdExcel"));
    grdExcel->setAccessibleName(QString::fromUtf8("Relación de campos y columnas"));
    grdExcel->setModel(FModelo);
    grdExcel->setItemDelegateForColumn(TModeloMapeo::colCampoExcel,
                                       new TDelegadoColumna(*FModelo, grdExcel));
    grdExcel->setShowGrid(false);
    grdExcel->setSortingEnabled(false);
    grdExcel->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExcel->setTabKeyNavigation(true);
    // Any trigger opens the editor, although the column cells already hold persistent drop-downs.
    grdExcel->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdExcel->horizontalHeader()->setSectionsMovable(false);
    grdExcel->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdExcel->horizontalHeader()->resizeSection(TModeloMapeo::colUsar, 30);
    grdExcel->horizontalHeader()->resizeSection(TModeloMapeo::colCampoMostrar, 150);
    grdExcel->horizontalHeader()->setSectionResizeMode(TModeloMapeo::colCampoExcel,
                                                       QHeaderView::Stretch);
    // The grid stays disabled until a sheet with columns is loaded.
    grdExcel->setEnabled(false);
    lay->addWidget(grdExcel, 1);

    pbrExcel = new QProgressBar(this);
    pbrExcel->setObjectName(QStringLiteral("pbrExcel"));
    // Progress is kept in percent, and the taskbar total of 100 below matches what SetPos
    // computes.
    pbrExcel->setRange(0, 100);
    pbrExcel->setValue(0);
    pbrExcel->setTextVisible(true);
    pbrExcel->setAlignment(Qt::AlignCenter);
    pbrExcel->setAccessibleName(QString::fromUtf8("Estado de la importación"));
    lay->addWidget(pbrExcel);
    tbrImportar = new TTaskbarProgress(dm.Entorno(), this);
    tbrImportar->SetBarra(pbrExcel);
    tbrImportar->SetTotal(100);

    auto* abajo = new QHBoxLayout;
    chkMostrarLog =
        new QCheckBox(QString::fromUtf8("Mostrar Log al terminar la importación"), this);
    chkMostrarLog->setObjectName(QStringLiteral("chkMostrarLog"));
    btnGuardar = new QPushButton(QStringLiteral("Importar"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    // Importar stays disabled until a sheet with columns is loaded.
    btnGuardar->setEnabled(false);
    // Without auto-default, pressing Enter in the path or sheet box confirms the typed text
    // instead of pressing a button.
    btnGuardar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    abajo->addWidget(chkMostrarLog);
    abajo->addStretch();
    abajo->addWidget(btnGuardar);
    abajo->addWidget(btnCancelar);
    lay->addLayout(abajo);

    // Returns an empty string when the dialog is cancelled, and the browse handler then changes
    // nothing.
    elegirArchivo = [](QWidget* w) {
        QFileDialog d(w);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilter(QString::fromUtf8("Libro de Microsoft Excel (*.xlsx)"));
        d.setDefaultSuffix(QStringLiteral("xlsx"));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()
                   ? d.selectedFiles().constFirst()
                   : QString();
    };
    mostrarLog = VerLog;

    connect(btnExaminar, &QToolButton::clicked, this, &TfrmImportar::bedLibroPropertiesButtonClick);
    connect(bedLibro, &QLineEdit::editingFinished, this, &TfrmImportar::bedLibroPropertiesValidate);
    connect(cmbLibro, &QComboBox::textActivated, this, &TfrmImportar::cmbLibroPropertiesChange);
    // A typed sheet name is taken when the user confirms it (Enter, or leaving the box); a name
    // of the list was already taken by the choice. Taking it at each keystroke would read a
    // sheet for every partial name and, on the error, reload the list under the user's typing.
    connect(cmbLibro->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString texto = cmbLibro->currentText();
        // The guards skip an empty name, the sheet already open, and a box left disabled by an
        // error.
        if (!texto.isEmpty() && texto != FdmImportar.Hoja() && cmbLibro->isEnabled())
            cmbLibroPropertiesChange(texto);
    });
    connect(btnGuardar, &QPushButton::clicked, this, &TfrmImportar::btnGuardarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmImportar::reject);
    SetMsg(QString());
}

TfrmImportar::~TfrmImportar() = default;

bool TfrmImportar::Ejecutar(QWidget* parent, TdmImportar& dm) {
    TfrmImportar frm(dm, parent);
    const int r = frm.exec();
    // A run that was stopped or failed after copying rows still makes this true. For example, a
    // run stopped at row 10 closes with Rejected, yet CopioEmpresas is set.
    return r == QDialog::Accepted || frm.CopioEmpresas();
}

void TfrmImportar::SetMsg(const QString& texto) {
    pbrExcel->setFormat(texto);
    pbrExcel->setAccessibleDescription(texto);
    // The status is painted at once, because it is often set just before long blocking work, when
    // the event loop cannot paint it.
    pbrExcel->repaint();
}

QString TfrmImportar::Msg() const {
    return pbrExcel->format();
}

void TfrmImportar::SetPos(int64_t pos) {
    FPos = pos;
    const int64_t total = FdmImportar.RecordCount();
    // Example: position 250 of 1000 gives 25. The product is taken in 64 bits before dividing, and
    // a total of zero or less shows 50.
    tbrImportar->SetPosicion(total > 0 ? int(pos * 100 / total) : 50);
}

// Cerrar and the log check box are left enabled, so a run can still be stopped through Cerrar.
void TfrmImportar::HabilitarControles(bool AEnabled) {
    bedLibro->setEnabled(AEnabled);
    btnExaminar->setEnabled(AEnabled);
    cmbLibro->setEnabled(AEnabled);
    grdExcel->setEnabled(AEnabled);
    btnGuardar->setEnabled(AEnabled);
}

bool TfrmImportar::AbrirLibro() {
    // The cursor is restored on both the normal path and the exception path, and the exception is
    // then passed on.
    FPantalla.Reloj();
    bool ok = false;
    try {
        if (FdmImportar.AbrirExcel(bedLibro->text().trimmed())) {
            QStringList hojas;
            // The sheet list is filled with whatever names came back even when this reports
            // failure.
            ok = FdmImportar.ObtenerHojasExcel(hojas);
            const QSignalBlocker b(cmbLibro);
            cmbLibro->clear();
            cmbLibro->addItems(hojas);
            // No sheet is preselected; the user must choose one before any sheet is read.
            cmbLibro->setCurrentIndex(-1);
            cmbLibro->setEditText(QString());
        }
    } catch (...) {
        FPantalla.Normal();
        throw;
    }
    FPantalla.Normal();
    return ok;
}

void TfrmImportar::bedLibroPropertiesButtonClick() {
    const QString archivo = elegirArchivo ? elegirArchivo(this) : QString();
    if (archivo.isEmpty())
        return;
    bedLibro->setText(archivo);
    // setText does not emit editingFinished, so validation is called directly.
    bedLibroPropertiesValidate();
}

void TfrmImportar::bedLibroPropertiesValidate() {
    const QString ruta = bedLibro->text().trimmed();
    // If the path is already the open workbook, nothing is read again, so editingFinished firing
    // once more when focus leaves costs nothing.
    if (ruta.isEmpty() || ruta == FdmImportar.Archivo())
        return;
    FPantalla.Reloj();
    try {
        if (AbrirLibro()) {
            SetMsg(QString::fromUtf8(rsSeleccioneHoja));
            // The sheet box is enabled only when the path names an existing file.
            cmbLibro->setEnabled(QFileInfo::exists(ruta));
            // Importar waits until a sheet has been chosen from the newly read workbook.
            btnGuardar->setEnabled(false);
            if (cmbLibro->isEnabled())
                cmbLibro->setFocus();
        } else if (!FdmImportar.ExcelAbierto()) {
            // Nothing of the workbook read before is offered any longer.
            const QSignalBlocker b(cmbLibro);
            cmbLibro->clear();
            cmbLibro->setEnabled(false);
            grdExcel->setEnabled(false);
            btnGuardar->setEnabled(false);
            SetMsg(QString::fromUtf8("Error: %1")
                       .arg(QString::fromUtf8(
                                "el archivo \"%1\" no es un libro de Microsoft Excel (.xlsx o "
                                ".xls). Elija un libro de Excel.")
                                .arg(QFileInfo(ruta).fileName())));
        }
    } catch (const std::exception& e) {
        // After an exception the sheet box and Importar are disabled, and the grid is left as it
        // was.
        SetMsg(QString::fromUtf8("Error: %1").arg(QString::fromUtf8(e.what())));
        cmbLibro->setEnabled(false);
        btnGuardar->setEnabled(false);
    }
    FPantalla.Normal();
}

void TfrmImportar::cmbLibroPropertiesChange(const QString& texto) {
    // Sheet changes are ignored while a run is copying rows.
    if (FEnProceso)
        return;
    FPantalla.Reloj();
    try {
        // When the sheet cannot be opened, no message is shown and the current mapping stays.
        if (FdmImportar.AbrirHojaExcel(texto)) {
            QStringList columnas;
            if (FdmImportar.ObtenerCamposHojaExcel(columnas)) {
                // The columns are set before RelacionarCampos, so the editors it opens list the
                // new sheet's columns.
                FModelo->SetColumnas(columnas);
                SetMsg(QString::fromUtf8(rsHagaClicImportar));
                grdExcel->setEnabled(true);
                RelacionarCampos();
                btnGuardar->setEnabled(true);
            } else {
                // For an empty sheet the drop-downs are left with only the empty entry. The grid's
                // enabled state is not changed.
                FModelo->SetColumnas({});
                SetMsg(QString::fromUtf8("Error: %1")
                           .arg(QString::fromUtf8("la hoja \"%1\" está vacía").arg(texto)));
                btnGuardar->setEnabled(false);
            }
        }
    } catch (const std::exception& e) {
        SetMsg(QString::fromUtf8("Error: %1").arg(QString::fromUtf8(e.what())));
        btnGuardar->setEnabled(false);
        try {
            // The workbook is read again to refresh the sheet list after the failure; its boolean
            // result is not used. If that read also throws, focus goes back to the path box.
            AbrirLibro();
        } catch (const std::exception& e2) {
            SetMsg(QString::fromUtf8("Error: %1").arg(QString::fromUtf8(e2.what())));
            bedLibro->setFocus();
        }
    }
    FPantalla.Normal();
}

void TfrmImportar::RelacionarCampos() {
    // Order matters: the data module proposes the mapping, the views reset, the editors reopen,
    // and the current cell goes to the first row's column so the keyboard starts there.
    FdmImportar.RelacionarCampos();
    FModelo->Recargar();
    AbrirEditores();
    grdExcel->setCurrentIndex(FModelo->index(0, TModeloMapeo::colCampoExcel));
}

void TfrmImportar::AbrirEditores() {
    // Each row gets a persistent drop-down, so every mapping is visible without clicking into a
    // cell.
    for (int r = 0; r < FModelo->rowCount(); ++r)
        grdExcel->openPersistentEditor(FModelo->index(r, TModeloMapeo::colCampoExcel));
}

void TfrmImportar::btnGuardarClick() {
    // processEvents inside the callback can deliver events during a run, so a second start is
    // refused.
    if (FEnProceso)
        return;
    FPantalla.Reloj();
    HabilitarControles(false);
    FEnProceso = true;
    FDetener = false;
    TResultadoImportacion res;
    try {
        QElapsedTimer reloj;
        reloj.start();
        // The callback receives the rows copied and the total; returning false asks the data
        // module to stop.
        res = FdmImportar.Ejecutar([&](int64_t copiadas, int64_t total) {
            FCopio = FCopio || copiadas > 0;
            emit Copiado(copiadas, total);
            // The text and the taskbar move a few times a second; the window keeps painting and
            // answers the close request in between.
            if (reloj.elapsed() >= 40 || copiadas == total) {
                reloj.restart();
                SetPos(copiadas);
                SetMsg(QString::fromUtf8("Copiando %1 de %2").arg(Miles(copiadas), Miles(total)));
                // Events are processed here, and this is how Cerrar or the title-bar close can set
                // FDetener during the run.
                QCoreApplication::processEvents();
            }
            return !FDetener;
        });
        // Shows the final count even when the last callback was throttled.
        SetPos(res.copiadas);
        SetMsg(QString::fromUtf8("Copiando %1 de %2").arg(Miles(res.copiadas), Miles(res.total)));
    } catch (const std::exception& e) {
        // Nothing was written: the mapping or the workbook cannot be used as it is.
        FEnProceso = false;
        HabilitarControles(true);
        FPantalla.Normal();
        TMyMessage(FdmImportar.Entorno()).ShowMsgError(QString::fromUtf8(e.what()));
        return;
    }
    // Also covers a run whose callback never saw a copied row although the result reports some.
    FCopio = FCopio || res.copiadas > 0;
    FEnProceso = false;
    HabilitarControles(true);
    grdExcel->setCurrentIndex(FModelo->index(0, TModeloMapeo::colCampoExcel));
    FPantalla.Normal();

    // The log is shown before any result message, including after an error or a stop.
    if (chkMostrarLog->isChecked() && mostrarLog)
        mostrarLog(this, FdmImportar.ArchivoLog());
    if (!res.error.isEmpty()) {
        // The status is one line; the box below gives the whole text.
        SetMsg(QString::fromUtf8("Error: %1").arg(res.error.section(QStringLiteral("\r\n"), 0, 0)));
        TMyMessage(FdmImportar.Entorno())
            .ShowMsgError(
                QString::fromUtf8("La importación se detuvo por un error: %1\r\nSe copiaron %2 "
                                  "empresas, que quedaron guardadas; las filas siguientes no se "
                                  "importaron. Revise el libro y el archivo \"%3\".")
                    .arg(res.error, Miles(res.copiadas), FdmImportar.ArchivoLog()));
        // After an error the window stays open. Any rows already copied are recorded in FCopio, so
        // Ejecutar still returns true.
        return;
    }
    if (res.cancelada) {
        TMyMessage(FdmImportar.Entorno())
            .ShowMsg(
                QString::fromUtf8("Se detuvo la importación. Se copiaron %1 de %2 empresas, que "
                                  "quedaron guardadas; las filas siguientes no se importaron.")
                    .arg(Miles(res.copiadas), Miles(res.total)),
                windowTitle(), mb::Information);
        // A stopped run closes the window as rejected, and Ejecutar's result then depends on
        // CopioEmpresas.
        done(QDialog::Rejected);
        return;
    }
    if (res.rechazadas > 0)
        TMyMessage(FdmImportar.Entorno())
            .ShowMsg(QString::fromUtf8("Se copiaron %1 empresas. %2 filas no se pudieron "
                                       "importar; están anotadas en \"%3\".")
                         .arg(Miles(res.copiadas), Miles(res.rechazadas), FdmImportar.ArchivoLog()),
                     windowTitle(), mb::Warning);
    // Accepting the dialog makes Ejecutar return true.
    accept();
}

void TfrmImportar::reject() {
    // Esc and Cerrar both reach this method. During a run they only raise the flag that the
    // callback returns.
    if (FEnProceso) {
        FDetener = true; // the run stops after its current row and then closes the window
        return;
    }
    QDialog::reject();
}

void TfrmImportar::closeEvent(QCloseEvent* event) {
    // A title-bar close during a run is refused and turned into a stop request.
    if (FEnProceso) {
        FDetener = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

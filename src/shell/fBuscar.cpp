/*
 * Builds a non-modal tool window with a text field, a column list and a button, and searches the
 * grid's data source row by row for a value that starts with the text. The list is filled from the
 * grid model's columns, so entry i is column i. Editing either control decides again whether the
 * button is enabled. Closing only hides the window and emits Cerrado, so the caller can release
 * its toggle.
 */
#include "shell/fBuscar.h"

#include "common/uUtilerias.h"
#include "widgets/uGridBandas.h"
#include "widgets/uPaginas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

TfrmBuscar::TfrmBuscar(const TEntorno& AEntorno, QWidget* AOwner, TGridBandas& AGrid,
                       std::function<void()> ABeep)
    : QDialog(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FGrid(AGrid), FBeep(std::move(ABeep)), FPantalla(AEntorno) {
    setObjectName(QStringLiteral("frmBuscar"));
    setWindowTitle(QStringLiteral("Buscar empresas"));
    setModal(false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    estilo::FondoBlanco(this);
    setFixedHeight(160);
    setMinimumWidth(360);
    setMaximumWidth(720);
    resize(360, 160);

    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(16, 16, 16, 12);
    rejilla->setHorizontalSpacing(10);
    rejilla->setVerticalSpacing(10);
    auto* lblBuscar = new QLabel(QStringLiteral("Buscar:"), this);
    rejilla->addWidget(lblBuscar, 0, 0);
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setPlaceholderText(QStringLiteral("Escriba el texto a buscar"));
    rejilla->addWidget(txtBuscar, 0, 1);
    auto* lblCampo = new QLabel(QStringLiteral("en"), this);
    rejilla->addWidget(lblCampo, 1, 0);
    cmbCampo = new QComboBox(this);
    cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
    cmbCampo->setEditable(false);
    rejilla->addWidget(cmbCampo, 1, 1);
    // the labels name their boxes for a screen reader
    lblBuscar->setBuddy(txtBuscar);
    lblCampo->setBuddy(cmbCampo);
    rejilla->setColumnStretch(1, 1);
    rejilla->setRowStretch(2, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    btnBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBuscar->setDefault(true);
    btnBuscar->setAutoDefault(true);
    btnBuscar->setEnabled(false);
    botones->addWidget(btnBuscar);
    rejilla->addLayout(botones, 3, 0, 1, 2);

    connect(txtBuscar, &QLineEdit::textChanged, this, [this] { txtBuscarPropertiesChange(); });
    connect(cmbCampo, &QComboBox::currentIndexChanged, this,
            [this] { txtBuscarPropertiesChange(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    CargarColumnas();
}

void TfrmBuscar::CargarColumnas() {
    cmbCampo->clear();
    for (const TGridColumna& c : FGrid.Modelo().Columnas())
        cmbCampo->addItem(c.titulo);
    // After a refill no column is chosen, so the button stays disabled until one is picked,
    // whatever the text.
    cmbCampo->setCurrentIndex(-1);
    txtBuscarPropertiesChange();
}

void TfrmBuscar::txtBuscarPropertiesChange() {
    btnBuscar->setEnabled(!txtBuscar->text().isEmpty() && cmbCampo->currentIndex() >= 0);
}

bool TfrmBuscar::btnBuscarClick() {
    TCursorOcupado cursor(FPantalla);
    const int columna = cmbCampo->currentIndex();
    const QString texto = txtBuscar->text();
    // The search reads every company: those still arriving are taken first.
    if (!texto.isEmpty())
        FGrid.Modelo().UsarTodas();
    // Read after UsarTodas, so that Filas below counts the companies it brought in.
    const TGridFuente* fuente = FGrid.Modelo().Fuente();
    if (columna < 0 || columna >= FGrid.Modelo().Columnas().size() || texto.isEmpty() || !fuente)
        return false;
    // The list index picks the grid column, and that column's campo names the field of the source.
    // The rows are scanned in the source's order, not in the grid's displayed order.
    const int campo = FGrid.Modelo().Columnas()[columna].campo;
    const int filas = fuente->Filas();
    // Starts one row past the current one, and a current row below zero starts it at row 0. For
    // example, with row 4 current out of 10, it checks rows 5 to 9 and stops there without
    // wrapping.
    for (int fila = std::max(0, FGrid.FilaActual() + 1); fila < filas; ++fila) {
        // Null values are skipped before Texto is read. The test is a case-insensitive prefix
        // match, so "ab" finds "Abeto" but not "Cabo".
        if (fuente->EsNulo(fila, campo) ||
            !fuente->Texto(fila, campo).startsWith(texto, Qt::CaseInsensitive))
            continue;
        // A company the filter hides cannot become current: the search goes on below it.
        if (!FGrid.IrAFila(fila))
            continue;
        FGrid.SeleccionarFila(fila, true);
        return true;
    }
    // FBeep may be empty, and then a failed search makes no sound.
    if (FBeep)
        FBeep();
    return false;
}

void TfrmBuscar::Mostrar() {
    show();
    raise();
    activateWindow();
    txtBuscar->setFocus();
}

void TfrmBuscar::keyPressEvent(QKeyEvent* event) {
    // Escape goes through close(), so the window is hidden and Cerrado follows. Other keys keep
    // QDialog's handling, where Enter presses the default button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmBuscar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred over the parent on the first show only; later shows keep the place where the user
    // left the window.
    if (!FCentrada && parentWidget()) {
        FCentrada = true;
        const QRect r = parentWidget()->frameGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmBuscar::hideEvent(QHideEvent* event) {
    // Spontaneous hides, which come from the window system, do not emit. Hides made by the
    // program, close() included, do release the toggle.
    QDialog::hideEvent(event);
    // Closing only hides the window; the toggle that shows it is released.
    if (!event->spontaneous())
        emit Cerrado();
}

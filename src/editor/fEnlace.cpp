/*
 * A dialog builds a link from a scheme chosen in the list and an address typed in the field. Every
 * change to either one rebuilds, through ComponerURL, the preview label under the field. The
 * preview's text is what URL returns. Aceptar is enabled only while the address field holds text,
 * and the Delete key on the list leaves no scheme selected.
 */
#include "editor/fEnlace.h"

#include "widgets/uPaginas.h"

#include "editor/uEnlace.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmEnlace::TfrmEnlace(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmEnlace"));
    setWindowTitle(QStringLiteral("Enlace o hipertexto"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    estilo::FondoBlanco(this);

    auto* etiqueta = new QLabel(QStringLiteral("&Enlace:"), this);
    FcmbTipo = new QComboBox(this);
    FcmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    FcmbTipo->setEditable(false);
    FcmbTipo->addItems(
        {QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("mailto:")});
    FcmbTipo->setCurrentIndex(0);
    FcmbTipo->setAccessibleName(QStringLiteral("Tipo de enlace"));
    FcmbTipo->installEventFilter(this);
    FtxtURL = new QLineEdit(this);
    FtxtURL->setObjectName(QStringLiteral("txtURL"));
    FtxtURL->setPlaceholderText(QStringLiteral("Enlace de pagina o correo electrónico"));
    FtxtURL->setAccessibleName(QStringLiteral("Dirección del enlace"));
    etiqueta->setBuddy(FtxtURL);
    FlblURL = new QLabel(this);
    FlblURL->setObjectName(QStringLiteral("lblURL"));
    FlblURL->setTextFormat(Qt::PlainText);
    FlblURL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FlblURL->setAccessibleName(QStringLiteral("Vista previa del enlace"));
    FlblURL->clear();
    FbtnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    FbtnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    FbtnAceptar->setDefault(true);
    // Stays disabled until a textChanged from the address field runs hleURLPropertiesChange.
    FbtnAceptar->setEnabled(false);
    FbtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    FbtnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(10, 10, 10, 10);
    rejilla->setHorizontalSpacing(6);
    rejilla->addWidget(etiqueta, 0, 0);
    rejilla->addWidget(FcmbTipo, 0, 1);
    rejilla->addWidget(FtxtURL, 0, 2, 1, 3);
    rejilla->addWidget(FlblURL, 1, 1, 1, 2);
    rejilla->addWidget(FbtnAceptar, 1, 3);
    rejilla->addWidget(FbtnCancelar, 1, 4);
    rejilla->setColumnStretch(2, 1);
    setFixedSize(645, 92);

    // Both signals run the same rebuild, so the preview and the button always follow the latest
    // scheme and address.
    connect(FcmbTipo, &QComboBox::currentIndexChanged, this, [this] { hleURLPropertiesChange(); });
    connect(FtxtURL, &QLineEdit::textChanged, this, [this] { hleURLPropertiesChange(); });
    connect(FbtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(FbtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(FcmbTipo, FtxtURL);
    FtxtURL->setFocus();
}

// Returns the preview, not the typed text. It stays empty until the first change signal, so a
// SetURL with the text already in the field leaves it empty.
QString TfrmEnlace::URL() const {
    return FlblURL->text();
}

void TfrmEnlace::SetURL(const QString& AURL) {
    FtxtURL->setText(AURL);
}

bool TfrmEnlace::eventFilter(QObject* watched, QEvent* event) {
    // The Delete key empties the scheme list: the address is then used as typed.
    if (watched == FcmbTipo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Index -1 makes currentText empty and emits currentIndexChanged, so the preview is
        // rebuilt with no scheme. Returning true keeps the key from the list.
        FcmbTipo->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEnlace::hleURLPropertiesChange() {
    FlblURL->setText(ComponerURL(FcmbTipo->currentText(), FtxtURL->text()));
    // Only the typed text counts here, so a scheme with an empty address cannot be accepted.
    FbtnAceptar->setEnabled(!FtxtURL->text().isEmpty());
}

/*
 * A dialog for naming a new database. Each edit of the name field runs Validar, which sets the
 * name on FBaseNueva, and then either shows its full path in gray and enables "Crear", or shows in
 * red why the name cannot be used. The caller reads BaseNueva after the dialog is accepted.
 */
#include "shell/fNuevaBase.h"

#include "common/uNombres.h"
#include "common/uUtilerias.h"
#include "data/dBase.h"
#include "widgets/uEstilo.h"
#include "widgets/uPaginas.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// FBaseNueva is built over ADatos. FPantalla keeps the environment that provides the busy cursor
// Validar shows.
TfrmNuevaBase::TfrmNuevaBase(TdmBase& ADatos, const TEntorno& AEntorno, QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FBaseNueva(std::make_unique<TDatosBase>(&ADatos)), FPantalla(AEntorno) {
    setWindowTitle(QStringLiteral("Nueva base de datos"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    estilo::FondoBlanco(this);

    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(16, 14, 16, 12);
    rejilla->setHorizontalSpacing(12);
    rejilla->setVerticalSpacing(6);

    auto* lblNombre = new QLabel(QStringLiteral("Nombre:"), this);
    QFont f = lblNombre->font();
    f.setPointSize(12);
    lblNombre->setFont(f);
    rejilla->addWidget(lblNombre, 0, 0);

    bedNombre = new QLineEdit(this);
    bedNombre->setObjectName(QStringLiteral("bedNombre"));
    bedNombre->setMinimumHeight(26);
    lblNombre->setBuddy(bedNombre);
    rejilla->addWidget(bedNombre, 0, 1);

    lblNombreBase = new QLabel(this);
    lblNombreBase->setObjectName(QStringLiteral("lblNombreBase"));
    lblNombreBase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNombreBase->setMinimumWidth(1);
    rejilla->addWidget(lblNombreBase, 1, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    btnCrear = new QPushButton(QStringLiteral("Crear"), this);
    btnCrear->setObjectName(QStringLiteral("btnCrear"));
    btnCrear->setDefault(true);
    // "Crear" stays disabled until Validar accepts a name.
    btnCrear->setEnabled(false);
    btnCrear->setMinimumWidth(88);
    auto* btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setMinimumWidth(88);
    botones->addWidget(btnCrear);
    botones->addWidget(btnCancelar);
    rejilla->addLayout(botones, 2, 0, 1, 2);
    rejilla->setColumnStretch(1, 1);

    connect(bedNombre, &QLineEdit::textChanged, this, &TfrmNuevaBase::bedRutaPropertiesChange);
    connect(btnCrear, &QPushButton::clicked, this, [this] {
        // Enter in the name field presses the default button even while it is disabled.
        if (btnCrear->isEnabled())
            accept();
    });
    // QDialog takes Esc as cancelling.
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The opening prompt is gray, like a valid path, because an empty name is not an error yet.
    MostrarRuta(QString::fromUtf8(rsEscribaNombreBase), false);
    setFixedSize(624, 109);
}

TfrmNuevaBase::~TfrmNuevaBase() = default;

void TfrmNuevaBase::bedRutaPropertiesChange() {
    Validar();
}

// Red marks a rejected name and gray marks the prompt or the path. Only the label's text colour
// changes.
void TfrmNuevaBase::MostrarRuta(const QString& texto, bool error) {
    QPalette pal = lblNombreBase->palette();
    pal.setColor(QPalette::WindowText, error ? QColor(0xC4, 0x2B, 0x1C) : QColor(Qt::gray));
    lblNombreBase->setPalette(pal);
    lblNombreBase->setText(texto);
}

void TfrmNuevaBase::Validar() {
    // The busy cursor is a scoped object, so it is restored on every return below.
    TCursorOcupado cursor(FPantalla);
    // "Crear" is disabled first so that each early return leaves it disabled. Only a name that
    // passes every check re-enables it.
    btnCrear->setEnabled(false);
    const QString nombre = bedNombre->text();
    if (nombre.isEmpty()) {
        MostrarRuta(QString::fromUtf8(rsEscribaNombreBase), false);
        return;
    }
    // The name becomes a file name in the documents folder: it must stay one file name there,
    // and a database that already exists is never overwritten.
    const QString motivo = MotivoNombreInvalido(nombre);
    if (!motivo.isEmpty()) {
        MostrarRuta(motivo, true);
        return;
    }
    // FBaseNueva takes a name only after the format check passes. After a rejected edit, it still
    // holds the last name that got this far.
    FBaseNueva->SetNombreBase(nombre);
    const QString ruta = FBaseNueva->RutaCompleta();
    // QFileInfo::exists follows links and is false for a link whose target is missing. The
    // isSymLink test also counts such a link as an existing database.
    if (QFileInfo::exists(ruta) || QFileInfo(ruta).isSymLink()) {
        MostrarRuta(QStringLiteral("Ya existe una base de datos con el nombre \"%1\".").arg(nombre),
                    true);
        return;
    }
    MostrarRuta(ruta, false);
    btnCrear->setEnabled(true);
}

/*
 * Dialog that copies a campaign's name and executives from a TDatosCampaign into its widgets when
 * it is built, and checks the name on accept. Guardar writes the widgets back into a
 * TDatosCampaign, and the caller uses it after the dialog has been accepted. Only a new campaign
 * has its name checked and written.
 */
#include "fEditarCampaign.h"

#include "campaigns/uCampaigns.h"
#include "fSeleccionarPersonas.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace companion {

TfrmEditarCampaign::TfrmEditarCampaign(const TDatosCampaign& datos, QWidget* parent)
    : QDialog(parent), FEsNueva(datos.EsNueva()), FNombre(new QLineEdit(this)),
      FEjecutivos(new TfraEjecutivos(6, this)) {
    setObjectName(QStringLiteral("frmEditarCampaign"));
    setWindowTitle(FEsNueva ? QString::fromUtf8("Nueva campaña")
                            : QString::fromUtf8("Editar campaña"));
    auto* layout = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    FNombre->setObjectName(QStringLiteral("txtNombre"));
    FNombre->setText(datos.Nombre());
    // An existing campaign shows its name but cannot be renamed here, and Guardar skips the name
    // in that case too.
    FNombre->setReadOnly(!FEsNueva);
    formulario->addRow(QString::fromUtf8("&Nombre:"), FNombre);
    layout->addLayout(formulario);
    FEjecutivos->SetPersonas(datos.Personas().Personas());
    layout->addWidget(FEjecutivos);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
}

void TfrmEditarCampaign::accept() {
    // A name made only of blanks counts as empty.
    if (FEsNueva && FNombre->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("Escriba el nombre de la campaña."));
        FNombre->setFocus();
        return;
    }
    QDialog::accept();
}

void TfrmEditarCampaign::Guardar(TDatosCampaign& datos) const {
    // The trimmed name is stored, so blanks around it are never saved.
    if (FEsNueva)
        datos.SetNombre(FNombre->text().trimmed());
    // The executives are written whether or not the campaign is new.
    datos.Personas().Assign(FEjecutivos->Personas());
}

} // namespace companion

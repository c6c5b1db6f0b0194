/*
 * Shows six check boxes for a company's executives, of which at most a given number can be
 * checked. TfraEjecutivos re-counts the checked boxes after every toggle and, once the limit is
 * reached, disables the unchecked ones. SetPersonas fills the boxes from a set and Personas reads
 * them back. The dialog wraps the group with Aceptar and Cancelar and words its title from the
 * effective limit.
 */
#include "fSeleccionarPersonas.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace companion {

int LimiteEjecutivos(int maximo) {
    // For example, 0 or 7 gives 6, and 3 gives 3.
    return (maximo >= 1 && maximo <= 6) ? maximo : 6;
}

TfraEjecutivos::TfraEjecutivos(int maximo, QWidget* parent)
    : QGroupBox(QString::fromUtf8("Ejecutivos"), parent), FMaximo(LimiteEjecutivos(maximo)) {
    setObjectName(QStringLiteral("fraEjecutivos"));
    auto* layout = new QVBoxLayout(this);
    for (int k = 0; k < 6; ++k) {
        auto* casilla = new QCheckBox(QString::fromUtf8("Ejecutivo %1").arg(k + 1), this);
        casilla->setObjectName(QStringLiteral("chkEjecutivo%1").arg(k + 1));
        // Every toggle re-runs Actualizar, including the setChecked calls made by SetPersonas.
        connect(casilla, &QCheckBox::toggled, this, [this] { Actualizar(); });
        layout->addWidget(casilla);
        FCasillas[size_t(k)] = casilla;
    }
}

void TfraEjecutivos::SetPersonas(TPersonas personas) {
    int marcadas = 0;
    for (int k = 0; k < 6; ++k) {
        // For example, with the set {0, 2, 4, 5} and a limit of 2, only boxes 0 and 2 end up
        // checked.
        const bool marcar = personas.contains(TPersona(k)) && marcadas < FMaximo;
        if (marcar)
            ++marcadas;
        FCasillas[size_t(k)]->setChecked(marcar);
    }
    // Called again here because setChecked emits nothing when a box's state does not change.
    Actualizar();
}

TPersonas TfraEjecutivos::Personas() const {
    TPersonas personas;
    for (int k = 0; k < 6; ++k)
        if (FCasillas[size_t(k)]->isChecked())
            personas.include(TPersona(k));
    return personas;
}

void TfraEjecutivos::Actualizar() {
    int marcadas = 0;
    for (QCheckBox* c : FCasillas)
        if (c->isChecked())
            ++marcadas;
    const bool lleno = marcadas >= FMaximo;
    for (QCheckBox* c : FCasillas)
        c->setEnabled(c->isChecked() || !lleno);
}

TfrmSeleccionarPersonas::TfrmSeleccionarPersonas(int maximo, QWidget* parent)
    : QDialog(parent), FEjecutivos(new TfraEjecutivos(maximo, this)) {
    setObjectName(QStringLiteral("frmSeleccionarPersonas"));
    setWindowTitle(QString::fromUtf8("Seleccionar ejecutivos"));
    auto* layout = new QVBoxLayout(this);
    const int limite = FEjecutivos->Maximo();
    FEjecutivos->setTitle(limite == 1
                              ? QString::fromUtf8("Seleccione el ejecutivo al que se dirige")
                              : QString::fromUtf8("Seleccione hasta %1 ejecutivos").arg(limite));
    layout->addWidget(FEjecutivos);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
}

} // namespace companion

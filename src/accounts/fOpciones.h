#pragma once
// The dialog "Opciones": the sending settings of the open database for the outside sender, with
// the default account chosen from the accounts of the same database.
#include "accounts/uCuentas.h"
#include "accounts/uOpciones.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmOpciones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpciones(QWidget* AOwner = nullptr);

    /// Stores the settings and opens the accounts, whose data set the account list shows.
    void SetOpciones(TOpciones& AOpciones, TCuentas& ACuentas);
    /// Fills the controls from the settings.
    void Cargar();
    /// Writes the controls into the settings and stores them.
    void Guardar();

    /// The rowid of the account chosen in the list (none when it was cleared).
    std::optional<int64_t> CuentaElegida() const;
    /// Chooses the account of that rowid (no entry when there is none).
    void ElegirCuenta(int64_t AID);

private:
    QLineEdit* txtRazonSocial;
    QSpinBox* sedCorreosBloque;
    QSpinBox* sedTiempoBloques;
    QSpinBox* sedTiempoCorreos;
    QSpinBox* sedMinutosPorEnviar;
    QSpinBox* sedCorreosDias;
    QCheckBox* chkRespuesta;
    QCheckBox* chkCambioAutomatico;
    QComboBox* lcbCuentas;
    QSpinBox* sedCorreosCuenta;
    QCheckBox* chkCambiarError;
    QSpinBox* sedCambiarError;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;
    QComboBox* cmbAlTerminarCampaign;
    QLineEdit* txtCorreoRespuesta;

    TOpciones* FOpciones = nullptr;
    TCuentas* FCuentas = nullptr;
    QLabel* FlblMinutosPorEnviar = nullptr;
};

/// The options dialog over the settings: loads them, shows the dialog modally and stores them
/// when the user accepts; true then.
bool MostrarOpciones(QWidget* AOwner, TOpciones& AOpciones, TCuentas& ACuentas);

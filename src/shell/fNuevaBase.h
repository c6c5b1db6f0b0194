#pragma once
// The new-database dialog: the name of the new company database, the path it will have, and
// "Crear" only while the name can be used.
#include "common/uMyScreen.h"
#include "data/uGral.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TdmBase;
struct TEntorno;

class TfrmNuevaBase : public QDialog {
    Q_OBJECT
public:
    /// The dialog for a new database of `ADatos`; its busy cursor is one of `AEntorno`'s (both
    /// outlive it).
    TfrmNuevaBase(TdmBase& ADatos, const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TfrmNuevaBase() override;

    /// The new database (its name and full path).
    const TDatosBase& BaseNueva() const { return *FBaseNueva; }

    /// Checks the name typed (run at every change of the name field).
    void Validar();

private:
    void bedRutaPropertiesChange();
    void MostrarRuta(const QString& texto, bool error);

    QLineEdit* bedNombre;
    QLabel* lblNombreBase;
    QPushButton* btnCrear;
    std::unique_ptr<TDatosBase> FBaseNueva;
    /// The hourglass while the name is checked.
    TMyScreen FPantalla;
};

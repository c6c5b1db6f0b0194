#pragma once
// The chooser of executives: six check boxes, at most a given number of them checked.
#include "data/uGral.h"

#include <QDialog>
#include <QGroupBox>

#include <array>

class QCheckBox;

namespace companion {

/// The six executives of a company as check boxes. Once `maximo` are checked, the others are
/// disabled until one is unchecked.
class TfraEjecutivos : public QGroupBox {
    Q_OBJECT
public:
    TfraEjecutivos(int maximo, QWidget* parent = nullptr);

    /// Checks the given executives (the lowest ones first, never more than the limit).
    void SetPersonas(TPersonas personas);
    TPersonas Personas() const;
    int Maximo() const { return FMaximo; }

private:
    void Actualizar();

    int FMaximo;
    std::array<QCheckBox*, 6> FCasillas{};
};

/// The dialog of the chooser.
class TfrmSeleccionarPersonas : public QDialog {
    Q_OBJECT
public:
    TfrmSeleccionarPersonas(int maximo, QWidget* parent = nullptr);
    TfraEjecutivos* Ejecutivos() const { return FEjecutivos; }

private:
    TfraEjecutivos* FEjecutivos;
};

/// A limit outside 1 to 6 allows all six executives.
int LimiteEjecutivos(int maximo);

} // namespace companion

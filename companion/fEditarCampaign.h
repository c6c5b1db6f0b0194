#pragma once
// The campaign-data editor: the campaign's name (editable only while the campaign is new) and
// the executives it addresses.
#include <QDialog>

class QLineEdit;
class TDatosCampaign;

namespace companion {

class TfraEjecutivos;

class TfrmEditarCampaign : public QDialog {
    Q_OBJECT
public:
    TfrmEditarCampaign(const TDatosCampaign& datos, QWidget* parent = nullptr);
    /// Writes the name (when the campaign is new) and the executives into `datos`.
    void Guardar(TDatosCampaign& datos) const;

    void accept() override;

private:
    bool FEsNueva;
    QLineEdit* FNombre;
    TfraEjecutivos* FEjecutivos;
};

} // namespace companion

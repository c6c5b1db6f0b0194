#pragma once
// The session of the open company database: what the program keeps beside the data module while
// it runs (the campaigns list, the templates and signatures lists) and the campaign model's view
// of it. The data module knows only the company database; everything that merely uses it lives
// here, so the lower libraries never reach each other sideways: the campaigns, templates and
// signatures, the importer, the sending accounts and settings.
//
// One session lives as long as the main window. Further per-session objects (the e-mail
// accounts, the options, the importer) are owned here as well: one member, one getter, created
// in the constructor after the data module.
#include <QObject>

#include <memory>

class QWidget;
class TCampaigns;
class TCampaignsOwner;
class TdmBase;
class TCuentas;
class TFirmas;
class TImportador;
class TOpciones;
class TPlantillas;

class TSesion : public QObject {
    Q_OBJECT
public:
    /// A session over the data module (not owned; it outlives the session). Reading the
    /// campaigns folder makes it when missing.
    explicit TSesion(TdmBase& ADatos, QObject* AOwner = nullptr);
    ~TSesion() override;

    TdmBase& Datos() const { return FDatos; }
    /// The campaign files of the campaigns folder (one folder per user, for every database).
    TCampaigns& Campaigns() { return *FCampaigns; }
    /// The template files of the templates folder.
    TPlantillas& Plantillas() { return *FPlantillas; }
    /// The signature files of the signatures folder.
    TFirmas& Firmas() { return *FFirmas; }
    /// The import of companies from workbooks into the open database.
    TImportador& Importador() { return *FImportador; }
    /// The sending accounts of the open database (empty while none is open).
    TCuentas& Cuentas() { return *FCuentas; }
    /// The sending settings of the open database.
    TOpciones& Opciones() { return *FOpciones; }
    /// What the campaign model asks of the program (folder, database name, campaign editor);
    /// campaigns made elsewhere (the message editor, the delivery log) take it as their owner.
    TCampaignsOwner* PropietarioCampaigns() { return FPropietarioCampaigns.get(); }

    /// The window that the companion library's dialogs belong to (not owned; may be null).
    void SetVentanaPrincipal(QWidget* AVentana) { FVentanaPrincipal = AVentana; }
    QWidget* VentanaPrincipal() const { return FVentanaPrincipal; }

private:
    TdmBase& FDatos;
    QWidget* FVentanaPrincipal = nullptr;
    std::unique_ptr<TCampaignsOwner> FPropietarioCampaigns;
    std::unique_ptr<TCampaigns> FCampaigns;
    std::unique_ptr<TPlantillas> FPlantillas;
    std::unique_ptr<TFirmas> FFirmas;
    std::unique_ptr<TImportador> FImportador;
    std::unique_ptr<TCuentas> FCuentas;
    std::unique_ptr<TOpciones> FOpciones;
};

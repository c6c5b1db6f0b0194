#pragma once
// The message editor: the window in which the user writes the message of one campaign (the To,
// CC and BCC lists, the subject, the HTML body and the attachments) and saves it as a campaign
// for the sender program.
//
// A window is a top-level window of its own (its own taskbar button, not kept above the main
// window). It is freed in exactly one place: the opener of a modal window frees it after its
// modal loop; the one who opened a window not modal frees it when it emits Cerrado.
#include "campaigns/uCampaigns.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "editor/fDestinatarios.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QFileDialog;
class QToolButton;
class TdmBase;
class TfraHTMLEditor;

class TfrmEditarMail : public QDialog {
    Q_OBJECT
public:
    /// The most the attachments of one campaign may hold together, in bytes (3 MiB).
    static constexpr int64_t kLimiteAdjuntos = 3145728;

    /// A window for a new campaign. The data module gives the folders, the signatures, the open
    /// database and the desktop notification; the campaign's owner is `AOwner` (the session's,
    /// never null). The dialogs, the desktop's programs, the message boxes and the registry of
    /// open editors are those of `AEntorno`; both outlive the window.
    TfrmEditarMail(const TEntorno& AEntorno, TdmBase* ADataModule, TCampaignsOwner* AOwner);
    ~TfrmEditarMail() override;

    /// Fills the window from Campaign, which the opener has named and loaded.
    void Cargar();
    /// Checks, in this order, the To list, the subject, the body and addresses repeated within
    /// one list; the first problem is shown and gets the focus.
    bool Validar();
    /// Writes the body file, then the campaign file; on success the window closes (accepted).
    /// A failure is shown and the window stays open as it was.
    bool Guardar();
    /// Runs the attachment file dialog (the environment's file chooser when it has one) and adds
    /// the chosen file.
    bool AgregarAdjunto();
    /// What the attachment file dialog asks for: any one file, labelled "Adjunto", with the
    /// filters for PDF, Word, Excel, JPEG and every file.
    static TDialogoArchivo DialogoAdjunto();
    /// The attachment file dialog, not yet shown. Its last filter, "Todos los archivos (*.*)",
    /// lists every file, those without a dot in their name too.
    static std::unique_ptr<QFileDialog> CrearDialogoAdjunto(QWidget* AParent);
    /// Adds a file to the attachments: refused when the same path is listed, the file is
    /// missing, or the attachments would hold more than kLimiteAdjuntos bytes.
    bool AgregarAdjunto(const QString& AArchivo);
    /// Rewrites the line that counts the attachments and their size.
    void ActualizarInfoAdjuntos();
    /// The sum of the sizes of the attachments listed.
    int64_t TamanoAdjuntos() const;

    /// Open the address dialog for that list; always true.
    bool AddPara();
    bool AddCC();
    bool AddCCO();
    /// Adds the mailbox to that list unless the list holds the address (letter case aside).
    bool AddPara(const TDireccionCorreo& ACorreo);
    bool AddCC(const TDireccionCorreo& ACorreo);
    bool AddCCO(const TDireccionCorreo& ACorreo);
    /// The address of `ACorreo` and the display name of `ANombre` (each may be written as a
    /// mailbox, "Name <address>"); false when the list already holds the address.
    bool AddPara(const QString& ANombre, const QString& ACorreo);
    bool AddCC(const QString& ANombre, const QString& ACorreo);
    bool AddCCO(const QString& ANombre, const QString& ACorreo);
    /// Adds every record of the list to the To list, in its order (see TfraDestinatarios::Agregar).
    void AgregarPara(const TMapaCorreos& ALista);
    /// Edit the current recipient of that list in the address dialog; always true.
    bool EditarPara();
    bool EditarCC();
    bool EditarCCO();
    /// Edit the focused recipient of that list in the address dialog; false when none is
    /// focused. The arguments are not used.
    bool EditarCC(const QString& ANombre, const QString& ACorreo);
    bool EditarCCO(const QString& ANombre, const QString& ACorreo);

    TCampaign& Campaign() { return *FCampaign; }
    TPersonas Personas() const { return FPersonas; }
    void SetPersonas(TPersonas AValor) { FPersonas = AValor; }
    int rowid() const { return Frowid; }
    void Setrowid(int AValor) { Frowid = AValor; }
    /// An uncommitted subject edit, a changed body, or any recipient in any list.
    bool Modificado() const;

    // The window's handlers (also run by the tests).
    void btnEnviarClick();
    void btnParaClick(int ATag);
    void btnVerCCClick();
    void btnVerCCOClick();
    void mnAdjuntoQuitarClick();
    void ppAdjuntosPopup();
    void lvwAdjuntosDblClick();
    void lblAdjuntosClick();
    /// The subject was committed (Enter, or leaving the field after changing it).
    void txtAsuntoPropertiesEditValueChanged();

signals:
    /// The window has ended: saved (accepted) or closed by the user. Whoever owns a window that
    /// is not modal frees it now, with deleteLater.
    void Cerrado(TfrmEditarMail* AEditor);

public slots:
    /// Closing by the user: asks first when the message was changed and not saved.
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Construir();
    QWidget* ConstruirCabecera();
    QWidget* ConstruirAdjuntos();
    /// Caption, focus on the body, the body's change flag cleared.
    void FormShow();
    /// Shows the CC and BCC rows as their toggles say and sets the header's height.
    void ActualizarCabecera();
    bool Agregar(TfraDestinatarios* AFra, const QString& ANombre, const QString& ACorreo);
    /// Reads a list back into the campaign's list of that kind.
    void LeerLista(TfraDestinatarios* AFra, TTipoDireccion ATipo);
    /// The error box of the window.
    void Error(const QString& AMensaje);
    /// Runs a handler; an error it raises is shown in an error box, never passed on.
    void Proteger(const std::function<void()>& AComando);

    const TEntorno& FEntorno;
    TdmBase* FDataModule;
    TMyMessage msg;
    bool FSalir = false;
    // The campaign's body file exists but did not load: saving would overwrite it.
    bool FCuerpoNoLeido = false;
    bool FCerrado = false; ///< Cerrado was emitted since the window was last shown
    int Frowid = 0;
    std::unique_ptr<TCampaign> FCampaign;
    TPersonas FPersonas;
    QString FAsuntoConfirmado;

    QToolButton* FbtnVerCC = nullptr;
    QToolButton* FbtnVerCCO = nullptr;
    QWidget* FpnlHeader = nullptr;
    QToolButton* FbtnPara = nullptr;
    QToolButton* FbtnCC = nullptr;
    QToolButton* FbtnCCO = nullptr;
    QWidget* FpnlCC = nullptr;
    QWidget* FpnlCCO = nullptr;
    TfraDestinatarios* FfraPara = nullptr;
    TfraDestinatarios* FfraCC = nullptr;
    TfraDestinatarios* FfraCCO = nullptr;
    QToolButton* FbtnEnviar = nullptr;
    QLineEdit* FtxtAsunto = nullptr;
    TfraHTMLEditor* FfraHTMLEditor = nullptr;
    QToolButton* FbtnAdjunto = nullptr;
    QListWidget* FlvwAdjuntos = nullptr;
    QLabel* FlblAdjuntos = nullptr;
    QMenu* FppAdjuntos = nullptr;
    QAction* FmnAdjuntoAgregar = nullptr;
    QAction* FmnAdjuntoQuitar = nullptr;
};

#pragma once
// The address dialog: one recipient typed or corrected by the user (the address, required, and
// optionally title, name, surname, position, company name, trade name and line of business),
// and TEditarCorreo, which fills the dialog from a recipient record and copies the fields back
// when the user accepts.
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmDireccion : public QDialog {
    Q_OBJECT
public:
    /// Its message boxes are those of `AEntorno`, which outlives it.
    explicit TfrmDireccion(const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TfrmDireccion() override;

    QString Correo() const;
    /// Shown as given (the field turns only what the user types or pastes into lower case).
    void SetCorreo(const QString& AValor);
    QString Titulo() const;
    void SetTitulo(const QString& AValor);
    QString Nombre() const;
    void SetNombre(const QString& AValor);
    QString Apellido() const;
    void SetApellido(const QString& AValor);
    QString Puesto() const;
    void SetPuesto(const QString& AValor);
    QString RazonSocial() const;
    void SetRazonSocial(const QString& AValor);
    QString RazonComercial() const;
    void SetRazonComercial(const QString& AValor);
    QString Giro() const;
    void SetGiro(const QString& AValor);

    /// The check box "Agregar a la lista de correos" (hidden unless asked for).
    bool MostrarAgregarLista() const;
    void SetMostrarAgregarLista(bool AValor);
    bool AgregarListaCorreos() const;
    void SetAgregarListaCorreos(bool AValor);

    /// "Aceptar": closes with OK when the address passes the address rule; otherwise says so,
    /// puts the focus back into the address field and stays open.
    void btnAceptarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Campo(const char* ANombre, int AAncho);

    TMyMessage msg;
    QLineEdit* FtxtCorreo = nullptr;
    QLineEdit* FtxtTitulo = nullptr;
    QLineEdit* FtxtNombre = nullptr;
    QLineEdit* FtxtApellido = nullptr;
    QLineEdit* FtxtPuesto = nullptr;
    QLineEdit* FtxtRazonSocial = nullptr;
    QLineEdit* FtxtRazonComercial = nullptr;
    QLineEdit* FtxtGiro = nullptr;
    QCheckBox* FchkAgregarListaCorreos = nullptr;
    QPushButton* FbtnAceptar = nullptr;
    QPushButton* FbtnCancelar = nullptr;
};

/// One recipient edited in the address dialog. The dialog is made by the first Mostrar and
/// freed with this object; it runs as the environment's modal dialogs do.
class TEditarCorreo {
public:
    /// `AOwner` is the widget the dialog is centred over; `AEntorno` outlives this object.
    explicit TEditarCorreo(const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TEditarCorreo();
    TEditarCorreo(const TEditarCorreo&) = delete;
    TEditarCorreo& operator=(const TEditarCorreo&) = delete;

    /// Shows the dialog for Correo; when the user accepts, the eight fields are copied back into
    /// Correo (the address in lower case) and the result is true. Otherwise Correo stays as it
    /// was.
    bool Mostrar();
    /// Copies the eight fields of `ACorreo` into Correo, runs Mostrar and, when accepted, copies
    /// them back into `ACorreo`.
    bool Mostrar(TDatosCorreo& ACorreo);
    /// Empties the eight fields of Correo; status, row id and kind stay.
    void Limpiar();
    /// The address rule.
    static bool Validar(const QString& ACorreo) { return TDatosCorreo::Validar(ACorreo); }
    /// The address rule on the text of the dialog's address field (false before the first
    /// Mostrar, when there is no dialog yet).
    bool Validar() const;

    /// The dialog (null before the first Mostrar).
    TfrmDireccion* frmDireccion() const { return FfrmDireccion.get(); }

    /// The recipient being edited.
    TDatosCorreo Correo;

private:
    const TEntorno& FEntorno;
    QWidget* FOwner;
    std::unique_ptr<TfrmDireccion> FfrmDireccion;
};

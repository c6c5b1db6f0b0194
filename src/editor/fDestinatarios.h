#pragma once
// One list of recipients (To, CC or BCC) of the message editor, shown as tiles: the name and the
// address of each recipient, "<Sin destinatarios>" while empty. Recipients are added and edited
// in the address dialog or by the program; the editor reads them back as recipient records.
//
// The list stays quick with tens of thousands of recipients: whole lists go into the model in
// one insertion and every tile has the same size.
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "platform/uExcepcion.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class TTileView;

/// An index outside a list.
class EListError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// A mailbox as written in a mail header: an optional display name and the address, as in
/// "Ana López <ana@empresa.mx>", "\"López, Ana\" <ana@empresa.mx>" or "ana@empresa.mx".
struct TDireccionCorreo {
    QString Nombre;
    QString Correo;
    /// Splits the text into display name and address (both trimmed, the name unquoted).
    static TDireccionCorreo Leer(const QString& ATexto);
};

/// One row of a recipient list: the recipient record, as the mail command built it, a campaign
/// loaded it or the address dialog made it, and the address as it was given when that differs
/// from the record's (which is always in lower case).
struct TFilaDestinatario {
    TDatosCorreo Datos;
    /// The address as given; empty when it equals the record's.
    QString Escrita;

    /// The address as given.
    QString Correo() const { return Escrita.isEmpty() ? Datos.Correo() : Escrita; }
    /// Sets the address as given; the record keeps it in lower case.
    void SetCorreo(const QString& ACorreo);
};

/// The recipients of one list, in the order added. The text of a row is its display text.
class TModeloDestinatarios : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TModeloDestinatarios(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return int(FFilas.size()); }
    const TFilaDestinatario& Fila(int AFila) const { return FFilas.at(size_t(AFila)); }
    /// "Name <address>" when the row has a name, else the address alone.
    static QString Completo(const TFilaDestinatario& AFila);

    /// Appends rows in one insertion; each is stored as a posted row (texts cut to their
    /// stored sizes, the address never).
    void Agregar(std::vector<TFilaDestinatario> AFilas);
    void Reemplazar(int AFila, TFilaDestinatario ADatos);
    void Eliminar(int AFila);
    void Limpiar();

private:
    static void Ajustar(TFilaDestinatario& AFila);
    std::vector<TFilaDestinatario> FFilas;
};

class TfraDestinatarios : public QWidget {
    Q_OBJECT
public:
    /// The address dialog and the message boxes of the list are those of `AEntorno`, which
    /// outlives it.
    explicit TfraDestinatarios(const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TfraDestinatarios() override;

    /// Adds a recipient typed in the address dialog (status 0); an address the list already
    /// holds is added again.
    void Agregar();
    /// Adds a row with the mailbox's display name and address.
    void Agregar(const TDireccionCorreo& ACorreo);
    /// Adds a row with that name and that address, as given. An empty address is refused with
    /// an error box.
    void Agregar(const QString& ANombre, const QString& ACorreo);
    /// Adds a row with the record's fields, status, row id and change mark. An empty address is
    /// refused with an error box.
    void Agregar(const TDatosCorreo& ADatosCorreo);
    /// Adds every record of the list, in its order, in one insertion; records without address
    /// are left out (with one error box). Fires the change event once.
    void Agregar(const TMapaCorreos& ALista);
    /// Appends name and address of every row of the other list; no check and no event. The
    /// first row becomes current.
    void AgregarDesde(const TfraDestinatarios& AOtro);

    /// Edits the current row in the address dialog; the row then counts as changed by the user
    /// and gets status 0 (to send). With an empty list the dialog opens empty and nothing
    /// changes.
    void Editar();
    /// The current row gets the mailbox's name and address.
    void Editar(const TDireccionCorreo& ACorreo);
    /// The current row gets the record's fields and status and counts as changed by the user.
    void Editar(const TDatosCorreo& ADatosCorreo);

    /// Deletes the current row.
    void Eliminar();
    /// Deletes the first row whose address equals ACorreo exactly (letter case counts).
    void Eliminar(const QString& ACorreo);
    /// Deletes every row; the change event fires once, even for an empty list.
    void QuitarTodos();

    /// True when a row holds the address, letter case aside; that row becomes current.
    bool Existe(const QString& ACorreo);
    bool Existe(const TDireccionCorreo& ACorreo) { return Existe(ACorreo.Correo); }
    /// The address of row AIndex (0-based), which becomes current. Raises EListError
    /// "Correo fuera de indice: %d" when AIndex is not less than Count.
    QString getItem(int AIndex);

    int Count() const;
    /// The view has a focused row.
    bool Seleccionado() const;
    /// The name a screen reader gives the list (the frame and its view).
    void SetNombreAccesible(const QString& ANombre);
    /// The current row: the focused tile, else the first row (-1 when the list is empty).
    int Actual() const;
    void SetActual(int AFila);
    /// The current row as a recipient record (kind To; the caller sets the kind).
    TDatosCorreo DatosCorreo() const;
    /// Row AFila as a recipient record: its fields, the address in lower case, its status, row
    /// id and change mark; kind To.
    TDatosCorreo DatosCorreo(int AFila) const;
    /// The first row whose address an earlier row already holds (letter case aside), or -1.
    int PrimerRepetido() const;

signals:
    /// A row was added (daAgregar) or rows were removed (daQuitar).
    void OnDestinatariosChangeEvent(QObject* Sender, TDestinatarioAccion ADestinatarioAccion);

protected:
    /// Fires the change event.
    virtual void NotificarCambio(TDestinatarioAccion ADestinatarioAccion);

private:
    void AgregarFila(TFilaDestinatario AFila);
    void grdListaDBWEVDblClick();
    void ppDestinatariosPopup();
    void ActualizarAcciones();
    /// Runs a command of the menu or the view; an error it raises is shown in an error box.
    void Proteger(const std::function<void()>& AComando);

    const TEntorno& FEntorno;
    TMyMessage msg;
    TModeloDestinatarios* FmemCorreos;
    TTileView* FgrdListaDBWEV;
    QMenu* FppDestinatarios;
    QAction* FmnAgregar;
    QAction* FmnQuitar;
    QAction* FmnQuitarTodos;
};

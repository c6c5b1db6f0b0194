#pragma once
// The recipient rows of one campaign as the delivery log shows them: texts and colours by the
// recipient's status, and the two changes the log makes (set a recipient back to "to send",
// remove it), each written to the campaign file at once. No widgets.
#include "campaigns/uCampaign.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QVariant>

#include <cstdint>
#include <vector>

/// The recipient rows of a campaign as a table, in the order of the columns below. Texts and
/// colours follow the recipient's status; the sender's message is given by MensajeRole.
class TModeloCorreos : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna {
        colRowid,
        colTipoMail,
        colTitulo,
        colStatus,
        colNombre,
        colApellido,
        colCorreo,
        colPuesto,
        colGiro,
        colError,
        colFechaEnvio,
        colRazonSocial,
        colRazonComercial,
        colEnviadoDesde,
        colTipoError,
        colMensaje,
        kColumnas
    };
    enum Roles {
        RowidRole = Qt::UserRole + 1, ///< the row's rowid (qint64)
        MensajeRole,                  ///< the sender's message for the row
    };

    explicit TModeloCorreos(QObject* parent = nullptr);

    /// Shows the rows of the campaign as last read (null: no rows).
    void SetCampaign(TCampaign* ACampaign);
    /// Reads the rows again from the campaign file.
    void Recargar();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// The rowid of a row, or 0 for a row out of range.
    int64_t Rowid(int AFila) const;
    /// The row of a rowid, or -1.
    int Fila(int64_t ARowid) const;

    /// Deletes the recipient of the row from the campaign file. False when the file no longer
    /// has that row (nothing changes then); raises when the file could not be written.
    bool Eliminar(int AFila);
    /// Sets the recipient's status back to 0 in the campaign file; its delivery columns keep
    /// their values. False when the file no longer has that row.
    bool Reenviar(int AFila);

    /// The status text: 0 "Por enviar", 1 "Enviado", 2 "Error"; another number as it is; empty
    /// for no value.
    static QString TextoStatus(const QVariant& AStatus);
    /// The text colour of a row of that status (invalid: the default colour).
    static QColor ColorStatus(const QVariant& AStatus);
    /// How a sending date is shown (empty for no date).
    static QString TextoFecha(const QDateTime& AFecha);

private:
    const TFilaCorreo* Datos(int AFila) const;

    TCampaign* FCampaign = nullptr;
    const std::vector<TFilaCorreo>* FFilas = nullptr;
    /// The rows the views know of; follows FFilas once a change is announced.
    int FCuenta = 0;
};

/*
 * Presents a campaign's recipient rows as a read-only Qt table model, reading straight from the
 * vector the campaign owns. FCuenta is the row count the views were last told about. It changes
 * only between begin and end notifications, so rowCount never runs ahead of an announcement.
 * Recargar, Eliminar and Reenviar go through TCampaign first and announce only what the campaign
 * reports as done. The static helpers map the stored status integers to texts and colours.
 */
#include "campaigns/uModeloCorreos.h"

#include <QLocale>

namespace {

// Gives a qint64 QVariant, or an invalid one for null or non-numeric input, so callers can tell a
// number from text: "2" gives 2, "x" gives invalid.
QVariant Entero(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isNull() || !ok ? QVariant() : QVariant(n);
}

QString TextoVariante(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Maps the address kind 0, 1 and 2 to Para, CC and CCO; other numbers show as digits, and
// non-numeric values show as their own text.
QString TextoTipoMail(const QVariant& v) {
    const QVariant n = Entero(v);
    if (!n.isValid())
        return TextoVariante(v);
    switch (n.toLongLong()) {
    case 0:
        return QStringLiteral("Para");
    case 1:
        return QStringLiteral("CC");
    case 2:
        return QStringLiteral("CCO");
    default:
        return QString::number(n.toLongLong());
    }
}

} // namespace

TModeloCorreos::TModeloCorreos(QObject* parent) : QAbstractTableModel(parent) {}

void TModeloCorreos::SetCampaign(TCampaign* ACampaign) {
    // The pointer into the campaign's vector is swapped inside the reset, so views never read
    // through the old one.
    beginResetModel();
    FCampaign = ACampaign;
    FFilas = ACampaign ? &ACampaign->FilasCorreos() : nullptr;
    FCuenta = FFilas ? int(FFilas->size()) : 0;
    endResetModel();
}

void TModeloCorreos::Recargar() {
    if (!FCampaign)
        return;
    beginResetModel();
    // If the re-read throws, the reset is still ended and the count matched to the vector before
    // the error reaches the caller; a begin with no end would leave the views inconsistent.
    try {
        FCampaign->CorreosActualizar();
    } catch (...) {
        // The rows read before stay as they were.
        FCuenta = int(FFilas->size());
        endResetModel();
        throw;
    }
    FCuenta = int(FFilas->size());
    endResetModel();
}

int TModeloCorreos::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : FCuenta;
}

int TModeloCorreos::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnas;
}

const TFilaCorreo* TModeloCorreos::Datos(int AFila) const {
    // Both FCuenta and the vector size are checked, because the vector can change before the views
    // are told; a row beyond either gives null.
    if (!FFilas || AFila < 0 || AFila >= FCuenta || size_t(AFila) >= FFilas->size())
        return nullptr;
    return &(*FFilas)[size_t(AFila)];
}

QString TModeloCorreos::TextoStatus(const QVariant& AStatus) {
    const QVariant n = Entero(AStatus);
    if (!n.isValid())
        return TextoVariante(AStatus);
    switch (n.toLongLong()) {
    case 0:
        return QStringLiteral("Por enviar");
    case 1:
        return QStringLiteral("Enviado");
    case 2:
        return QStringLiteral("Error");
    default:
        return QString::number(n.toLongLong());
    }
}

// Statuses 0, 1 and 2 each get a fixed colour; any other value, or a non-numeric one, gives an
// invalid colour, which leaves the view's default.
QColor TModeloCorreos::ColorStatus(const QVariant& AStatus) {
    const QVariant n = Entero(AStatus);
    if (!n.isValid())
        return QColor();
    switch (n.toLongLong()) {
    case 0:
        return QColor(41, 128, 185);
    case 1:
        return QColor(22, 160, 133);
    case 2:
        return QColor(192, 57, 43);
    default:
        return QColor();
    }
}

QString TModeloCorreos::TextoFecha(const QDateTime& AFecha) {
    // The zero date-time, anything earlier, and an invalid value all show as an empty cell.
    if (EsFechaHoraCero(AFecha))
        return QString();
    return QLocale().toString(AFecha, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QVariant TModeloCorreos::data(const QModelIndex& index, int role) const {
    // An invalid index or a row out of range gives an empty value for every role.
    const TFilaCorreo* f = index.isValid() ? Datos(index.row()) : nullptr;
    if (!f)
        return QVariant();
    switch (role) {
    // Tooltips repeat the cell text, so long values can be read in full.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case colRowid:
            return QString::number(f->rowid());
        case colTipoMail:
            return TextoTipoMail(f->TipoMail);
        case colTitulo:
            return f->Datos.Titulo();
        case colStatus:
            return TextoStatus(f->Status);
        case colNombre:
            return f->Datos.Nombre();
        case colApellido:
            return f->Datos.Apellido();
        case colCorreo:
            return f->Datos.Correo();
        case colPuesto:
            return f->Datos.Puesto();
        case colGiro:
            return f->Datos.Giro();
        case colError:
            return TextoVariante(f->Error);
        case colFechaEnvio:
            return TextoFecha(f->FechaEnvio);
        case colRazonSocial:
            return f->Datos.RazonSocial();
        case colRazonComercial:
            return f->Datos.RazonComercial();
        case colEnviadoDesde:
            return TextoVariante(f->EnviadoDesde);
        case colTipoError:
            return TextoVariante(f->TipoError);
        case colMensaje:
            return f->Mensaje;
        }
        return QVariant();
    case Qt::ForegroundRole: {
        const QColor c = ColorStatus(f->Status);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // The custom roles let callers get the rowid and message without parsing the shown text.
    case RowidRole:
        return QVariant(qint64(f->rowid()));
    case MensajeRole:
        return f->Mensaje;
    default:
        return QVariant();
    }
}

QVariant TModeloCorreos::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers are given; row headers stay empty.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case colRowid:
        return QStringLiteral("rowid");
    case colTipoMail:
        return QStringLiteral("Tipo");
    case colTitulo:
        return QStringLiteral("Titulo");
    case colStatus:
        return QStringLiteral("Status");
    case colNombre:
        return QStringLiteral("Nombre");
    case colApellido:
        return QStringLiteral("Apellido");
    case colCorreo:
        return QStringLiteral("Correo");
    case colPuesto:
        return QStringLiteral("Puesto");
    case colGiro:
        return QStringLiteral("Giro");
    case colError:
        return QStringLiteral("Error");
    case colFechaEnvio:
        return QStringLiteral("Enviado el");
    case colRazonSocial:
        return QStringLiteral("Razon_Social");
    case colRazonComercial:
        return QStringLiteral("Razon_Comercial");
    case colEnviadoDesde:
        return QStringLiteral("Enviado_Desde");
    case colTipoError:
        return QStringLiteral("TipoError");
    case colMensaje:
        return QStringLiteral("Mensaje");
    }
    return QVariant();
}

Qt::ItemFlags TModeloCorreos::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

int64_t TModeloCorreos::Rowid(int AFila) const {
    const TFilaCorreo* f = Datos(AFila);
    // Rowid 0 doubles as the answer for a row out of range.
    return f ? f->rowid() : 0;
}

int TModeloCorreos::Fila(int64_t ARowid) const {
    if (!FFilas)
        return -1;
    // A linear search over the announced rows only; it gives -1 when no campaign is set or nothing
    // matches.
    for (int i = 0; i < FCuenta && size_t(i) < FFilas->size(); ++i)
        if ((*FFilas)[size_t(i)].rowid() == ARowid)
            return i;
    return -1;
}

bool TModeloCorreos::Eliminar(int AFila) {
    const TFilaCorreo* f = Datos(AFila);
    if (!f || !FCampaign)
        return false;
    // The campaign takes the row out of its list when the file lost it; the views are told
    // right after, before anything reads the rows again.
    if (!FCampaign->CorreoEliminar(f->rowid()))
        return false;
    // The count is refreshed from the vector inside the removal notification, so views learn of
    // the shorter list at the moment it applies.
    beginRemoveRows(QModelIndex(), AFila, AFila);
    FCuenta = int(FFilas->size());
    endRemoveRows();
    return true;
}

bool TModeloCorreos::Reenviar(int AFila) {
    const TFilaCorreo* f = Datos(AFila);
    if (!f || !FCampaign)
        return false;
    if (!FCampaign->CorreoReenviar(f->rowid()))
        return false;
    // The whole row is announced as changed because the status text and the row's colour both
    // follow the new status.
    emit dataChanged(index(AFila, 0), index(AFila, kColumnas - 1));
    return true;
}

// TCampaign's recipient rows as stored: the rows the delivery log shows, their values and
// changes, and the counts by status (the campaign's load and save are in uCampaign.cpp).
#include "campaigns/uCampaign.h"

#include "campaigns/uErroresCampaign.h"

using sqlite::Database;
using sqlite::ESQLiteError;
using sqlite::Transaction;
using namespace errorescampaign;

// ---------------------------------------------------------------------------------------------
// TCampaign: the recipient rows as stored

namespace {

// Maps a column index to its value: the record's fields come from Datos, while the sender's
// columns (kind, status, send date, error, error type, sent-from, message) come from the row
// itself, so Status is the row's stored value and not the record's. An index outside the cases
// gives a null QVariant.
QVariant ValorFila(const TFilaCorreo& f, int columna) {
    const TDatosCorreo& d = f.Datos;
    switch (columna) {
    case ccRowid:
        return QVariant(qint64(d.rowid()));
    case ccTipoMail:
        return f.TipoMail;
    case ccRazonSocial:
        return d.RazonSocial();
    case ccRazonComercial:
        return d.RazonComercial();
    case ccNombre:
        return d.Nombre();
    case ccApellido:
        return d.Apellido();
    case ccCorreo:
        return d.Correo();
    case ccTitulo:
        return d.Titulo();
    case ccPuesto:
        return d.Puesto();
    case ccStatus:
        return f.Status;
    case ccGiro:
        return d.Giro();
    case ccFechaEnvio:
        return f.FechaEnvio;
    case ccError:
        return f.Error;
    case ccTipoError:
        return f.TipoError;
    case ccEnviadoDesde:
        return f.EnviadoDesde;
    case ccMensaje:
        return f.Mensaje;
    }
    return QVariant();
}

/// A change of one column on a recipient record, for the columns a record has, the value read
/// back the way a load reads it.
void AsignarDatos(TDatosCorreo& d, int columna, const QVariant& v) {
    // Null becomes an empty string, so a cleared text column is read back as empty text. Columns
    // outside the switch (rowid, kind, address and the sender's columns) leave the record
    // untouched.
    const QString texto = v.isNull() ? QString("") : v.toString();
    switch (columna) {
    case ccRazonSocial:
        d.SetRazonSocial(texto);
        break;
    case ccRazonComercial:
        d.SetRazonComercial(texto);
        break;
    case ccNombre:
        d.SetNombre(texto);
        break;
    case ccApellido:
        d.SetApellido(texto);
        break;
    case ccTitulo:
        d.SetTitulo(texto);
        break;
    case ccPuesto:
        d.SetPuesto(texto);
        break;
    // The status is taken as an integer; a null value gives 0.
    case ccStatus:
        d.SetStatus(int32_t(v.toLongLong()));
        break;
    case ccGiro:
        d.SetGiro(texto);
        break;
    default:
        break;
    }
}

/// The same change on a stored row: its record and the sender's columns.
void AsignarFila(TFilaCorreo& f, int columna, const QVariant& v) {
    AsignarDatos(f.Datos, columna, v);
    // The record gets its part first. The row then takes the sender's columns as well.
    const QString texto = v.isNull() ? QString("") : v.toString();
    switch (columna) {
    case ccStatus:
        // Unlike the record, whose status becomes 0, the row keeps a null status as null.
        f.Status = v.isNull() ? QVariant() : QVariant(v.toLongLong());
        break;
    case ccFechaEnvio:
        // A QDateTime value is kept as it is. Any other value (text, or null turned into "") is
        // parsed by TextoAFechaHora.
        f.FechaEnvio = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : TextoAFechaHora(texto);
        break;
    case ccError:
        f.Error = v;
        break;
    case ccTipoError:
        f.TipoError = v;
        break;
    case ccEnviadoDesde:
        f.EnviadoDesde = v;
        break;
    case ccMensaje:
        f.Mensaje = texto;
        break;
    default:
        break;
    }
}

} // namespace

// Rows are read only on first use. Later calls return the same vector until CorreosActualizar
// runs, so whatever the sender program writes in between stays invisible here.
const std::vector<TFilaCorreo>& TCampaign::FilasCorreos() {
    if (!FFilasLeidas)
        CorreosActualizar();
    return FFilas;
}

void TCampaign::CorreosActualizar() {
    try {
        FFilas = sentencias::LeerFilasCorreos(FdmCampaigns.Conexion());
    } catch (const ESQLiteError& e) {
        RelanzarLectura(e, ArchivoCampaign());
    }
    FFilasLeidas = true;
}

// Searches only the rows last read. It gives nullptr for a row never read or already deleted here.
TFilaCorreo* TCampaign::Fila(int64_t ARowID) {
    for (TFilaCorreo& f : FFilas)
        if (f.rowid() == ARowID)
            return &f;
    return nullptr;
}

// Searches the three lists by kind index 0 to 2 and stops at the first record with that rowid.
// AQuitar removes that record by its address; otherwise ACambio edits it in place. ACambio is
// never called when AQuitar is set, so an empty function is enough for a deletion.
void TCampaign::AplicarCambio(int64_t ARowID, const std::function<void(TDatosCorreo&)>& ACambio,
                              bool AQuitar) {
    bool hecho = false;
    for (int k = 0; k < 3 && !hecho; ++k) {
        TMapaCorreos& lista = Lista(TTipoDireccion(k));
        QList<TDatosCorreo>& items = lista.Items();
        for (qsizetype j = 0; j < items.size(); ++j) {
            if (items.at(j).rowid() != ARowID)
                continue;
            if (AQuitar)
                lista.Remove(items.at(j).Correo());
            else
                ACambio(items[j]);
            hecho = true;
            break;
        }
    }
    // The copy of what the file holds follows the row itself, whatever became of its record in
    // the lists.
    for (TMapaCorreos& antes : FCargados) {
        QList<TDatosCorreo>& items = antes.Items();
        for (qsizetype j = 0; j < items.size(); ++j) {
            if (items.at(j).rowid() != ARowID)
                continue;
            if (AQuitar)
                antes.Remove(items.at(j).Correo());
            else
                ACambio(items[j]);
            return;
        }
    }
}

// The file is changed first. The cached rows and the records change only when a row was really
// deleted, so a rowid that is already gone leaves memory as it was and returns False.
bool TCampaign::CorreoEliminar(int64_t ARowID) {
    bool borrada = false;
    try {
        borrada = sentencias::BorrarCorreo(FdmCampaigns.Conexion(), ARowID);
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e, ArchivoCampaign());
    }
    if (!borrada)
        return false;
    FFilas.erase(std::remove_if(FFilas.begin(), FFilas.end(),
                                [ARowID](const TFilaCorreo& f) { return f.rowid() == ARowID; }),
                 FFilas.end());
    AplicarCambio(ARowID, {}, true);
    return true;
}

bool TCampaign::CorreoReenviar(int64_t ARowID) {
    return CambiarStatus(ARowID, TCorreoStatus::csPorEnviar);
}

// Returns null for an unknown column name or a closed file. Values come from the rows as last
// read, not from the file as it is now.
QVariant TCampaign::CorreoValor(int64_t ARowID, const QString& AColumna) {
    const int columna = IndiceColumnaCorreo(AColumna);
    if (columna < 0 || !Abierta())
        return QVariant();
    FilasCorreos();
    const TFilaCorreo* f = Fila(ARowID);
    return f ? ValorFila(*f, columna) : QVariant();
}

// An unknown column, and the rowid, kind or address columns, throw ECampaignError. False is kept
// for a missing row only.
bool TCampaign::SetCorreoValor(int64_t ARowID, const QString& AColumna, const QVariant& AValor) {
    const int columna = IndiceColumnaCorreo(AColumna);
    if (columna < 0)
        throw ECampaignError(
            QString::fromUtf8("La tabla Correos no tiene la columna %1").arg(AColumna));
    if (columna == ccRowid || columna == ccTipoMail || columna == ccCorreo)
        throw ECampaignError(
            QString::fromUtf8("La columna %1 de un destinatario no se puede cambiar")
                .arg(QLatin1String(kColumnasCorreos[size_t(columna)])));
    bool cambiada = false;
    try {
        cambiada = sentencias::EscribirColumnaCorreo(FdmCampaigns.Conexion(),
                                                     TColumnaCorreo(columna), ARowID, AValor);
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e, ArchivoCampaign());
    }
    if (!cambiada)
        return false;
    // After a successful write, the cached row takes the change including the sender's columns.
    // The list records and the saved copy take only the record's columns. For example,
    // SetCorreoValor(7, "Nombre", "Ana") sets Nombre on cached row 7 and on every record whose
    // rowid is 7.
    if (TFilaCorreo* f = Fila(ARowID))
        AsignarFila(*f, columna, AValor);
    AplicarCambio(
        ARowID, [&](TDatosCorreo& d) { AsignarDatos(d, columna, AValor); }, false);
    return true;
}

// Uses an exact, case-sensitive comparison over the cached rows in cache order. A closed file
// gives no result.
std::optional<int64_t> TCampaign::Find(const QString& ACorreo) {
    if (!Abierta())
        return std::nullopt;
    for (const TFilaCorreo& f : FilasCorreos())
        if (f.Datos.Correo() == ACorreo)
            return f.rowid();
    return std::nullopt;
}

// Goes through SetCorreoValor on the Status column, so the same single-column write and cache
// updates apply. CorreoReenviar is this call with csPorEnviar.
bool TCampaign::CambiarStatus(int64_t ARowID, TCorreoStatus AStatus) {
    return SetCorreoValor(ARowID, "Status", QVariant(int(AStatus)));
}

bool TCampaign::CambiarStatus(const QString& ACorreo, TCorreoStatus AStatus) {
    std::vector<int64_t> rowids;
    try {
        // The statement returns every rowid it changed. Each one gets the new status in its cached
        // row, when cached, and in its records, so records of rows never read into the cache still
        // follow.
        rowids = sentencias::CambiarStatusCorreo(FdmCampaigns.Conexion(), ACorreo, int(AStatus));
    } catch (const ESQLiteError& e) {
        RelanzarCambio(e, ArchivoCampaign());
    }
    for (int64_t rowid : rowids) {
        if (TFilaCorreo* f = Fila(rowid)) {
            f->Status = QVariant(qint64(AStatus));
            f->Datos.SetStatus(AStatus);
        }
        AplicarCambio(
            rowid, [AStatus](TDatosCorreo& d) { d.SetStatus(AStatus); }, false);
    }
    return !rowids.empty();
}

// TotalCorreos passes -1; the other totals pass 0 (unsent), 1 (sent) and 2 (error).
int TCampaign::ContarCorreos(int AStatus) {
    try {
        return sentencias::ContarCorreos(FdmCampaigns.Conexion(), AStatus);
    } catch (const ESQLiteError& e) {
        RelanzarLectura(e, ArchivoCampaign());
    }
}

int TCampaign::TotalCorreos() {
    return ContarCorreos(-1);
}
int TCampaign::TotalCorreosSinEnviar() {
    return ContarCorreos(0);
}
int TCampaign::TotalCorreosEnviados() {
    return ContarCorreos(1);
}
int TCampaign::TotalCorreosError() {
    return ContarCorreos(2);
}

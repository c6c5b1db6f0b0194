/*
 * Shows the company data set of the data module in a Qt table view, reading each cell from the
 * data set when the view asks. The constructor fixes which fields become columns and ties the
 * model to the data module's signals; Reiniciar resets the model, and rows are then revealed kLote
 * at a time through canFetchMore and fetchMore, with FEntregadas counting the rows already
 * announced.
 */
#include "shell/uModeloEmpresas.h"

#include "data/dBase.h"

#include <QLocale>

TModeloEmpresas::TModeloEmpresas(TdmBase& ADatos, QObject* parent)
    : QAbstractTableModel(parent), FDatos(ADatos) {
    for (int campo = 0; campo < TTablaEmpresas::kCampos; ++campo) {
        if (campo == ce::Rowid || campo == ce::Color ||
            (campo >= ce::EjecutivoEmailStatus(1) && campo <= ce::EjecutivoEmailStatus(6)))
            continue;
        FCampos.push_back(campo);
    }
    connect(&ADatos, &TdmBase::EmpresasAbiertas, this, [this] { Reiniciar(false); });
    connect(&ADatos, &TdmBase::AntesCerrarBase, this, [this] { Reiniciar(true); });
    // Starts empty when the data set is not open yet, so no rows are reported before
    // EmpresasAbiertas.
    Reiniciar(!FDatos.fdqEmpresas().Abierta());
}

void TModeloEmpresas::Reiniciar(bool vacio) {
    beginResetModel();
    // FVacio must be set before Total() is read, since Total() depends on it; with 4500 rows the
    // view first gets 2000, then fetchMore adds 2000 and finally 500.
    FVacio = vacio;
    FEntregadas = std::min(Total(), kLote);
    endResetModel();
}

int TModeloEmpresas::Total() const {
    const TTablaEmpresas& t = FDatos.fdqEmpresas();
    return FVacio || !t.Abierta() ? 0 : t.Count();
}

int TModeloEmpresas::rowCount(const QModelIndex& parent) const {
    // The minimum keeps the count within the data set if it shrank without a reset.
    return parent.isValid() ? 0 : std::min(FEntregadas, Total());
}

int TModeloEmpresas::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FCampos.size());
}

bool TModeloEmpresas::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && FEntregadas < Total();
}

void TModeloEmpresas::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // Each batch is kLote rows or whatever remains; nothing is inserted once all rows are out.
    const int nuevas = std::min(kLote, Total() - FEntregadas);
    if (nuevas <= 0)
        return;
    beginInsertRows(QModelIndex(), FEntregadas, FEntregadas + nuevas - 1);
    FEntregadas += nuevas;
    endInsertRows();
}

int TModeloEmpresas::ColumnaDeCampo(int campo) const {
    for (size_t i = 0; i < FCampos.size(); ++i)
        if (FCampos[i] == campo)
            return int(i);
    return -1;
}

QVariant TModeloEmpresas::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TTablaEmpresas& t = FDatos.fdqEmpresas();
    const int fila = index.row();
    const int campo = Campo(index.column());
    const TCampoEmpresa& c = TTablaEmpresas::Campo(campo);
    // Alignment is answered even for Null cells; only integer fields are right-aligned.
    if (role == Qt::TextAlignmentRole)
        return c.tipo == TTipoCampo::Entero ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                            : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    // The tooltip shows the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (t.EsNulo(fila, campo))
        return {};
    switch (c.tipo) {
    case TTipoCampo::Booleano: {
        const std::optional<bool> b = t.Booleano(fila, campo);
        if (!b)
            return {};
        return *b ? QStringLiteral("Sí") : QStringLiteral("No");
    }
    case TTipoCampo::FechaHora:
        // Only the date part is shown, with the month name of the current locale.
        return QLocale().toString(t.FechaHora(fila, campo).date(), QStringLiteral("dd-MMM-yyyy"));
    case TTipoCampo::Entero:
    case TTipoCampo::Rowid:
        return QVariant::fromValue(qlonglong(t.Entero(fila, campo).value_or(0)));
    case TTipoCampo::Texto:
        break;
    }
    return t.Texto(fila, campo);
}

QVariant TModeloEmpresas::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return TTablaEmpresas::Campo(Campo(section)).Etiqueta();
    return {};
}

Qt::ItemFlags TModeloEmpresas::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

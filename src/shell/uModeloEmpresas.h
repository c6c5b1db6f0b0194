#pragma once
// The company table of the main window as a read-only item model over the company data set of
// the data module. Cells are read from the data set when the view asks for them; rows are handed
// to the view in batches as it scrolls. The row id, the colour and the address-status columns
// are not shown.
#include <QAbstractTableModel>

#include <vector>

class TdmBase;
class TTablaEmpresas;

class TModeloEmpresas : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Follows the data module: read again when its companies are read, empty before its
    /// connection closes.
    explicit TModeloEmpresas(TdmBase& ADatos, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    /// The field (position in the company fields) shown by a column.
    int Campo(int columna) const { return FCampos[size_t(columna)]; }
    /// The column showing a field, or -1.
    int ColumnaDeCampo(int campo) const;
    /// The rows of the data set (all of them, also those not yet handed to the view).
    int Total() const;

    /// How many rows a batch hands to the view.
    static constexpr int kLote = 2000;

private:
    void Reiniciar(bool vacio);

    TdmBase& FDatos;
    std::vector<int> FCampos;
    int FEntregadas = 0;
    bool FVacio = true;
};

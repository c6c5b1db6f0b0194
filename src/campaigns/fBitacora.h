#pragma once
// The delivery log of one campaign: its name, dates and status, and one row per recipient with
// what the sender program recorded (status, sending date and its message, shown as a second line
// under the recipient). The user can set a recipient back to "to send", remove it, and read the
// rows again.
//
// Every change is written to the campaign file at once and touches only the row (and column) it
// changes, so what the sender program wrote meanwhile is kept. The sender may hold the file
// locked for a moment: a change then waits up to the campaign's busy time-out and, when the lock
// outlasts it, fails with a message and leaves the file as it was.
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class QWidget;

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

/// Paints a recipient row: the cell's value on the upper line and, across the whole row, the
/// sender's message on the line below it.
class TDelegadoCorreos : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDelegadoCorreos(QTableView* AVista);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    /// Height of one text line of the view's font.
    int AltoLinea() const;

private:
    QTableView* FVista;
};

/// The row indicator: a narrow column at the left with a mark on the current row.
class TIndicadorFilas : public QHeaderView {
    Q_OBJECT
public:
    explicit TIndicadorFilas(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

/// The recipient grid: whole rows are selected, one at a time; the shown columns share the
/// width in proportion to their widths.
class TGridCorreos : public QTableView {
    Q_OBJECT
public:
    explicit TGridCorreos(QWidget* parent = nullptr);

    /// The current row, or -1.
    int FilaActual() const;
    /// Makes a row current and selected (clamped to the rows there are; -1 clears).
    void SetFilaActual(int AFila);
    /// How many rows fit in the visible area (at least one).
    int FilasPorPagina() const;
    /// Sets the widths of the shown columns from their base widths to fill the view.
    void AjustarColumnas();
    /// The base width of a column (0 for a column not shown).
    void SetAnchoBase(int AColumna, int AAncho);
    /// Typing searches the name column (or the current cell's column, unless that is the
    /// status column).
    void keyboardSearch(const QString& search) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int ColumnaBusqueda() const;
    std::vector<int> FAnchos;
};

class TfrmBitacora : public QDialog {
    Q_OBJECT
public:
    /// AOwner: the window it is centred over. APropietario: what its campaign is made with (the
    /// campaigns list's owner; not owned, never null).
    TfrmBitacora(QWidget* AOwner, TCampaignsOwner* APropietario);
    ~TfrmBitacora() override;

    QString NombreCampaign() const { return FNombreCampaign; }
    /// Loads the campaign of that name and shows it. Raises what loading its file raises.
    void SetNombreCampaign(const QString& ANombre);
    /// The campaign shown (null before SetNombreCampaign).
    TCampaign* Campaign() const { return FCampaign.get(); }

    /// Whether the button bar is visible.
    bool Barra() const;
    void SetBarra(bool AValor);

    /// "Reenviar": the current recipient is to be sent again (no question).
    void btnReenviarClick();
    /// "Eliminar": asks, then removes the current recipient from the campaign.
    void btnEliminarClick();
    /// "Actualizar": reads the recipients again (the header stays as it was).
    void btnActualizarClick();
    /// The navigator's delete button: its own question, then the same removal.
    void navEliminarClick();

    /// The navigator's information text: "<current row> de <rows>".
    QString TextoNavegador() const;

    QLabel* lblCampaign;
    QLabel* lblFecha;
    QLabel* lblFechaEnviado;
    QLabel* lblStatus;
    QWidget* pnlBarra;
    QToolButton* btnReenviar;
    QToolButton* btnEliminar;
    QToolButton* btnActualizar;
    TGridCorreos* grdCorreos;
    TModeloCorreos* grdCorreosDBTV;
    QMenu* ppCorreos;

    // The navigator under the grid.
    QToolButton* navPrimero;
    QToolButton* navPaginaAnterior;
    QToolButton* navAnterior;
    QToolButton* navSiguiente;
    QToolButton* navPaginaSiguiente;
    QToolButton* navUltimo;
    QToolButton* navEliminar;
    QLabel* lblNavegador;

    /// The status line of a campaign status.
    static QString TextoStatusCampaign(TCampaignStatus AStatus);

private:
    void CrearNavegador(QWidget* AContenedor);
    void ActualizarNavegador();
    void Mover(int ADelta);
    void EliminarActual();
    void MostrarError(const std::exception& E) const;
    void AvisarFilaPerdida() const;

    TCampaignsOwner* FPropietario;
    std::unique_ptr<TCampaign> FCampaign;
    QString FNombreCampaign;
    TMyMessage msg;
};

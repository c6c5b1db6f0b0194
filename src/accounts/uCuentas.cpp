/*
 * Keeps an in-memory copy of the Cuentas table and exposes it as a Qt table model. Abrir reads
 * every row into FFilas, and FVisibles holds the FFilas indices that the active-only filter lets
 * through. FActual is a position in FVisibles, so every row number used by the model, the
 * navigation methods and Fila is a visible position, not an FFilas index. Each setter writes one
 * column of the current row to the database and then updates the cached copy. Agregar and Delete
 * change the table and the cache together and tell the model about the change. Test sends build a
 * TSMTPPrueba from the stored SMTP settings and keep its error text.
 */
#include "accounts/uCuentas.h"

#include "accounts/uPruebaSMTP.h"
#include "common/uEntorno.h"
#include "data/dBase.h"
#include "data/uTablaEmpresas.h"

#include <sqlite3.h>

// ---- reading a row ----------------------------------------------------------------------------

namespace {

// A column the query lacks (index -1) or a NULL value reads as 0, so optional columns never fail
// the load.
int64_t entero(sqlite::Statement& st, int j) {
    return j < 0 || st.isNull(j) ? 0 : st.getInt64(j);
}

// Missing or NULL text columns read as an empty string rather than a null QString.
QString texto(sqlite::Statement& st, int j) {
    if (j < 0 || st.isNull(j))
        return QString(QLatin1String(""));
    return st.getText(j);
}

// Column names in TColumnaCuenta order. Abrir matches result columns against them, and headerData
// shows them as headers, so this array must stay in step with the enum.
const char* const kColumnas[] = {
    "rowid",  "Imagen",  "Activa", "Orden",         "Nombre", "Correo_Electronico", "Servidor",
    "Puerto", "Usuario", "Clave",  "Autenticacion", "UseTLS", "Encriptacion"};

} // namespace

// ---- TCuentasDataset ------------------------------------------------------------------------

TCuentasDataset::TCuentasDataset(TCuentas& ACuentas) : FCuentas(ACuentas) {}

// A flat table: only the invalid root index has children.
int TCuentasDataset::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FCuentas.Count();
}

int TCuentasDataset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(TColumnaCuenta::Total);
}

// Rows are visible positions, so index.row() goes through FVisibles via Fila. Negative rows are
// not checked here and rely on Qt passing valid indices.
QVariant TCuentasDataset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FCuentas.Count())
        return {};
    const TCuentas::TFila& f = FCuentas.Fila(index.row());
    const TCuenta& c = f.cuenta;
    const auto col = TColumnaCuenta(index.column());
    // The check box reflects the stored flag. A NULL Activa (nullopt) shows as unchecked.
    if (role == Qt::CheckStateRole && col == TColumnaCuenta::Activa)
        return f.activa.value_or(false) ? Qt::Checked : Qt::Unchecked;
    // Screen readers get one phrase per row, whatever column is asked for.
    if (role == Qt::AccessibleTextRole)
        return QStringLiteral("%1, %2, %3, %4")
            .arg(c.Nombre, c.CorreoElectronico, c.Servidor,
                 f.activa.value_or(false) ? QStringLiteral("activa") : QStringLiteral("inactiva"));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (col) {
    case TColumnaCuenta::Rowid:
        return qlonglong(f.rowid);
    case TColumnaCuenta::Imagen:
        return 9;
    case TColumnaCuenta::Activa:
        // Display of a NULL Activa is an empty QVariant, unlike the check state, which falls back
        // to unchecked.
        return f.activa ? QVariant(*f.activa) : QVariant();
    case TColumnaCuenta::Orden:
        return c.Orden;
    case TColumnaCuenta::Nombre:
        return c.Nombre;
    case TColumnaCuenta::CorreoElectronico:
        return c.CorreoElectronico;
    case TColumnaCuenta::Servidor:
        return c.Servidor;
    case TColumnaCuenta::Puerto:
        return int(c.Puerto);
    case TColumnaCuenta::Usuario:
        return c.Usuario;
    case TColumnaCuenta::Clave:
        // The password itself is never returned for display or edit. A non-empty one shows as a
        // fixed mask and an empty one as nothing.
        return c.Clave.isEmpty() ? QString() : QStringLiteral("••••••");
    case TColumnaCuenta::Autenticacion:
        return c.Autenticacion;
    case TColumnaCuenta::UseTLS:
        // Enum codes are exposed as plain integers, the same values Abrir reads and the setters
        // store.
        return int(c.UseTLS);
    case TColumnaCuenta::Encriptacion:
        return int(c.Encriptacion);
    case TColumnaCuenta::Total:
        break;
    }
    return {};
}

QVariant TCuentasDataset::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < int(TColumnaCuenta::Total))
        return QString::fromLatin1(kColumnas[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TCuentasDataset::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Linear search over visible rows only. A rowid hidden by the filter returns -1, as does an
// unknown one.
int TCuentasDataset::FilaDeID(int64_t AID) const {
    for (int i = 0; i < FCuentas.Count(); ++i)
        if (FCuentas.Fila(i).rowid == AID)
            return i;
    return -1;
}

// Out-of-range rows give 0 instead of throwing.
int64_t TCuentasDataset::ID(int fila) const {
    return fila >= 0 && fila < FCuentas.Count() ? FCuentas.Fila(fila).rowid : 0;
}

// ---- TCuentas -------------------------------------------------------------------------------

TCuentas::TCuentas(sqlite::Database& ADb)
    : FDb(&ADb), FDataset(std::make_unique<TCuentasDataset>(*this)) {}

// The dataset is the connection's context object, so the connection also ends if the dataset is
// destroyed. AntesCerrarBase empties the cache before the database goes away.
TCuentas::TCuentas(TdmBase& AOwner) : TCuentas(AOwner.fdcMain()) {
    FEntorno = &AOwner.Entorno();
    FConexionCierre =
        QObject::connect(&AOwner, &TdmBase::AntesCerrarBase, FDataset.get(), [this] { Cerrar(); });
}

TCuentas::~TCuentas() {
    // Disconnecting first stops the lambda, which captures this, from running during destruction.
    // Cerrar still runs while FDataset exists, so its model signals reach a live object.
    QObject::disconnect(FConexionCierre);
    FVentanas.reset();
    Cerrar();
}

// Every path that touches the database goes through here, so a closed connection surfaces as
// ECuentas with a user-facing message.
sqlite::Database& TCuentas::Db() const {
    if (!FDb->isOpen())
        throw ECuentas(QStringLiteral("No hay una base de datos abierta."));
    return *FDb;
}

void TCuentas::Abrir() {
    // Closing first resets the model, so views never see old rows mixed with new ones if the read
    // below throws.
    Cerrar();
    sqlite::Database& db = Db();
    if (!db.tableExists("Cuentas"))
        throw ECuentas(QStringLiteral("La base de datos no tiene la tabla \"Cuentas\"."));
    // The query has rowid at column 0 and the constant Imagen at column 1, followed by every table
    // column.
    sqlite::Statement st = db.prepare("select rowid, 9 as Imagen, * from Cuentas order by Orden");
    // Columns by name: the table may hold more columns than the program reads.
    int j[int(TColumnaCuenta::Total)];
    for (int k = 0; k < int(TColumnaCuenta::Total); ++k)
        j[k] = -1;
    // Scanning from the last column to the first lets the lowest matching index win. A table
    // column that repeats a name already in the query (such as Imagen) is shadowed by the query's
    // own column.
    for (int c = st.columnCount() - 1; c >= 0; --c) {
        const QString n = st.columnName(c);
        for (int k = 0; k < int(TColumnaCuenta::Total); ++k)
            if (n.compare(QLatin1String(kColumnas[k]), Qt::CaseInsensitive) == 0)
                j[k] = c;
    }
    // rowid is always read from column 0, whatever name the driver reports for it.
    j[0] = 0;
    std::vector<TFila> filas;
    auto col = [&](TColumnaCuenta c) { return j[int(c)]; };
    while (st.step()) {
        TFila f;
        f.rowid = st.getInt64(0);
        if (col(TColumnaCuenta::Activa) >= 0)
            f.activa = TTablaEmpresas::BooleanoAlmacenado(st, col(TColumnaCuenta::Activa));
        TCuenta& c = f.cuenta;
        c.Activa = f.activa.value_or(false);
        c.Orden = int32_t(entero(st, col(TColumnaCuenta::Orden)));
        c.Nombre = texto(st, col(TColumnaCuenta::Nombre));
        c.CorreoElectronico = texto(st, col(TColumnaCuenta::CorreoElectronico));
        c.Servidor = texto(st, col(TColumnaCuenta::Servidor));
        c.Puerto = uint16_t(entero(st, col(TColumnaCuenta::Puerto)));
        c.Usuario = texto(st, col(TColumnaCuenta::Usuario));
        c.Clave = texto(st, col(TColumnaCuenta::Clave));
        // Authentication treats a missing column, NULL or unreadable value as false.
        c.Autenticacion = col(TColumnaCuenta::Autenticacion) >= 0 &&
                          TTablaEmpresas::BooleanoAlmacenado(st, col(TColumnaCuenta::Autenticacion))
                              .value_or(false);
        c.UseTLS = TIdUseTLS(uint8_t(entero(st, col(TColumnaCuenta::UseTLS))));
        const int64_t v =
            col(TColumnaCuenta::Encriptacion) >= 0 && !st.isNull(col(TColumnaCuenta::Encriptacion))
                ? st.getInt64(col(TColumnaCuenta::Encriptacion))
                : 0;
        // Stored codes outside -1..127 are loaded as -1, so the int8_t cast never wraps. For
        // example, 200 becomes -1 and 3 stays 3.
        c.Encriptacion = TIdSSLVersion(int8_t(v < -1 || v > 127 ? -1 : v));
        filas.push_back(std::move(f));
    }
    // The cache and visible list are swapped inside one model reset, so views re-read all rows at
    // once.
    FDataset->beginResetModel();
    FFilas = std::move(filas);
    FAbierta = true;
    FEof = false;
    FVisibles.clear();
    for (size_t i = 0; i < FFilas.size(); ++i)
        if (!FSoloActivas || FFilas[i].activa.value_or(false))
            FVisibles.push_back(int(i));
    // The first visible row becomes current, or none when the filter leaves nothing.
    FActual = FVisibles.empty() ? -1 : 0;
    FDataset->endResetModel();
    emit FDataset->ActualCambiado(FActual);
}

void TCuentas::Cerrar() {
    // Returns early when already closed, so repeated closes (destructor after AntesCerrarBase)
    // emit no extra reset.
    if (!FAbierta && FFilas.empty())
        return;
    FDataset->beginResetModel();
    FFilas.clear();
    FVisibles.clear();
    FActual = -1;
    FEof = false;
    FAbierta = false;
    FDataset->endResetModel();
    emit FDataset->ActualCambiado(-1);
}

void TCuentas::Mover(int AFila) {
    FEof = false;
    // Targets are clamped into the visible range, so Prior at row 0 and Last on one row stay put.
    // An empty list forces -1. Any move clears the end-of-data flag.
    const int nueva = FVisibles.empty() ? -1 : std::clamp(AFila, 0, Count() - 1);
    if (nueva != FActual) {
        FActual = nueva;
        emit FDataset->ActualCambiado(FActual);
    }
}

void TCuentas::First() {
    Mover(0);
}
void TCuentas::Last() {
    Mover(Count() - 1);
}
void TCuentas::Next() {
    // At the last row Next does not move. It only sets FEof, so a loop of the form "while not Eof,
    // read, Next" ends after reading the last row.
    if (FActual + 1 >= Count()) {
        FEof = true;
        return;
    }
    Mover(FActual + 1);
}
void TCuentas::Prior() {
    Mover(FActual - 1);
}

void TCuentas::IrA(int AFila) {
    // Out-of-range positions, including -1 from a cleared selection, are ignored rather than
    // clamped.
    if (AFila >= 0 && AFila < Count())
        Mover(AFila);
}

bool TCuentas::Locate(int64_t AID) {
    const int fila = FDataset->FilaDeID(AID);
    if (fila < 0)
        return false;
    Mover(fila);
    return true;
}

// The comparison is exact and case-sensitive, and only visible rows are searched.
bool TCuentas::Locate(const QString& ANombre) {
    for (int i = 0; i < Count(); ++i)
        if (Fila(i).cuenta.Nombre == ANombre) {
            Mover(i);
            return true;
        }
    return false;
}

int64_t TCuentas::ID() const {
    return FilaLeida().rowid;
}

// Guard for every getter: throws ECuentas when the cache is closed or no row is current.
const TCuentas::TFila& TCuentas::FilaLeida() const {
    if (!FAbierta)
        throw ECuentas(QStringLiteral("Las cuentas de correo no están abiertas."));
    if (FActual < 0)
        throw ECuentas(QStringLiteral("No hay una cuenta de correo seleccionada."));
    return Fila(FActual);
}

TCuentas::TFila& TCuentas::FilaEscribible() {
    // Db() is called only for its check, so a write on a closed connection throws before any row
    // reference is handed out.
    Db();
    return const_cast<TFila&>(FilaLeida());
}

// Shared by every setter. It updates the database row of the current record and notifies the
// model, while the caller updates the cached field afterwards.
void TCuentas::Escribir(const char* AColumna,
                        const std::function<void(sqlite::Statement&)>& ABind) {
    TFila& f = FilaEscribible();
    // The column name is the program's own; the value is bound.
    sqlite::Statement st =
        Db().prepare(std::string("update Cuentas set ") + AColumna + " = ?1 where rowid = ?2");
    ABind(st);
    st.bind(2, f.rowid);
    st.execute();
    const QModelIndex i = FDataset->index(FActual, 0);
    // The whole row is reported as changed, from column 0 to the last, because the masked or
    // derived columns may also change.
    emit FDataset->dataChanged(i, i.siblingAtColumn(int(TColumnaCuenta::Total) - 1));
}

bool TCuentas::Activa() const {
    return FilaLeida().activa.value_or(false);
}
void TCuentas::SetActiva(bool AValor) {
    // Booleans are stored as 0/1.
    Escribir("Activa", [&](sqlite::Statement& st) { st.bind(1, AValor ? 1 : 0); });
    TFila& f = FilaEscribible();
    f.activa = AValor;
    f.cuenta.Activa = AValor;
    // With the active-only filter on, a row just made inactive must leave the visible list, so the
    // filter is rerun.
    if (FSoloActivas && !AValor)
        Filtrar(0);
}
int32_t TCuentas::Orden() const {
    return FilaLeida().cuenta.Orden;
}
void TCuentas::SetOrden(int32_t AValor) {
    Escribir("Orden", [&](sqlite::Statement& st) { st.bind(1, AValor); });
    FilaEscribible().cuenta.Orden = AValor;
}
QString TCuentas::Nombre() const {
    return FilaLeida().cuenta.Nombre;
}
void TCuentas::SetNombre(const QString& AValor) {
    Escribir("Nombre", [&](sqlite::Statement& st) { st.bind(1, AValor); });
    FilaEscribible().cuenta.Nombre = AValor;
}
QString TCuentas::CorreoElectronico() const {
    return FilaLeida().cuenta.CorreoElectronico;
}
void TCuentas::SetCorreoElectronico(const QString& AValor) {
    Escribir("Correo_Electronico", [&](sqlite::Statement& st) { st.bind(1, AValor); });
    FilaEscribible().cuenta.CorreoElectronico = AValor;
}
QString TCuentas::Servidor() const {
    return FilaLeida().cuenta.Servidor;
}
void TCuentas::SetServidor(const QString& AValor) {
    Escribir("Servidor", [&](sqlite::Statement& st) { st.bind(1, AValor); });
    FilaEscribible().cuenta.Servidor = AValor;
}
uint16_t TCuentas::Puerto() const {
    return FilaLeida().cuenta.Puerto;
}
void TCuentas::SetPuerto(uint16_t AValor) {
    Escribir("Puerto", [&](sqlite::Statement& st) { st.bind(1, int(AValor)); });
    FilaEscribible().cuenta.Puerto = AValor;
}
QString TCuentas::Usuario() const {
    return FilaLeida().cuenta.Usuario;
}
void TCuentas::SetUsuario(const QString& AValor) {
    Escribir("Usuario", [&](sqlite::Statement& st) { st.bind(1, AValor); });
    FilaEscribible().cuenta.Usuario = AValor;
}
QString TCuentas::Clave() const {
    return FilaLeida().cuenta.Clave;
}
void TCuentas::SetClave(const QString& AValor) {
    Escribir("Clave", [&](sqlite::Statement& st) { st.bind(1, AValor); });
    FilaEscribible().cuenta.Clave = AValor;
}
TIdUseTLS TCuentas::UseTLS() const {
    return FilaLeida().cuenta.UseTLS;
}
void TCuentas::SetUseTLS(TIdUseTLS AValor) {
    Escribir("UseTLS", [&](sqlite::Statement& st) { st.bind(1, int(AValor)); });
    FilaEscribible().cuenta.UseTLS = AValor;
}
bool TCuentas::Autenticacion() const {
    return FilaLeida().cuenta.Autenticacion;
}
void TCuentas::SetAutenticacion(bool AValor) {
    Escribir("Autenticacion", [&](sqlite::Statement& st) { st.bind(1, AValor ? 1 : 0); });
    FilaEscribible().cuenta.Autenticacion = AValor;
}
TIdSSLVersion TCuentas::Encriptacion() const {
    return FilaLeida().cuenta.Encriptacion;
}
void TCuentas::SetEncriptacion(TIdSSLVersion AValor) {
    Escribir("Encriptacion", [&](sqlite::Statement& st) { st.bind(1, int(AValor)); });
    FilaEscribible().cuenta.Encriptacion = AValor;
}

// Rebuilds FVisibles and tries to keep the same record current. It keeps the rowid AMantener when
// it is non-zero, otherwise the current row's rowid. If that record is now hidden, the old
// position is kept, clamped. For example, with current position 4 and only 3 rows left visible,
// position 2 becomes current.
void TCuentas::Filtrar(int64_t AMantener) {
    // The current rowid must be read before FVisibles is cleared, because Fila indexes through it.
    const int64_t actual = AMantener ? AMantener : (FActual >= 0 ? Fila(FActual).rowid : 0);
    const int posicion = FActual;
    FDataset->beginResetModel();
    FVisibles.clear();
    for (size_t i = 0; i < FFilas.size(); ++i)
        if (!FSoloActivas || FFilas[i].activa.value_or(false))
            FVisibles.push_back(int(i));
    FActual = -1;
    for (int i = 0; i < Count(); ++i)
        if (Fila(i).rowid == actual)
            FActual = i;
    if (FActual < 0 && !FVisibles.empty())
        FActual = std::clamp(posicion, 0, Count() - 1);
    FEof = false;
    FDataset->endResetModel();
    emit FDataset->ActualCambiado(FActual);
}

void TCuentas::SetMostrarSoloActivas(bool AValor) {
    // Returns early when nothing changes, which avoids a needless model reset.
    if (FSoloActivas == AValor)
        return;
    FSoloActivas = AValor;
    Filtrar(0);
}

// Writes the record as a new table row and appends it to the cache. The passed Orden is ignored
// and replaced by the visible count plus one; with 3 visible rows the new row gets Orden 4.
void TCuentas::Agregar(const TCuenta& ACuenta) {
    sqlite::Database& db = Db();
    if (!FAbierta)
        throw ECuentas(QStringLiteral("Las cuentas de correo no están abiertas."));
    const int n = Count();
    sqlite::Statement st = db.prepare(
        "insert into Cuentas (Activa, Orden, Nombre, Correo_Electronico, Servidor, Puerto, "
        "Usuario, Clave, Autenticacion, UseTLS, Encriptacion) "
        "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    st.bind(1, ACuenta.Activa ? 1 : 0);
    // Count() is the number of visible rows, taken before the insert.
    st.bind(2, n + 1);
    st.bind(3, ACuenta.Nombre);
    st.bind(4, ACuenta.CorreoElectronico);
    st.bind(5, ACuenta.Servidor);
    st.bind(6, int(ACuenta.Puerto));
    st.bind(7, ACuenta.Usuario);
    st.bind(8, ACuenta.Clave);
    st.bind(9, ACuenta.Autenticacion ? 1 : 0);
    st.bind(10, int(ACuenta.UseTLS));
    st.bind(11, int(ACuenta.Encriptacion));
    st.execute();
    TFila f;
    f.rowid = db.lastInsertRowid();
    f.activa = ACuenta.Activa;
    f.cuenta = ACuenta;
    f.cuenta.Orden = n + 1;
    // The new row goes after the others (the table is read in Orden order only by Abrir).
    FFilas.push_back(f);
    // A new inactive row under the active-only filter is kept in FFilas but stays out of the
    // model, and the current row does not move.
    if (!FSoloActivas || ACuenta.Activa) {
        // The new visible row goes at the end, so its position equals the old Count().
        const int fila = Count();
        FDataset->beginInsertRows({}, fila, fila);
        FVisibles.push_back(int(FFilas.size()) - 1);
        FDataset->endInsertRows();
        FEof = false;
        FActual = fila;
        emit FDataset->ActualCambiado(FActual);
    }
}

bool TCuentas::Duplicar() {
    // The copy keeps every field of the current row except Orden, which Agregar assigns.
    TCuenta c = CuentaActual();
    Agregar(c);
    return true;
}

TCuenta TCuentas::CuentaActual() const {
    const TFila& f = FilaLeida();
    TCuenta c = f.cuenta;
    // Activa comes from the stored optional, so NULL becomes false.
    c.Activa = f.activa.value_or(false);
    return c;
}

bool TCuentas::Editar(bool ALimpiarCorreo) {
    return Editar(CuentaActual(), ALimpiarCorreo);
}

bool TCuentas::Editar(const TCuenta& ACuenta, bool ALimpiarCorreo) {
    // Without windows nothing is edited and false is returned.
    if (!FVentanas)
        return false;
    TCuenta c = ACuenta;
    // The dialog works on a copy, so a cancelled edit leaves the current record untouched.
    if (!FVentanas->Editar(*this, c, ALimpiarCorreo))
        return false;
    // Each setter below issues its own UPDATE, one per column, in this order.
    SetActiva(c.Activa);
    SetOrden(c.Orden);
    SetNombre(c.Nombre);
    SetCorreoElectronico(c.CorreoElectronico);
    SetServidor(c.Servidor);
    SetUsuario(c.Usuario);
    SetClave(c.Clave);
    SetPuerto(c.Puerto);
    SetUseTLS(c.UseTLS);
    SetEncriptacion(c.Encriptacion);
    SetAutenticacion(c.Autenticacion);
    return true;
}

void TCuentas::Delete() {
    // The row is deleted in the database first and removed from the cache after.
    sqlite::Database& db = Db();
    const TFila& f = FilaLeida();
    sqlite::Statement st = db.prepare("delete from Cuentas where rowid = ?1");
    st.bind(1, f.rowid);
    st.execute();
    const int fila = FActual;
    // fila is the visible position, and indice is the matching slot in FFilas.
    const int indice = FVisibles[size_t(fila)];
    FDataset->beginRemoveRows({}, fila, fila);
    FVisibles.erase(FVisibles.begin() + fila);
    FFilas.erase(FFilas.begin() + indice);
    // Erasing from FFilas shifts later slots down by one, so later visible entries are
    // decremented. For example, FVisibles [0,2,3] with position 1 removed becomes [0,3], then
    // [0,2].
    for (int& v : FVisibles)
        if (v > indice)
            --v;
    FDataset->endRemoveRows();
    // The row that took the deleted position becomes current, or the new last row when the last
    // one was deleted.
    FActual = FVisibles.empty() ? -1 : std::min(fila, Count() - 1);
    FEof = false;
    emit FDataset->ActualCambiado(FActual);
}

void TCuentas::Fill(QStringList* ALista) {
    // A null list or closed accounts leaves the list unchanged. Only visible rows are listed, in
    // model order.
    if (!ALista || !FAbierta)
        return;
    for (int i = 0; i < Count(); ++i)
        ALista->append(Fila(i).cuenta.Nombre);
}

void TCuentas::Show() {
    if (!FVentanas)
        return;
    if (!FAbierta)
        Abrir();
    FVentanas->Mostrar(*this);
}

void TCuentas::Asistente() {
    if (!FVentanas)
        return;
    TCuenta c;
    // The wizard fills a default record. Only a finished wizard causes an insert.
    if (FVentanas->Asistente(*this, c))
        Agregar(c);
}

bool TCuentas::Probar(const TCuenta& ACuenta) {
    return Probar(ACuenta, TOpcionesPrueba{});
}

smtp::TAjustes TCuentas::AjustesDePrueba() const {
    // The stored settings are copied so the fallback runner never ends up in FAjustes.
    smtp::TAjustes ajustes = FAjustes;
    if (!ajustes.Ejecutor)
        ajustes.Ejecutor = FEntorno ? &FEntorno->EjecutorEnUso() : &TEjecutor::Predeterminado();
    return ajustes;
}

bool TCuentas::Probar(const TCuenta& ACuenta, const TOpcionesPrueba& AOpciones) {
    // The error text is cleared up front, so a passing test leaves LastMsgError empty.
    FLastMsgError.clear();
    smtp::TAjustes ajustes = AjustesDePrueba();
    if (AOpciones.Tiempos)
        ajustes.Tiempos = *AOpciones.Tiempos;
    TSMTPPrueba modulo(ajustes);
    modulo.SetPermitirEntrada(AOpciones.PermitirEntrada);
    modulo.SetServidorSupuesto(AOpciones.ServidorSupuesto);
    modulo.Configurar(ACuenta);
    bool ok = modulo.Conectar();
    // A known failure fails the test only after the connection succeeded, and no message is sent
    // then. When connecting fails, the module's own error is kept instead.
    if (ok && !AOpciones.FallaConocida.isEmpty()) {
        ok = false;
        FLastMsgError = AOpciones.FallaConocida;
    } else {
        // The test message is sent only when connecting succeeded.
        ok = ok && modulo.EnviarPrueba(ACuenta);
        FLastMsgError = modulo.LastMsgError();
    }
    // Disconnect runs on every outcome, including success, failed connect and known failure.
    modulo.Desconectar();
    return ok;
}

bool TCuentas::Probar() {
    TCuenta c = CuentaActual();
    return Probar(c);
}

void TCuentas::SetVentanas(std::unique_ptr<IVentanasCuentas> AVentanas) {
    FVentanas = std::move(AVentanas);
}

/*
 * Shows the e-mail recipients as tiles and lets the user add, edit and remove them.
 * TModeloDestinatarios owns the rows, cuts their texts to the stored sizes and emits the model
 * signals the tile view follows. TfraDestinatarios builds the view and its context menu and runs
 * each menu, double-click and Enter command through Proteger. Most add and remove commands then
 * emit OnDestinatariosChangeEvent. The current row is read from the view and falls back to the
 * first row, and the remove commands are enabled by the row count after each insertion, removal or
 * reset.
 */
#include "editor/fDestinatarios.h"

#include "common/uProteger.h"
#include "editor/fDireccion.h"
#include "widgets/uEstilo.h"
#include "widgets/uTeclaEnter.h"
#include "widgets/uTileView.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Shown by each Agregar overload that is given an empty address, instead of adding the row.
const char* const kSinDireccion = "No hay dirección de correo electrónico";

/// The stored sizes of the texts of a row (the address is never cut).
constexpr int kNombre = 100;
constexpr int kTexto = 255;
constexpr int kRazonComercial = 200;

/// Cuts one text of the record through its setter when it is longer than its stored size.
void Cortar(TDatosCorreo& d, QString (TDatosCorreo::*leer)() const,
            void (TDatosCorreo::*poner)(const QString&), int largo) {
    // The text is read through the getter pointer, and the setter is called only when it is too
    // long; for example, a 120-character name with largo 100 is set to its first 100 characters.
    const QString texto = (d.*leer)();
    if (texto.size() > largo)
        (d.*poner)(texto.left(largo));
}

// Trims the text and, when it is wrapped in double quotes, drops them and turns each backslash
// pair into the escaped character; for example, "a\"b" in quotes gives a"b, and text without
// quotes comes back only trimmed.
QString SinComillas(QString ATexto) {
    ATexto = ATexto.trimmed();
    if (ATexto.size() >= 2 && ATexto.startsWith(QLatin1Char('"')) &&
        ATexto.endsWith(QLatin1Char('"'))) {
        QString r;
        r.reserve(ATexto.size());
        for (qsizetype i = 1; i + 1 < ATexto.size(); ++i) {
            // A backslash is skipped only when something other than the closing quote follows it,
            // so a backslash right before the closing quote is kept.
            if (ATexto.at(i) == QLatin1Char('\\') && i + 2 < ATexto.size())
                ++i;
            r.append(ATexto.at(i));
        }
        return r;
    }
    return ATexto;
}

} // namespace

void TFilaDestinatario::SetCorreo(const QString& ACorreo) {
    Datos.SetCorreo(ACorreo);
    // Escrita keeps the address as given only when the record stored a different text; when it was
    // stored unchanged, Escrita stays empty.
    Escrita = Datos.Correo() == ACorreo ? QString() : ACorreo;
}

TDireccionCorreo TDireccionCorreo::Leer(const QString& ATexto) {
    const QString texto = ATexto.trimmed();
    TDireccionCorreo r;
    // The last '<' is used, and the text must end in '>'. For example, "Ana" <a@b> gives Nombre
    // Ana and Correo a@b. Any other text becomes the whole address, and the name stays empty.
    const qsizetype abre = texto.lastIndexOf(QLatin1Char('<'));
    if (abre >= 0 && texto.endsWith(QLatin1Char('>'))) {
        r.Correo = texto.mid(abre + 1, texto.size() - abre - 2).trimmed();
        r.Nombre = SinComillas(texto.left(abre));
    } else {
        r.Correo = texto;
    }
    return r;
}

// ---- TModeloDestinatarios -----------------------------------------------------------------------

TModeloDestinatarios::TModeloDestinatarios(QObject* parent) : QAbstractListModel(parent) {}

int TModeloDestinatarios::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent has no rows.
    return parent.isValid() ? 0 : Count();
}

QString TModeloDestinatarios::Completo(const TFilaDestinatario& AFila) {
    if (AFila.Datos.Nombre().isEmpty())
        return AFila.Correo();
    return QStringLiteral("%1 <%2>").arg(AFila.Datos.Nombre(), AFila.Correo());
}

QVariant TModeloDestinatarios::data(const QModelIndex& index, int role) const {
    // Rows out of range give an empty value instead of reaching FFilas.
    if (!index.isValid() || index.row() < 0 || index.row() >= Count())
        return QVariant();
    const TFilaDestinatario& fila = FFilas[size_t(index.row())];
    const TDatosCorreo& f = fila.Datos;
    switch (role) {
    case Qt::DisplayRole:
        return Completo(fila);
    case Qt::ToolTipRole: {
        QStringList lineas{Completo(fila)};
        // Title, name and surname are joined and simplified so that empty parts leave no extra
        // spaces. The line is added only when it says more than the name already shown on the
        // first line.
        const QString persona =
            QStringList{f.Titulo(), f.Nombre(), f.Apellido()}.join(QLatin1Char(' ')).simplified();
        if (!persona.isEmpty() && persona != f.Nombre())
            lineas << persona;
        if (!f.Puesto().isEmpty())
            lineas << f.Puesto();
        if (!f.RazonSocial().isEmpty())
            lineas << f.RazonSocial();
        return lineas.join(QLatin1Char('\n'));
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags TModeloDestinatarios::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

// Runs on every row before it enters the model, in both Agregar and Reemplazar, so stored texts
// never exceed their sizes.
void TModeloDestinatarios::Ajustar(TFilaDestinatario& AFila) {
    TDatosCorreo& d = AFila.Datos;
    Cortar(d, &TDatosCorreo::Nombre, &TDatosCorreo::SetNombre, kNombre);
    Cortar(d, &TDatosCorreo::Puesto, &TDatosCorreo::SetPuesto, kTexto);
    Cortar(d, &TDatosCorreo::Titulo, &TDatosCorreo::SetTitulo, kTexto);
    Cortar(d, &TDatosCorreo::Apellido, &TDatosCorreo::SetApellido, kTexto);
    Cortar(d, &TDatosCorreo::Giro, &TDatosCorreo::SetGiro, kTexto);
    Cortar(d, &TDatosCorreo::RazonSocial, &TDatosCorreo::SetRazonSocial, kTexto);
    Cortar(d, &TDatosCorreo::RazonComercial, &TDatosCorreo::SetRazonComercial, kRazonComercial);
}

void TModeloDestinatarios::Agregar(std::vector<TFilaDestinatario> AFilas) {
    // This keeps the model from announcing an insertion whose last row is below its first.
    if (AFilas.empty())
        return;
    for (TFilaDestinatario& f : AFilas)
        Ajustar(f);
    // Rows are appended after the existing ones; for example, with 3 rows and 2 new ones, rows 3
    // to 4 are announced before they are moved in.
    const int desde = Count();
    beginInsertRows(QModelIndex(), desde, desde + int(AFilas.size()) - 1);
    // An empty model takes the vector whole; otherwise the rows are moved onto its end.
    if (FFilas.empty()) {
        FFilas = std::move(AFilas);
    } else {
        FFilas.reserve(FFilas.size() + AFilas.size());
        std::move(AFilas.begin(), AFilas.end(), std::back_inserter(FFilas));
    }
    endInsertRows();
}

void TModeloDestinatarios::Reemplazar(int AFila, TFilaDestinatario ADatos) {
    if (AFila < 0 || AFila >= Count())
        return;
    Ajustar(ADatos);
    // Replacing a row in place keeps the row count, so only dataChanged for that one row is
    // needed.
    FFilas[size_t(AFila)] = std::move(ADatos);
    emit dataChanged(index(AFila), index(AFila));
}

void TModeloDestinatarios::Eliminar(int AFila) {
    if (AFila < 0 || AFila >= Count())
        return;
    beginRemoveRows(QModelIndex(), AFila, AFila);
    FFilas.erase(FFilas.begin() + AFila);
    endRemoveRows();
}

void TModeloDestinatarios::Limpiar() {
    // The whole list is dropped in a single reset, and shrink_to_fit also gives back the memory.
    beginResetModel();
    FFilas.clear();
    FFilas.shrink_to_fit();
    endResetModel();
}

// ---- TfraDestinatarios --------------------------------------------------------------------------

TfraDestinatarios::TfraDestinatarios(const TEntorno& AEntorno, QWidget* AOwner)
    : QWidget(AOwner), FEntorno(AEntorno), msg(AEntorno) {
    setObjectName(QStringLiteral("fraDestinatarios"));
    FmemCorreos = new TModeloDestinatarios(this);
    FmemCorreos->setObjectName(QStringLiteral("memCorreos"));

    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("marcoDestinatarios"));
    marco->setStyleSheet(QStringLiteral("#marcoDestinatarios { border: 1px solid %1; "
                                        "border-radius: 3px; background: white; }")
                             .arg(estilo::Borde().name()));
    FgrdListaDBWEV = new TTileView(marco);
    FgrdListaDBWEV->setObjectName(QStringLiteral("grdListaDBWEV"));
    FgrdListaDBWEV->setModel(FmemCorreos);
    FgrdListaDBWEV->SetModo(TTileView::TModo::Tiles);
    FgrdListaDBWEV->SetTamanoImagen(0);
    FgrdListaDBWEV->SetMostrarDescripcion(false);
    FgrdListaDBWEV->SetAnchoTile(250);
    FgrdListaDBWEV->SetTextoVacio(QStringLiteral("<Sin destinatarios>"));
    auto* lm = new QVBoxLayout(marco);
    lm->setContentsMargins(1, 1, 1, 1);
    lm->addWidget(FgrdListaDBWEV);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(marco);
    // Focus given to the frame goes to the tile view, where the menu shortcuts are attached.
    setFocusProxy(FgrdListaDBWEV);

    FppDestinatarios = new QMenu(this);
    FppDestinatarios->setObjectName(QStringLiteral("ppDestinatarios"));
    FmnAgregar = FppDestinatarios->addAction(QStringLiteral("Agregar"));
    FmnAgregar->setObjectName(QStringLiteral("mnAgregar"));
    FmnAgregar->setShortcut(QKeySequence(Qt::Key_Insert));
    FppDestinatarios->addSeparator();
    FmnQuitar = FppDestinatarios->addAction(QStringLiteral("Quitar"));
    FmnQuitar->setObjectName(QStringLiteral("mnQuitar"));
    FmnQuitar->setShortcut(QKeySequence(Qt::Key_Delete));
    FmnQuitarTodos = FppDestinatarios->addAction(QStringLiteral("Quitar todos"));
    FmnQuitarTodos->setObjectName(QStringLiteral("mnQuitartodos"));
    // With WidgetWithChildrenShortcut on the view, Insert and Delete act only while the view or
    // its children have the focus.
    for (QAction* a : {FmnAgregar, FmnQuitar, FmnQuitarTodos}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FgrdListaDBWEV->addAction(a);
    }
    FgrdListaDBWEV->SetMenuContextual(FppDestinatarios);

    connect(FmnAgregar, &QAction::triggered, this, [this] { Proteger([this] { Agregar(); }); });
    connect(FmnQuitar, &QAction::triggered, this, [this] {
        Proteger([this] {
            if (Count() > 0)
                Eliminar();
        });
    });
    connect(FmnQuitarTodos, &QAction::triggered, this,
            [this] { Proteger([this] { QuitarTodos(); }); });
    // Before the menu opens, Agregar is enabled again and the remove commands follow the row
    // count.
    connect(FppDestinatarios, &QMenu::aboutToShow, this, [this] { ppDestinatariosPopup(); });
    connect(FgrdListaDBWEV, &TTileView::DobleClic, this,
            [this] { Proteger([this] { grdListaDBWEVDblClick(); }); });
    // From the keyboard the dialog is reached with Enter: the menu has no edit command.
    AlPulsarEnter(FgrdListaDBWEV, [this] { Proteger([this] { grdListaDBWEVDblClick(); }); });
    // Every change in the rows updates the remove commands, so Delete stays disabled on an empty
    // list even when the menu is never opened.
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FmemCorreos, senal, this, [this] { ActualizarAcciones(); });
    connect(FmemCorreos, &QAbstractItemModel::modelReset, this, [this] { ActualizarAcciones(); });

    // The frame starts from an empty list, and the reset also leaves the remove commands disabled.
    QuitarTodos();
}

TfraDestinatarios::~TfraDestinatarios() = default;

void TfraDestinatarios::Proteger(const std::function<void()>& AComando) {
    EjecutarProtegido(
        QStringLiteral("No se pudo completar la operación en la lista de destinatarios."), AComando,
        msg);
}

void TfraDestinatarios::NotificarCambio(TDestinatarioAccion ADestinatarioAccion) {
    emit OnDestinatariosChangeEvent(this, ADestinatarioAccion);
}

void TfraDestinatarios::ActualizarAcciones() {
    const bool hay = Count() > 0;
    FmnQuitar->setEnabled(hay);
    FmnQuitarTodos->setEnabled(hay);
}

void TfraDestinatarios::ppDestinatariosPopup() {
    FmnAgregar->setEnabled(true);
    ActualizarAcciones();
}

// On an empty list, a double-click or Enter adds a recipient; otherwise it edits the current row.
void TfraDestinatarios::grdListaDBWEVDblClick() {
    if (Count() == 0)
        Agregar();
    else
        Editar();
}

void TfraDestinatarios::AgregarFila(TFilaDestinatario AFila) {
    std::vector<TFilaDestinatario> filas;
    filas.push_back(std::move(AFila));
    FmemCorreos->Agregar(std::move(filas));
    // The new row becomes current before listeners are told of the addition.
    SetActual(Count() - 1);
    NotificarCambio(TDestinatarioAccion::daAgregar);
}

void TfraDestinatarios::Agregar() {
    TEditarCorreo editar(FEntorno, this);
    if (editar.Mostrar())
        Agregar(editar.Correo);
}

void TfraDestinatarios::Agregar(const TDireccionCorreo& ACorreo) {
    Agregar(ACorreo.Nombre, ACorreo.Correo);
}

void TfraDestinatarios::Agregar(const QString& ANombre, const QString& ACorreo) {
    // An empty address shows the error box and adds nothing, so no notification is emitted.
    if (ACorreo.isEmpty()) {
        msg.ShowMsgError(QString::fromUtf8(kSinDireccion));
        return;
    }
    TFilaDestinatario f;
    f.Datos.SetNombre(ANombre);
    f.SetCorreo(ACorreo);
    AgregarFila(std::move(f));
}

void TfraDestinatarios::Agregar(const TDatosCorreo& ADatosCorreo) {
    if (ADatosCorreo.Correo().isEmpty()) {
        msg.ShowMsgError(QString::fromUtf8(kSinDireccion));
        return;
    }
    // The row is built directly, without SetCorreo, so Escrita stays empty.
    AgregarFila(TFilaDestinatario{ADatosCorreo, {}});
}

void TfraDestinatarios::Agregar(const TMapaCorreos& ALista) {
    std::vector<TFilaDestinatario> filas;
    filas.reserve(size_t(ALista.Count()));
    bool sinDireccion = false;
    // Records without an address are skipped and reported in a single error box, and the rest are
    // added as one batch without moving the current row. For example, 5 records with one lacking
    // an address add 4 rows and show one box.
    for (const TDatosCorreo& d : ALista) {
        if (d.Correo().isEmpty())
            sinDireccion = true;
        else
            filas.push_back(TFilaDestinatario{d, {}});
    }
    if (sinDireccion)
        msg.ShowMsgError(QString::fromUtf8(kSinDireccion));
    if (filas.empty())
        return;
    FmemCorreos->Agregar(std::move(filas));
    NotificarCambio(TDestinatarioAccion::daAgregar);
}

// Copies only the name and address of each row of the other list and emits no change notification.
// Afterwards the first row becomes current, or none when the list is still empty.
void TfraDestinatarios::AgregarDesde(const TfraDestinatarios& AOtro) {
    std::vector<TFilaDestinatario> filas;
    filas.reserve(size_t(AOtro.Count()));
    for (int i = 0; i < AOtro.Count(); ++i) {
        const TFilaDestinatario& otra = AOtro.FmemCorreos->Fila(i);
        TFilaDestinatario f;
        f.Datos.SetNombre(otra.Datos.Nombre());
        f.SetCorreo(otra.Correo());
        filas.push_back(std::move(f));
    }
    FmemCorreos->Agregar(std::move(filas));
    SetActual(Count() > 0 ? 0 : -1);
}

void TfraDestinatarios::Editar() {
    TEditarCorreo editar(FEntorno, this);
    const int fila = Actual();
    // With a current row, the dialog opens on that row's data. On an empty list it opens blank,
    // and its result is dropped.
    if (fila >= 0) {
        editar.Correo.Asignar(FmemCorreos->Fila(fila).Datos);
    }
    // The record's status is 0: an edited recipient is to be sent (again).
    if (editar.Mostrar() && fila >= 0)
        Editar(editar.Correo);
}

void TfraDestinatarios::Editar(const TDireccionCorreo& ACorreo) {
    const int fila = Actual();
    if (fila < 0)
        return;
    TFilaDestinatario f = FmemCorreos->Fila(fila);
    f.Datos.SetNombre(ACorreo.Nombre);
    f.SetCorreo(ACorreo.Correo);
    // Only the name and address are overwritten; the row's other fields are kept.
    f.Datos.SetCambiadoPorUsuario(true);
    FmemCorreos->Reemplazar(fila, std::move(f));
}

void TfraDestinatarios::Editar(const TDatosCorreo& ADatosCorreo) {
    const int fila = Actual();
    if (fila < 0)
        return;
    TFilaDestinatario f{ADatosCorreo, {}};
    // Still the row it was loaded from, now written whole at the next save.
    f.Datos.Setrowid(FmemCorreos->Fila(fila).Datos.rowid());
    f.Datos.SetCambiadoPorUsuario(true);
    FmemCorreos->Reemplazar(fila, std::move(f));
}

void TfraDestinatarios::Eliminar() {
    const int fila = Actual();
    if (fila < 0)
        return;
    FmemCorreos->Eliminar(fila);
    // The current row stays at the same position, or moves to the new last row; for example,
    // removing row 4 of 5 leaves 4 rows with row 3 current.
    if (Count() > 0)
        SetActual(qMin(fila, Count() - 1));
    NotificarCambio(TDestinatarioAccion::daQuitar);
}

void TfraDestinatarios::Eliminar(const QString& ACorreo) {
    for (int i = 0; i < Count(); ++i) {
        // The match is exact and case-sensitive, and only the first matching row is removed.
        if (FmemCorreos->Fila(i).Correo() == ACorreo) {
            SetActual(i);
            Eliminar();
            return;
        }
    }
}

void TfraDestinatarios::QuitarTodos() {
    FmemCorreos->Limpiar();
    NotificarCambio(TDestinatarioAccion::daQuitar);
}

bool TfraDestinatarios::Existe(const QString& ACorreo) {
    for (int i = 0; i < Count(); ++i) {
        // Unlike Eliminar by address, the match ignores case, and the matching row also becomes
        // current.
        if (FmemCorreos->Fila(i).Correo().compare(ACorreo, Qt::CaseInsensitive) == 0) {
            SetActual(i);
            return true;
        }
    }
    return false;
}

QString TfraDestinatarios::getItem(int AIndex) {
    // A negative index is outside the list too.
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Formato(QStringLiteral("Correo fuera de indice: %d"), {AIndex}));
    // Reading an item also makes it the current row.
    SetActual(AIndex);
    return FmemCorreos->Fila(AIndex).Correo();
}

int TfraDestinatarios::Count() const {
    return FmemCorreos->Count();
}

bool TfraDestinatarios::Seleccionado() const {
    // Unlike Actual, which falls back to the first row, this is false whenever the view has no
    // current index.
    return FgrdListaDBWEV->currentIndex().isValid();
}

void TfraDestinatarios::SetNombreAccesible(const QString& ANombre) {
    setAccessibleName(ANombre);
    FgrdListaDBWEV->setAccessibleName(ANombre);
}

int TfraDestinatarios::Actual() const {
    // A current row out of range falls back to the first row, or to -1 on an empty list.
    const int fila = FgrdListaDBWEV->FilaActual();
    if (fila >= 0 && fila < Count())
        return fila;
    return Count() > 0 ? 0 : -1;
}

void TfraDestinatarios::SetActual(int AFila) {
    FgrdListaDBWEV->SetFilaActual(AFila);
}

TDatosCorreo TfraDestinatarios::DatosCorreo() const {
    const int fila = Actual();
    return fila >= 0 ? DatosCorreo(fila) : TDatosCorreo();
}

TDatosCorreo TfraDestinatarios::DatosCorreo(int AFila) const {
    // AFila must be a valid row. The copy always has type tdPara, whatever the stored record
    // holds.
    TDatosCorreo d = FmemCorreos->Fila(AFila).Datos;
    d.SetTipoMail(TTipoDireccion::tdPara);
    return d;
}

// The stored addresses are compared exactly, so ones that differ only in case are not repeats. The
// result is the index of the second occurrence; for example, a, b, a gives 2, and no repeat gives
// -1.
int TfraDestinatarios::PrimerRepetido() const {
    QSet<QString> vistas;
    vistas.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        const QString llave = FmemCorreos->Fila(i).Datos.Correo();
        if (vistas.contains(llave))
            return i;
        vistas.insert(llave);
    }
    return -1;
}

/*
 * Company editor dialog that builds one tab per page and one editor widget per editable field,
 * each filled from the row read before opening (FAnterior). FEditores holds each editor at its
 * field's position and stays null for fields that are not edited. On accept, Validar checks the
 * addresses and the length of the observations, Valores lays the widget values over FAnterior, and
 * GuardarEmpresa writes the row. FRowid then holds the company's id, including a newly assigned
 * one.
 */
#include "fEditarEmpresa.h"

#include "data/uGral.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace companion {
namespace {

// Six executive pages sit between the specific page and the observations, so pObservaciones is 8
// and pCuenta, the page count, is 9.
enum Pagina { pGeneral, pEspecifica, pEjecutivo1, pObservaciones = pEjecutivo1 + 6, pCuenta };

/// The page that shows an editable field.
int PaginaDe(int campo) {
    // Executive fields run in blocks of five, from title to address. Example: the field seven
    // places after EjecutivoTitulo(1) gives 7 / 5 = 1, which is the page of executive 2.
    if (campo >= ce::EjecutivoTitulo(1) && campo <= ce::EjecutivoEmail(6))
        return pEjecutivo1 + (campo - ce::EjecutivoTitulo(1)) / 5;
    if (campo == ce::Observaciones)
        return pObservaciones;
    // Origen goes on the specific page even though it lies outside the run from Ramo to
    // Importador.
    if ((campo >= ce::Ramo && campo <= ce::Importador) || campo == ce::Origen)
        return pEspecifica;
    return pGeneral;
}

QString TituloPagina(int pagina) {
    switch (pagina) {
    case pGeneral:
        return QString::fromUtf8("Información General");
    case pEspecifica:
        return QString::fromUtf8("Información Específica");
    case pObservaciones:
        return QString::fromUtf8("Observaciones");
    default:
        // Only executive pages reach this case: page 2 is titled "Ejecutivo 1" and page 7
        // "Ejecutivo 6".
        return QString::fromUtf8("Ejecutivo %1").arg(pagina - pEjecutivo1 + 1);
    }
}

/// The limit of a text: the field's length, or the stored text's own when an older row holds a
/// longer one (so that opening and saving a company never cuts what it holds).
int Limite(int campo, const QVariant& valor) {
    // Example: a field of length 40 holding a 55-character text gets a limit of 55, while an empty
    // or NULL value keeps 40.
    const int largo = valor.isNull() ? 0 : int(valor.toString().size());
    return std::max(CamposEmpresa[campo].longitud, largo);
}

QString TextoActualizado(const QVariant& valor) {
    if (valor.isNull() || valor.toString().isEmpty())
        return QString();
    const QString texto = valor.toString();
    // The stored format carries milliseconds. A text without them is retried on its first 19
    // characters, and a text that still fails is shown as it is.
    QDateTime momento = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!momento.isValid())
        momento = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return momento.isValid() ? QLocale().toString(momento, QStringLiteral("dd-MMM-yyyy")) : texto;
}

} // namespace

// Without a stored row, the rowid becomes 0 and FAnterior is all null, which makes GuardarEmpresa
// insert a new company.
TfrmEditarEmpresa::TfrmEditarEmpresa(sqlite::Database& db, int64_t rowid,
                                     const std::optional<TValoresEmpresa>& anterior,
                                     QWidget* parent)
    : QDialog(parent), FDb(db), FRowid(anterior ? rowid : 0),
      FAnterior(anterior.value_or(TValoresEmpresa{})), FPaginas(new QTabWidget(this)) {
    setObjectName(QStringLiteral("frmEditarEmpresa"));
    setWindowTitle(anterior ? QString::fromUtf8("Editar empresa")
                            : QString::fromUtf8("Agregar empresa"));
    FPaginas->setObjectName(QStringLiteral("pgcEmpresa"));

    // formularios[pObservaciones] stays null, because that page gets a vertical layout and is
    // filled separately.
    std::array<QFormLayout*, pCuenta> formularios{};
    for (int p = 0; p < pCuenta; ++p) {
        auto* pagina = new QWidget;
        // The observations page is added directly, without a scroll area, so its text box can fill
        // the page.
        if (p == pObservaciones) {
            new QVBoxLayout(pagina);
            FPaginas->addTab(pagina, TituloPagina(p));
            continue;
        }
        formularios[size_t(p)] = new QFormLayout(pagina);
        auto* desplazable = new QScrollArea;
        desplazable->setWidgetResizable(true);
        desplazable->setFrameShape(QFrame::NoFrame);
        // The tab holds the scroll area, so later code reaches the inner page through the form's
        // parentWidget and not through FPaginas->widget.
        desplazable->setWidget(pagina);
        FPaginas->addTab(desplazable, TituloPagina(p));
    }
    for (int campo = 0; campo < int(CamposEmpresa.size()); ++campo) {
        if (!CampoEditable(campo))
            continue;
        const int p = PaginaDe(campo);
        if (p == pObservaciones) {
            // For this page, widget(p) is the page itself, because it was added without a scroll
            // area.
            QWidget* pagina = FPaginas->widget(p);
            QWidget* editor = CrearEditor(campo, pagina);
            // alone on its page, with no label: named for a screen reader by the page's title
            editor->setAccessibleName(TituloPagina(p));
            pagina->layout()->addWidget(editor);
            continue;
        }
        QFormLayout* formulario = formularios[size_t(p)];
        QWidget* editor = CrearEditor(campo, formulario->parentWidget());
        // A check box carries its own label, so its row label is left empty.
        if (CamposEmpresa[campo].tipo == TTipoCampo::Booleano)
            formulario->addRow(QString(), editor);
        else
            formulario->addRow(CamposEmpresa[campo].Etiqueta() + ':', editor);
    }
    // The update date is shown read-only and only when a stored date parses or is non-empty, so a
    // new company gets no such row.
    const QString actualizado = TextoActualizado(FAnterior[ce::FechaActualizacion]);
    if (!actualizado.isEmpty()) {
        auto* etiqueta = new QLabel(actualizado, formularios[pGeneral]->parentWidget());
        etiqueta->setObjectName(QString::fromLatin1(CamposEmpresa[ce::FechaActualizacion].nombre));
        formularios[pGeneral]->addRow(CamposEmpresa[ce::FechaActualizacion].Etiqueta() + ':',
                                      etiqueta);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPaginas);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Save)->setText(QString::fromUtf8("&Guardar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
    // Wide enough to show every page's tab.
    resize(std::max(720, FPaginas->tabBar()->sizeHint().width() + 40), 520);
    // The dialog opens with the focus in the company's name, the first field one types (not on
    // the page tabs).
    FEditores[size_t(ce::RazonSocial)]->setFocus(Qt::OtherFocusReason);
}

QWidget* TfrmEditarEmpresa::CrearEditor(int campo, QWidget* pagina) {
    const TCampoEmpresa& definicion = CamposEmpresa[campo];
    const QVariant& valor = FAnterior[campo];
    QWidget* editor = nullptr;
    switch (definicion.tipo) {
    case TTipoCampo::Entero: {
        // The lowest value stands for "no value", so a company without the number keeps none.
        auto* numero = new QSpinBox(pagina);
        numero->setRange(-1, std::numeric_limits<int>::max());
        numero->setSpecialValueText(QString::fromUtf8("(sin dato)"));
        // Stored values are clamped into the range: a stored -5 shows as "(sin dato)", and a value
        // above the int maximum shows as that maximum.
        numero->setValue(valor.isNull()
                             ? -1
                             : int(std::clamp<qlonglong>(valor.toLongLong(), -1,
                                                         std::numeric_limits<int>::max())));
        editor = numero;
        break;
    }
    case TTipoCampo::Booleano: {
        auto* casilla = new QCheckBox(definicion.Etiqueta(), pagina);
        // A NULL Boolean shows as unchecked.
        casilla->setChecked(!valor.isNull() && valor.toBool());
        editor = casilla;
        break;
    }
    default:
        // The observations box has no length cap of its own; Validar checks its length instead.
        if (campo == ce::Observaciones) {
            auto* texto = new QPlainTextEdit(pagina);
            texto->setPlainText(valor.toString());
            editor = texto;
        } else {
            auto* linea = new QLineEdit(pagina);
            // Every other text gets a single-line editor capped by Limite, so typing cannot go
            // past the field's length.
            linea->setMaxLength(Limite(campo, valor));
            linea->setText(valor.toString());
            editor = linea;
        }
        break;
    }
    editor->setObjectName(QString::fromLatin1(definicion.nombre));
    // Recording the editor here is what lets Valores, Validar and Rechazar find it by field
    // position.
    FEditores[size_t(campo)] = editor;
    return editor;
}

TValoresEmpresa TfrmEditarEmpresa::Valores() const {
    // Starting from FAnterior keeps every field that has no editor, such as the colour and the
    // statuses, at its stored value.
    TValoresEmpresa valores = FAnterior;
    for (int campo = 0; campo < int(CamposEmpresa.size()); ++campo) {
        QWidget* editor = FEditores[size_t(campo)];
        if (!editor)
            continue;
        // A line edit yields a QString even when it is empty, and GuardarEmpresa then decides
        // between NULL and empty text. A spin value of -1, shown as "(sin dato)", becomes NULL.
        if (auto* linea = qobject_cast<QLineEdit*>(editor))
            valores[campo] = linea->text();
        else if (auto* texto = qobject_cast<QPlainTextEdit*>(editor))
            valores[campo] = texto->toPlainText();
        else if (auto* casilla = qobject_cast<QCheckBox*>(editor))
            valores[campo] = casilla->isChecked();
        else if (auto* numero = qobject_cast<QSpinBox*>(editor))
            valores[campo] =
                numero->value() < 0 ? QVariant() : QVariant(qlonglong(numero->value()));
    }
    return valores;
}

void TfrmEditarEmpresa::Rechazar(int campo, const QString& mensaje) {
    QWidget* editor = FEditores[size_t(campo)];
    // Tab indexes equal page numbers because the tabs were added in page order, so this shows the
    // page that holds the field.
    FPaginas->setCurrentIndex(PaginaDe(campo));
    QMessageBox::warning(this, windowTitle(), mensaje);
    editor->setFocus();
    // Selecting a line edit's text lets the user retype it at once.
    if (auto* linea = qobject_cast<QLineEdit*>(editor))
        linea->selectAll();
}

bool TfrmEditarEmpresa::Validar() {
    for (int k = 1; k <= 6; ++k) {
        auto* linea = qobject_cast<QLineEdit*>(FEditores[size_t(ce::EjecutivoEmail(k))]);
        const QString correo = linea->text().trimmed();
        // The trimmed address is written back into the box, so the saved value has no surrounding
        // blanks.
        if (correo != linea->text())
            linea->setText(correo);
        // Empty addresses are allowed, and only a non-empty one must pass DireccionCorreoValida.
        // The first invalid address stops the check.
        if (!correo.isEmpty() && !DireccionCorreoValida(correo)) {
            Rechazar(ce::EjecutivoEmail(k),
                     QString::fromUtf8("La dirección de correo del ejecutivo %1 no es válida:\n"
                                       "%2\n\nCorríjala o déjela vacía para guardar la empresa.")
                         .arg(k)
                         .arg(correo));
            return false;
        }
    }
    auto* observaciones = qobject_cast<QPlainTextEdit*>(FEditores[size_t(ce::Observaciones)]);
    // Uses the same limit as the line edits, so an older, longer stored text still passes if left
    // unchanged.
    const int limite = Limite(ce::Observaciones, FAnterior[ce::Observaciones]);
    if (observaciones->toPlainText().size() > limite) {
        Rechazar(ce::Observaciones,
                 QString::fromUtf8("Las observaciones tienen %1 caracteres; el máximo es %2.")
                     .arg(observaciones->toPlainText().size())
                     .arg(limite));
        return false;
    }
    return true;
}

void TfrmEditarEmpresa::accept() {
    if (!Validar())
        return;
    try {
        // FRowid is replaced only when GuardarEmpresa returns, so after a failure it keeps its old
        // value, and a new company is still inserted on the next try.
        FRowid = GuardarEmpresa(FDb, FRowid, FAnterior, Valores(), QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        // The dialog stays open after a failure, so the edits are kept.
        QMessageBox::critical(this, windowTitle(),
                              QString::fromUtf8("No se pudo guardar la empresa:\n%1")
                                  .arg(QString::fromUtf8(e.what())));
        return;
    }
    QDialog::accept();
}

} // namespace companion

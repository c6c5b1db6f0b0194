/*
 * Builds the window that edits one template or signature file: a name field above the HTML editor
 * frame, with Guardar and Cerrar below. EditarHTML turns the asked name into a file, builds the
 * dialog, loads the file, runs the dialog modally, and reports a name only when something was
 * saved. The dialog's state is FNombre together with FGuardado. An entry counts as new while it
 * has no name and was never saved, and MostrarNombre, Guardar and reject all decide on that same
 * condition. Guardar checks a new name before the frame writes the file, and reject offers to save
 * modified work before it closes.
 */
#include "fEditarHTML.h"

#include "common/uEntorno.h"
#include "common/uNombres.h"
#include "common/uRegistroEditores.h"
#include "common/uRutas.h"
#include "editor/fHTMLEditor.h"
#include "library/uListaHTML.h"
#include "widgets/uPresentadorMensajes.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace companion {
namespace {

/// The library is handed no environment of the program: it works in the real folders.
const TCarpetas& Carpetas() {
    // A function-local static, built on the first call and then shared by both class builders and
    // every dialog.
    static const TCarpetas reales;
    return reales;
}

} // namespace

// The folder comes from Carpetas(); the texts with "%1" and "%2" are filled in later by arg() in
// EditarHTML and the dialog.
TClaseHTML ClasePlantilla() {
    TClaseHTML c;
    c.carpeta = Carpetas().Plantillas();
    c.objeto = QStringLiteral("frmEditarPlantilla");
    c.nueva = QStringLiteral("Nueva plantilla");
    c.titulo = QStringLiteral("Plantilla: %1");
    c.pregunta = QStringLiteral("La plantilla fue modificada. ¿Desea guardar los cambios?");
    c.existe = QStringLiteral("Ya existe una plantilla con el nombre \"%1\". Escriba otro nombre.");
    c.noEncontrada = QStringLiteral("No se encontró la plantilla \"%1\".");
    c.noAbierta = QStringLiteral("No se pudo abrir la plantilla \"%1\".\n%2");
    c.documento = QStringLiteral("Plantilla");
    return c;
}

TClaseHTML ClaseFirma() {
    TClaseHTML c;
    c.carpeta = Carpetas().Firmas();
    c.objeto = QStringLiteral("frmEditarFirma");
    c.nueva = QStringLiteral("Nueva firma");
    c.titulo = QStringLiteral("Firma: %1");
    c.pregunta = QStringLiteral("La firma fue modificada. ¿Desea guardar los cambios?");
    c.existe = QStringLiteral("Ya existe una firma con el nombre \"%1\". Escriba otro nombre.");
    c.noEncontrada = QStringLiteral("No se encontró la firma \"%1\".");
    c.noAbierta = QStringLiteral("No se pudo abrir la firma \"%1\".\n%2");
    c.documento = QStringLiteral("Firma");
    return c;
}

bool EditarHTML(const TClaseHTML& clase, QWidget* ventana, QString& nombre) {
    // The outside of the editor for the time of the call: real message boxes for the errors the
    // frame shows, and a registry of its own for the frame, which exists only during the call.
    TPresentadorMensajesQt presentador;
    TRegistroEditores editores;
    TEntorno entorno;
    entorno.Presentador = &presentador;
    entorno.Editores = &editores;

    // An existing entry is shown under the name of its file, whatever case it was asked in.
    QString archivo;
    // An empty name skips the lookup, so archivo stays empty and the dialog is built for a new
    // entry with no name.
    if (!nombre.isEmpty()) {
        archivo = ArchivoDeEntrada(clase.carpeta, nombre);
        // No matching file for the asked name: the warning is shown and no dialog is built.
        if (archivo.isEmpty()) {
            QMessageBox::warning(ventana, TituloAplicacion(), clase.noEncontrada.arg(nombre));
            return false;
        }
    }
    TfrmEditarHTML dialogo(entorno, clase, archivo.isEmpty() ? QString() : NombreEntrada(archivo),
                           ventana);
    QString error;
    // Loading comes after construction; the constructor has already skipped Iniciar, because the
    // dialog was given a name.
    if (!archivo.isEmpty() && !dialogo.Cargar(archivo, error)) {
        QMessageBox::warning(ventana, TituloAplicacion(), clase.noAbierta.arg(nombre, error));
        return false;
    }
    // The exec result is ignored. A save followed by Cerrar still counts as success, because only
    // Guardado() decides what is returned.
    dialogo.exec();
    if (!dialogo.Guardado())
        return false;
    // For a new entry this is the name typed and accepted by Guardar.
    nombre = dialogo.Nombre();
    return true;
}

TfrmEditarHTML::TfrmEditarHTML(const TEntorno& entorno, const TClaseHTML& clase,
                               const QString& nombre, QWidget* parent)
    : QDialog(parent), FClase(clase), FNombre(nombre) {
    setObjectName(FClase.objeto);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(980, 680);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(8);

    auto* filaNombre = new QHBoxLayout;
    auto* lblNombre = new QLabel(QStringLiteral("&Nombre:"), this);
    FtxtNombre = new QLineEdit(this);
    FtxtNombre->setObjectName(QStringLiteral("txtNombre"));
    FtxtNombre->setMaxLength(200);
    lblNombre->setBuddy(FtxtNombre);
    filaNombre->addWidget(lblNombre);
    filaNombre->addWidget(FtxtNombre, 1);
    layout->addLayout(filaNombre);

    FEditor = new TfraHTMLEditor(entorno, this);
    FEditor->setObjectName(QStringLiteral("fraHTMLEditor"));
    FEditor->SetNombreDocumento(FClase.documento);
    FEditor->SetRutaDefault(Carpetas().Plantillas());
    FEditor->SetRutaImagenes(Carpetas().Imagenes());
    // The folder is captured by value, so every call of the lambda lists the signatures folder as
    // it is at that moment.
    FEditor->SetFirmas([carpeta = Carpetas().Firmas()] { return ArchivosHTML(carpeta); });
    layout->addWidget(FEditor, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    FbtnGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
    FbtnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    // Without auto-default, a focused button does not become the dialog's default, so Enter does
    // not press it.
    FbtnGuardar->setAutoDefault(false);
    FbtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    FbtnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    FbtnCerrar->setAutoDefault(false);
    botones->addWidget(FbtnGuardar);
    botones->addWidget(FbtnCerrar);
    layout->addLayout(botones);

    connect(FbtnGuardar, &QPushButton::clicked, this, [this] { Guardar(); });
    // Cerrar goes through the overridden reject, which is the same path as Esc and the window's
    // close button.
    connect(FbtnCerrar, &QPushButton::clicked, this, &TfrmEditarHTML::reject);

    // A new entry starts from Iniciar's empty document; an existing one stays unfilled until
    // Cargar.
    if (FNombre.isEmpty())
        FEditor->Iniciar();
    MostrarNombre();
}

bool TfrmEditarHTML::Cargar(const QString& archivo, QString& error) {
    if (!FEditor->CargarHTML(archivo)) {
        // The reason for the failure is read from the frame's status text.
        error = FEditor->TextoEstado(1);
        return false;
    }
    // Cleared after loading, so closing without any edit asks nothing.
    FEditor->SetModificado(false);
    return true;
}

void TfrmEditarHTML::MostrarNombre() {
    // The first save sets FGuardado, so from then on the name is fixed even for an entry that
    // started as new.
    const bool nueva = !FGuardado && FNombre.isEmpty();
    FtxtNombre->setReadOnly(!nueva);
    // A fixed name looks like a label, not like a field to type in.
    QPalette pal = FtxtNombre->palette();
    pal.setBrush(QPalette::Base, nueva ? palette().base() : palette().window());
    FtxtNombre->setPalette(pal);
    FtxtNombre->setFrame(nueva);
    // A new entry keeps whatever the user has typed in the field.
    if (!nueva)
        FtxtNombre->setText(FNombre);
    setWindowTitle(nueva ? FClase.nueva : FClase.titulo.arg(FNombre));
}

QString TfrmEditarHTML::MotivoNombreNuevo(const QString& nombre) const {
    const QString motivo = MotivoNombreInvalido(nombre);
    if (!motivo.isEmpty())
        return motivo;
    // Another entry of that name (".htm" as well), or anything else already at "<name>.html".
    if (!ArchivoDeEntrada(FClase.carpeta, nombre).isEmpty() ||
        !EntradasConNombre(FClase.carpeta, nombre + QStringLiteral(".html")).isEmpty())
        return FClase.existe.arg(nombre);
    return {};
}

QString TfrmEditarHTML::ArchivoParaGuardar(const QString& nombre) const {
    // Only a regular file among the entries named "<name>.html" is reused, so a save writes over
    // that file under its existing spelling.
    for (const QString& ruta : EntradasConNombre(FClase.carpeta, nombre + QStringLiteral(".html")))
        if (QFileInfo(ruta).isFile())
            return ruta;
    // The folder ends with a separator, so for example "Saludo" in the signatures folder becomes
    // "<folder>/Saludo.html".
    return FClase.carpeta + nombre + QStringLiteral(".html");
}

bool TfrmEditarHTML::Guardar() {
    // For an existing or already saved entry the field is read-only and is not read here.
    QString nombre = FNombre;
    const bool nueva = !FGuardado && FNombre.isEmpty();
    if (nueva) {
        nombre = FtxtNombre->text();
        const QString motivo = MotivoNombreNuevo(nombre);
        // A refused name keeps the dialog open and selects the text so it can be retyped.
        if (!motivo.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), motivo);
            FtxtNombre->setFocus();
            FtxtNombre->selectAll();
            return false;
        }
    }
    // The frame shows a failure itself (status bar and error box) and leaves the old file.
    if (!FEditor->GuardarHTML(ArchivoParaGuardar(nombre)))
        return false;
    // The name is fixed only after the write succeeds. A failed write leaves a new entry new, with
    // its name still editable.
    FNombre = nombre;
    FGuardado = true;
    FEditor->SetModificado(false);
    // Turns the name field read-only and puts the entry's name in the title.
    MostrarNombre();
    return true;
}

void TfrmEditarHTML::reject() {
    if (FEditor->Modificado()) {
        QMessageBox caja(QMessageBox::Question, windowTitle(), FClase.pregunta,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        caja.setObjectName(QStringLiteral("cajaGuardarCambios"));
        caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
        caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
        caja.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
        caja.setDefaultButton(QMessageBox::Yes);
        caja.setEscapeButton(QMessageBox::Cancel);
        switch (caja.exec()) {
        case QMessageBox::Yes:
            // If the save fails (a refused name or a write error), the window stays open with its
            // edits.
            if (!Guardar())
                return;
            break;
        case QMessageBox::No:
            break;
        // Cancel, and Esc on the box, keep the window open.
        default:
            return;
        }
    }
    QDialog::reject();
}

void TfrmEditarHTML::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A later show of the window must not move the focus again or clear edits, so this runs only
    // on the first show.
    if (FMostrado)
        return;
    FMostrado = true;
    // Typing goes to the document (the name first for a new entry); what was loaded is no change.
    if (FNombre.isEmpty())
        FtxtNombre->setFocus();
    else
        FEditor->EnfocarDocumento();
    // Cleared again once the frame is shown, after both loading and Iniciar.
    FEditor->SetModificado(false);
}

} // namespace companion

#pragma once
// The backstage page of a list of HTML files (templates or signatures): a title, the buttons
// "Nueva", "Abrir", delete and "Actualizar", the entries as tiles and a popup menu on them. The
// companion library's editor creates and edits the entries; the page only lists and deletes.
#include "common/uMyMessage.h"
#include "common/uMyScreen.h"

#include <QString>
#include <QWidget>

#include <functional>

struct TEntorno;

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TListaHTML;
class TTileView;
struct TEntorno;

/// What tells the template page from the signature page.
struct TTextosListaHTML {
    QString objeto;    ///< object name of the frame ("fraPlantillas")
    QString titulo;    ///< the title label
    QString vista;     ///< object name of the tile view
    QString menu;      ///< object name of the popup menu
    QString pregunta;  ///< the question before deleting
    QString noBorrada; ///< the error after a failed deletion, "%1" the name and "%2" the reason
    QString icono;     ///< the tiles' picture (empty: tiles without a picture)
    /// The companion library's editor (the one of the environment's program folder): the name
    /// in (empty for a new entry), true when it saved.
    std::function<bool(const TEntorno&, QWidget*, QString&)> editar;
};

class TfraListaHTML : public QWidget {
    Q_OBJECT
public:
    /// The page; its boxes and busy cursor are those of `AEntorno` (which outlives it).
    TfraListaHTML(const TEntorno& AEntorno, const TTextosListaHTML& ATextos, QWidget* AOwner);

    /// The window the editors are modal to; when none is set, the window the page is in.
    void SetVentanaPrincipal(QWidget* AVentana) { FVentana = AVentana; }
    QWidget* VentanaPrincipal() const;

    /// Reads the list's folder again and shows one tile per entry; the first becomes current.
    /// "Abrir" and delete are enabled when there is at least one entry.
    void Actualizar();

    /// "Nueva": the editor with an empty name; the page is refreshed when it saved.
    void btnPlantillaNuevaClick();
    /// "Abrir" (and a double click on the tiles): the editor with the current entry's name.
    void btnEditarClick();
    /// Delete: asks, deletes the file of the current tile (".htm" or ".html", the one it
    /// shows) and refreshes; says so when it failed.
    void btnEliminarClick();
    void btnActualizarClick() { Actualizar(); }
    /// The popup opens: its "Editar" and "&Borrar" follow "Abrir" and delete.
    void ppPopup();

    /// The current entry's name (empty when there is none).
    QString NombreActual() const;
    /// The full path of the current tile's file (empty when there is none).
    QString ArchivoActual() const;

    /// The page's title (the list's own name until the main window names it).
    void SetTitulo(const QString& ATitulo);

protected:
    void SetLista(TListaHTML* ALista);
    TListaHTML* Lista() const { return FLista; }

private:
    QLabel* lblTitulo;
    TTileView* grdDBWEV;

    void Editar(QString ANombre);

    QToolButton* btnPlantillaNueva;
    QToolButton* btnEditar;
    QToolButton* btnEliminar;
    QToolButton* btnActualizar;
    QMenu* pp;
    QAction* ppNueva;
    QAction* ppEditar;
    QAction* ppBorrar;
    QAction* ppActualizar;

    const TEntorno& FEntorno; ///< outlives the page
    TTextosListaHTML FTextos;
    TListaHTML* FLista = nullptr;
    QWidget* FVentana = nullptr;
    TMyMessage msg;
    /// The hourglass while the list is read or an entry deleted.
    TMyScreen FPantalla;
};

#pragma once
// A list of the HTML files of one folder (the templates folder, the signatures folder), read again
// on request, and the deletion of one of its entries.
//
// An entry's name is its file name without folder and without its last extension: Promo.html and
// Promo.htm are both "Promo", Oferta.2024.html is "Oferta.2024". The program's editors write an
// entry as "<name>.html"; deleting an entry addresses that file.
//
// Folders are compared as file systems that ignore case would: "Promo.HTML" is the file of the
// entry "Promo", as "Promo.html" is.
#include <QString>
#include <QStringList>

#include <functional>

class TdmBase;

/// The folder a list reads, with a trailing separator; asked each time it is needed (the data
/// module's getters create the folder when missing).
using TCarpetaLista = std::function<QString()>;

class TListaHTML {
public:
    TListaHTML(TdmBase* AOwner, TCarpetaLista ACarpeta);

    /// The data module that made the list (null in a list made without one).
    TdmBase* Owner() const { return FOwner; }
    QString Carpeta() const;
    /// The full paths of the files the last Actualizar found (empty before the first one).
    const QStringList& Items() const { return FItems; }

    /// Reads the folder again: every file (no subfolders) whose name matches "*.htm*" in any
    /// letter case, ordered by entry name without regard to case.
    void Actualizar();
    void Limpiar() { FItems.clear(); }
    /// Deletes the file "<name>.html" of the folder (in any letter case). True when nothing of
    /// that name is there afterwards (also when there was nothing); false when a file could not
    /// be deleted or a folder has that name (a folder is never removed), with the reason in
    /// LastMsgError. Items is not changed: the caller refreshes.
    bool Eliminar(const QString& ANombre);
    /// Deletes the entry's file found at `ARuta` (a path of Items: a "*.htm*" file directly in
    /// the folder), whatever its extension: "Carta.htm" as well as "Carta.html". True when that
    /// file is not there afterwards; false, with the reason in LastMsgError, when it could not be
    /// deleted, is a folder, or is no entry of the folder (nothing outside it is touched). Items
    /// is not changed: the caller refreshes.
    bool EliminarArchivo(const QString& ARuta);
    QString LastMsgError() const { return FLastMsgError; }

private:
    TdmBase* FOwner;
    TCarpetaLista FCarpeta;
    QStringList FItems;
    QString FLastMsgError;
};

/// The name of the entry of a file: its file name without folder and last extension.
QString NombreEntrada(const QString& ARuta);

/// The regular files "*.htm*" (any letter case, hidden ones too; no folders, pipes or devices)
/// directly in the folder,
/// ordered by entry name without regard to case (ties by file name).
QStringList ArchivosHTML(const QString& ACarpeta);

/// Every entry of the folder (file, folder or other) whose name equals `AArchivo` without regard
/// to case, as full paths. The name is compared, never joined to the folder, so no name reaches
/// outside the folder.
QStringList EntradasConNombre(const QString& ACarpeta, const QString& AArchivo);

/// The file an editor opens for the entry `ANombre`: "<name>.html", or "<name>.htm" when there
/// is no ".html", or any other "*.htm*" file of that entry name; empty when there is none.
QString ArchivoDeEntrada(const QString& ACarpeta, const QString& ANombre);

#pragma once
// The signatures of the HTML editor frame: the chooser that lists the names of the signature
// files, rebuilt whenever the files change, and the appending of a signature to the document.
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class TAlmacenImagenes;
class TDocumentoHTML;

/// The signature list: refreshes it from its folder and returns the full paths of its files.
using TListaFirmas = std::function<QStringList()>;

class TSelectorFirmas {
public:
    /// Fills `ALista` (the frame's chooser, which it does not own).
    explicit TSelectorFirmas(QComboBox* ALista) : FLista(ALista) {}

    /// Stores the signature list and rebuilds the chooser from it, nothing chosen.
    void Set(TListaFirmas AFirmas);
    /// Reads the signature list again and rebuilds the chooser when it changed; the chosen name
    /// stays chosen while its file is still there.
    void Actualizar();
    /// The number of signatures listed and the full path of entry `AIndice`.
    int Cantidad() const { return int(FRutas.size()); }
    QString Ruta(int AIndice) const { return FRutas.at(AIndice); }

    /// The files "*.htm*" (any letter case) of a folder, in the folder's own order.
    static TListaFirmas DeCarpeta(const QString& ACarpeta);

private:
    /// Adds the name of every listed file to the chooser.
    void Llenar();

    QComboBox* FLista;
    TListaFirmas FFirmas;
    QStringList FRutas;
};

/// Appends the signature file's HTML and pictures at the end of the document, its pictures read
/// from the file's folder into the store (renamed where a name is taken); a missing file is
/// ignored. `ARechazadas` hears how many pictures were refused, before the signature goes in.
/// Raises EHTMLExcesivo, the document as it was, when the file passes the editor's limits for
/// HTML, and EArchivoHTML when it cannot be read.
void AnexarFirma(TDocumentoHTML& ADocumento, TAlmacenImagenes& AImagenes, const QString& AArchivo,
                 const std::function<void(int)>& ARechazadas);

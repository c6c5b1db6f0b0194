#pragma once
// The pictures of the insert-picture dialog, without widgets: working-copy names, turning,
// mirroring, resizing and the six pixel formats, the one-step snapshot, and the JPEG and PNG
// files the dialog writes (JPEG at quality 80, baseline, standard Huffman tables; PNG at level
// 6, interlaced). Files are written for the user alone (0600) and appear only when whole.
#include "platform/uExcepcion.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

/// A picture that cannot be read, copied or written.
class EImagenError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// A new GUID as 38 characters: braces and upper-case hexadecimal digits in groups 8-4-4-4-12.
QString GuidTexto();
/// A new GUID followed by the extension of `nombre` (from its last dot, the dot included;
/// nothing when it has no dot).
QString NombreUnico(const QString& nombre);
/// The text after the last "/" of a web address.
QString NombreDeDireccion(const QString& url);

/// The picture when the bytes decode as JPEG or PNG (its format, "JPEG" or "PNG", into
/// `formato`), else a null image.
QImage DecodificarImagen(const QByteArray& bytes, QByteArray* formato = nullptr);
/// "JPEG" or "PNG" when the bytes decode as such a picture, else empty.
QByteArray FormatoDeBytes(const QByteArray& bytes);
/// "JPEG" for ".jpg"/".jpeg", "PNG" for ".png" (any letter case), else empty.
QByteArray FormatoDeExtension(const QString& archivo);
/// ".jpg" or ".png" for "JPEG" or "PNG".
QString ExtensionDeFormato(const QByteArray& formato);

/// `lado` × `porcentaje` / 100 rounded to the nearest whole pixel, a half to the even
/// neighbour; at least 1.
int Porcentaje(qint64 lado, qint64 porcentaje);
/// `alto` × `ancho` / `anchoOriginal`, rounded the same way; at least 1.
int Proporcion(qint64 alto, qint64 ancho, qint64 anchoOriginal);

/// The pixel formats of the resize window, numbered as its list: 1-bit black and white, 16
/// greys, 256 greys, 16 colours, 256 colours, true colour.
enum TFormatoPixel {
    fpBlancoNegro = 0,
    fpGris16 = 1,
    fpGris256 = 2,
    fpColor16 = 3,
    fpColor256 = 4,
    fpColorReal = 5,
};
int FormatoPixel(const QImage& imagen);
QImage ConvertirFormato(const QImage& imagen, int formato);

/// Turned clockwise by `grados` (any whole number; multiples of 90 exactly, other angles on a
/// white canvas large enough to hold the picture).
QImage RotarImagen(const QImage& imagen, int grados);
/// Mirrored left to right (`horizontal`) or top to bottom.
QImage VoltearImagen(const QImage& imagen, bool horizontal);
/// Stretched to `ancho` × `alto` (at least 1 × 1) without interpolation, in `formato` (-1:
/// the picture's own).
QImage RedimensionarImagen(const QImage& imagen, int ancho, int alto, int formato = -1);

/// JPEG, baseline with the standard Huffman tables.
QByteArray CodificarJPEG(const QImage& imagen, int calidad = 80);
/// PNG through libpng: the given zlib level, interlaced (Adam7) when asked.
QByteArray CodificarPNG(const QImage& imagen, int nivel = 6, bool entrelazado = true);
/// "JPEG" or "PNG" as the dialog writes them.
QByteArray Codificar(const QImage& imagen, const QByteArray& formato);

/// Creates the folder when missing and keeps it for the user alone (0700).
void CarpetaPrivada(const QString& carpeta);
/// Writes the bytes to a temporary file (0600) beside `archivo` and gives it its final name;
/// without `reemplazar` an existing file of that name makes it fail. Raises EImagenError.
void EscribirArchivoPrivado(const QString& archivo, const QByteArray& bytes, bool reemplazar);

/// The picture the dialog shows and the snapshot its steps start from. Every step reads the
/// snapshot and writes the shown picture, so successive steps of a tool window replace each
/// other and undo goes back to the picture as it was before the last snapshot.
class TEdicionImagen {
public:
    /// Progress of each step in percent (0 when it starts, 100 when it ends).
    std::function<void(int)> OnProgress;

    /// Reads the file as a picture; false (the shown picture unchanged) when it is none.
    bool Cargar(const QString& archivo);
    bool Vacia() const { return FImagen.isNull(); }
    const QImage& Imagen() const { return FImagen; }
    void SetImagen(const QImage& imagen) { FImagen = imagen; }
    /// "JPEG" or "PNG": the format of the file loaded ("PNG" for any other).
    QByteArray Formato() const { return FFormato; }

    const QImage& Instantanea() const { return FInstantanea; }
    /// The snapshot becomes a copy of the shown picture (shared until either changes; no step
    /// changes a picture in place).
    void TomarInstantanea() { FInstantanea = FImagen; }
    /// The snapshot turned by `grados` clockwise becomes the shown picture.
    void Rotar(int grados);
    void Voltear(bool horizontal);
    /// The snapshot stretched (and converted) becomes the shown picture.
    void Redimensionar(int ancho, int alto, int formato);
    /// The shown picture becomes the snapshot and the snapshot is emptied; false (nothing
    /// changed) when it is empty.
    bool Deshacer();
    /// The shown picture becomes the snapshot, which stays; false when it is empty.
    bool MostrarInstantanea();

    /// The shown picture encoded in its own format, in kilobytes (bytes / 1024).
    double TamanoKb() const;
    /// Writes the shown picture to the file in the format its extension names (the picture's
    /// own when it names none), replacing it. Raises EImagenError.
    void Guardar(const QString& archivo) const;

private:
    void Avance(int porcentaje) const {
        if (OnProgress)
            OnProgress(porcentaje);
    }
    QImage FImagen;
    QImage FInstantanea;
    QByteArray FFormato = "PNG";
};

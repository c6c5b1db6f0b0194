#pragma once
// The pictures of the insert-picture dialog, without widgets: working-copy names, turning,
// mirroring, resizing and the six pixel formats, the one-step snapshot, and the JPEG and PNG
// files the dialog writes (JPEG at quality 80, baseline, standard Huffman tables; PNG at level
// 6, interlaced). Files are written for the user alone (0600) and appear only when whole.
#include "platform/uExcepcion.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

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

/// What the editor thinks of picture bytes before decoding them: whether they are a JPEG or PNG
/// picture within its limits (the file at most 20 MiB, at most 10,000 pixels a side and 32
/// million pixels), read from the picture's header.
struct TRevisionImagen {
    enum class TFalla {
        Ninguna,
        Vacia,   ///< no bytes at all
        Bytes,   ///< more bytes than the editor takes
        Formato, ///< no picture, or a picture neither JPEG nor PNG
        Lado,    ///< a side longer than the editor takes
        Pixeles, ///< more pixels than the editor takes
        Danada,  ///< a JPEG or PNG whose header cannot be read
    };
    TFalla falla = TFalla::Ninguna;
    qint64 bytes = 0;
    QSize tamano;       ///< as the header gives it (invalid when unknown)
    QByteArray formato; ///< "JPEG", "PNG", another format in capitals ("GIF"), or empty
    bool Aceptable() const { return falla == TFalla::Ninguna; }
};
TRevisionImagen RevisarImagen(const QByteArray& bytes);
/// Why the picture is refused and what to do, in Spanish, as a clause ("mide 12,000 × 600
/// píxeles y el editor admite hasta 10,000 píxeles por lado; redúzcala o elija otra"); empty for
/// an acceptable picture.
QString RazonImagen(const TRevisionImagen& revision);

/// The picture when the bytes are a JPEG or PNG within the editor's limits that decodes (its
/// format, "JPEG" or "PNG", into `formato`), else a null image. Pictures of 16 bits a channel
/// decode as well.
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
/// The number of bytes of Codificar(imagen, formato), found without keeping them; -1 when
/// `cancelar` was set meanwhile (a PNG encoding stops as soon as it is seen).
qint64 TamanoCodificado(const QImage& imagen, const QByteArray& formato,
                        const std::atomic<bool>* cancelar = nullptr);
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

    /// Reads the file as a picture (DecodificarImagen); false (the shown picture unchanged) when
    /// it is none.
    bool Cargar(const QString& archivo);
    /// A new picture of that format ("JPEG" or "PNG") is shown. The snapshot of the picture
    /// before goes: an undo never brings back another picture.
    void Cargar(const QImage& imagen, const QByteArray& formato);
    bool Vacia() const { return FImagen.isNull(); }
    const QImage& Imagen() const { return FImagen; }
    void SetImagen(const QImage& imagen) { FImagen = imagen; }
    /// "JPEG" or "PNG": the format of the file loaded ("PNG" for any other).
    QByteArray Formato() const { return FFormato; }

    const QImage& Instantanea() const { return FInstantanea; }
    /// The snapshot becomes a copy of the shown picture (shared until either changes; no step
    /// changes a picture in place).
    void TomarInstantanea() { FInstantanea = FImagen; }
    /// The snapshot turned by `grados` clockwise becomes the shown picture (nothing changes
    /// while there is no snapshot, as for the two steps below).
    void Rotar(int grados);
    void Voltear(bool horizontal);
    /// The snapshot stretched (and converted) becomes the shown picture.
    void Redimensionar(int ancho, int alto, int formato);
    /// The shown picture becomes the snapshot and the snapshot is emptied; false (nothing
    /// changed) when it is empty.
    bool Deshacer();
    /// The shown picture becomes the snapshot, which stays; false when it is empty.
    bool MostrarInstantanea();

    /// The shown picture encoded in its own format, in kilobytes (bytes / 1024). Encoded once
    /// per picture: the size is kept until the shown picture changes.
    double TamanoKb() const;
    /// The size found elsewhere (on a worker thread) for the picture of that cache key, kept when
    /// it is still the shown one in that format.
    void RecordarTamano(qint64 clave, const QByteArray& formato, double kb);
    /// True, with the size in `kb`, when the shown picture's size is known without encoding it.
    bool TamanoConocido(double& kb) const;
    /// The shown picture's size guessed from the last size found, in proportion to the pixels;
    /// false when no size was found yet.
    bool TamanoEstimado(double& kb) const;
    /// The shown picture as Guardar writes it to `archivo`. Raises EImagenError.
    QByteArray Codificado(const QString& archivo) const;
    /// Writes the shown picture to the file in the format its extension names (the picture's
    /// own when it names none), replacing it. Raises EImagenError.
    void Guardar(const QString& archivo) const;

private:
    void Avance(int porcentaje) const {
        if (OnProgress)
            OnProgress(porcentaje);
    }
    void Recordar(const QImage& imagen, const QByteArray& formato, double kb) const;

    QImage FImagen;
    QImage FInstantanea;
    QByteArray FFormato = "PNG";
    // The last size found: of which picture (cache key) in which format, and its pixels.
    mutable qint64 FClaveTamano = 0;
    mutable QByteArray FFormatoTamano;
    mutable qint64 FPixelesTamano = 0;
    mutable double FTamanoKb = -1;
};

/// Finds the size of pictures' encodings on a worker thread, one picture at a time: a new request
/// stops the encoding under way (its result is never delivered), and the result of the latest
/// request is delivered on the thread that made the medidor, through its event loop (kb below 0
/// when the picture could not be encoded).
class TMedidorTamano {
public:
    using TResultado = std::function<void(qint64 clave, const QByteArray& formato, double kb)>;
    explicit TMedidorTamano(TResultado AResultado);
    /// Stops the encoding under way and waits for the worker; nothing is delivered after it.
    ~TMedidorTamano();
    TMedidorTamano(const TMedidorTamano&) = delete;
    TMedidorTamano& operator=(const TMedidorTamano&) = delete;

    /// Asks for the size of the picture in the format ("JPEG" or "PNG").
    void Medir(const QImage& imagen, const QByteArray& formato);
    /// The cache key of the picture last asked for, while its result has not been delivered;
    /// 0 when nothing is pending.
    qint64 Pendiente() const { return FPendiente; }

private:
    void Trabajar();

    TResultado FResultado;
    std::unique_ptr<QObject> FContexto; ///< receives the results on the medidor's thread
    std::mutex FMutex;
    std::condition_variable FHayTrabajo;
    std::unique_ptr<QThread> FHilo;
    std::atomic<bool> FCancelar{false};
    bool FDetener = false;
    bool FPedido = false; ///< a request waits for the worker
    QImage FImagen;
    QByteArray FFormato;
    quint64 FNumero = 0; ///< the number of the latest request
    qint64 FPendiente = 0;
};

#pragma once
// A small pull parser of XML read in chunks: start and end tags with their attributes and the
// decoded text between them, one event at a time, so that a document of any size is read with
// a buffer of a few kilobytes. It knows only what the parts of a workbook use: elements,
// attributes, character and entity references, CDATA, comments and processing instructions.
// A document type declaration is refused (no entity of a file is ever expanded).
#include "platform/uExcepcion.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The XML is not well formed, or a tag or a text passes its size limit.
class EXmlError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
    explicit EXmlError(const char* message) : ETarvexError(std::string(message)) {}
};

class TXmlFlujo {
public:
    /// Fills up to `max` bytes into `destino`; returns how many (0 at the end of the data).
    using TFuente = std::function<size_t(char* destino, size_t max)>;

    enum class TEvento { Inicio, Fin, Texto, FinDocumento };

    /// `maxToken`: the longest tag, comment or instruction accepted, in bytes; `maxTexto`: the
    /// longest text or CDATA section (the same unless told). A text comes in pieces, so its
    /// length costs no memory: a reader that bounds what it keeps of it may take any length.
    explicit TXmlFlujo(TFuente fuente, size_t maxToken = 8u << 20, size_t maxTexto = 0);

    /// Moves to the next event. A self-closing tag gives Inicio and then Fin.
    TEvento Siguiente();

    /// The local name (without namespace prefix) of the element of Inicio or Fin.
    std::string_view Nombre() const { return FNombre; }
    /// The value of an attribute of the last Inicio, by local name; nullptr when absent.
    const std::string* Atributo(std::string_view nombre) const;
    /// The decoded text of the last Texto event. A long text or CDATA section comes as several
    /// Texto events in a row, of some kilobytes each (cut where the text alone says, whatever
    /// the chunks of the data), so that a reader can refuse it as soon as it is too long; the
    /// limit of the constructor is on the whole text.
    const std::string& Texto() const { return FTexto; }

    /// The longest piece of a text given by one Texto event, in bytes.
    static constexpr size_t kPieza = 16 * 1024;

private:
    bool Asegurar(size_t n);
    size_t Buscar(std::string_view patron, size_t desde);
    void LeerEtiqueta();
    void LeerTexto();
    void LeerCdata();
    void Decodificar(std::string_view crudo, std::string& destino) const;

    TFuente FFuente;
    size_t FMaxToken;
    size_t FMaxTexto;
    std::string FBuffer;
    size_t FPos = 0;
    bool FFinFuente = false;
    bool FFinPendiente = false;
    bool FEnCdata = false;    ///< inside a CDATA section given in pieces
    bool FTextoSigue = false; ///< the last Texto event was cut short: the text goes on
    size_t FLargoTexto = 0;   ///< bytes of the current text (or section) so far
    std::string FNombre;
    std::string FTexto;
    std::vector<std::pair<std::string, std::string>> FAtributos;
    size_t FNumAtributos = 0;
};

/*
 * A pull parser for a subset of XML, read from a byte source in chunks. Each call to Siguiente
 * returns one event: element start, element end, a piece of text, or end of document. The name,
 * attributes and text of that event stay in members for the caller to read before the next call.
 * Processing instructions and comments are skipped, CDATA comes out as text, and a document type
 * declaration is refused. All input goes through Asegurar into FBuffer, read from FPos on;
 * FMaxToken bounds tags and skipped constructs, FMaxTexto each text, and any breach or malformed
 * input throws EXmlError.
 */
#include "platform/uXmlFlujo.h"

#include <algorithm>
#include <cstring>

namespace {

// Each read from the source asks for this many bytes.
constexpr size_t kBloque = 64 * 1024;

bool EsBlanco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Drops a namespace prefix: "a:b" gives "b"; a name without a colon is kept whole.
std::string_view NombreLocal(std::string_view nombre) {
    const size_t dos = nombre.find(':');
    return dos == std::string_view::npos ? nombre : nombre.substr(dos + 1);
}

// Encodes cp as one to four UTF-8 bytes chosen by its size, e.g. U+00E9 gives C3 A9; Decodificar
// keeps cp at most U+10FFFF before calling.
void AgregarUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

// A maxTexto of 0 makes the text limit equal to the token limit.
TXmlFlujo::TXmlFlujo(TFuente fuente, size_t maxToken, size_t maxTexto)
    : FFuente(std::move(fuente)), FMaxToken(maxToken), FMaxTexto(maxTexto ? maxTexto : maxToken) {}

// Reads until at least n unread bytes lie past FPos, returning false only when the source ended
// first; a read of 0 bytes marks that end for good. Consumed bytes are dropped once they make up
// half the buffer or more, so the buffer does not keep the whole document.
bool TXmlFlujo::Asegurar(size_t n) {
    while (FBuffer.size() - FPos < n) {
        if (FFinFuente)
            return false;
        if (FPos > 0 && FPos >= FBuffer.size() / 2) {
            FBuffer.erase(0, FPos);
            FPos = 0;
        }
        const size_t antes = FBuffer.size();
        FBuffer.resize(antes + kBloque);
        const size_t leidos = FFuente(FBuffer.data() + antes, kBloque);
        // The buffer is shrunk back to what the source actually gave, so a short read leaves no
        // unfilled bytes.
        FBuffer.resize(antes + leidos);
        if (leidos == 0)
            FFinFuente = true;
    }
    return true;
}

// Returns the offset, counted from FPos, of patron at or after desde, reading more input as
// needed; npos when the input ends without it.
size_t TXmlFlujo::Buscar(std::string_view patron, size_t desde) {
    for (;;) {
        const std::string_view vista(FBuffer.data() + FPos, FBuffer.size() - FPos);
        const size_t p = vista.find(patron, desde);
        // The limit is the same however the data came in chunks: refused is what ends past
        // FMaxToken, whether found whole in a large chunk or still being looked for.
        const size_t primeraPosible =
            vista.size() + 1 >= patron.size() ? vista.size() + 1 - patron.size() : 0;
        // primeraPosible is the first offset where a match may still be incomplete: with 10 bytes
        // in view and patron "-->", it is 10 + 1 - 3 = 8, since a match at 7 would already be
        // found. The construct is refused once that offset, or the match found, passes FMaxToken.
        if ((p == std::string_view::npos ? primeraPosible : p) > FMaxToken)
            throw EXmlError(std::string("Un comentario o una instrucción del XML pasa del "
                                        "límite de ") +
                            std::to_string(FMaxToken) + " bytes.");
        if (p != std::string_view::npos)
            return p;
        // Where the next look starts: past what was looked through, never before the start
        // asked for (the "?>" of "<?>" is no end of an instruction).
        desde = std::max(desde, primeraPosible);
        // One byte more than is in view is asked for, so each pass reads further input; when none
        // comes, the construct is unterminated.
        if (!Asegurar(vista.size() + 1))
            return std::string_view::npos;
    }
}

// Looks up an attribute of the last start tag by local name; only the first FNumAtributos entries
// belong to it, the rest are left over from earlier tags.
const std::string* TXmlFlujo::Atributo(std::string_view nombre) const {
    for (size_t i = 0; i < FNumAtributos; ++i)
        if (NombreLocal(FAtributos[i].first) == nombre)
            return &FAtributos[i].second;
    return nullptr;
}

TXmlFlujo::TEvento TXmlFlujo::Siguiente() {
    // A self-closing tag gave Inicio on the last call; its Fin comes now, before any input is
    // read, with FNombre still holding its name.
    if (FFinPendiente) {
        FFinPendiente = false;
        return TEvento::Fin;
    }
    for (;;) {
        if (!Asegurar(1))
            return TEvento::FinDocumento;
        // Inside a CDATA section each call yields its next piece, until the closing "]]>" is
        // consumed.
        if (FEnCdata) {
            LeerCdata();
            return TEvento::Texto;
        }
        if (FBuffer[FPos] != '<') {
            LeerTexto();
            return TEvento::Texto;
        }
        // A tag ends any run of text, so the next text starts its length count afresh.
        FTextoSigue = false;
        if (!Asegurar(2))
            throw EXmlError("El XML termina dentro de una etiqueta.");
        const char c = FBuffer[FPos + 1];
        if (c == '?') {
            const size_t fin = Buscar("?>", 2);
            if (fin == std::string_view::npos)
                throw EXmlError("El XML termina dentro de una instrucción.");
            FPos += fin + 2;
            continue;
        }
        if (c == '!') {
            // The prefix tests below compare against whatever is in view, up to nine bytes, enough
            // for "<![CDATA[".
            Asegurar(9);
            const std::string_view vista(FBuffer.data() + FPos, FBuffer.size() - FPos);
            if (vista.substr(0, 4) == "<!--") {
                const size_t fin = Buscar("-->", 4);
                if (fin == std::string_view::npos)
                    throw EXmlError("El XML termina dentro de un comentario.");
                FPos += fin + 3;
                continue;
            }
            if (vista.substr(0, 9) == "<![CDATA[") {
                FPos += 9;
                FEnCdata = true;
                FLargoTexto = 9; // the limit counts from the section's first byte
                LeerCdata();
                return TEvento::Texto;
            }
            // Any other "<!" form is refused; the only entities are the five that Decodificar
            // knows.
            throw EXmlError("El XML trae una declaración de tipo de documento, que no se admite.");
        }
        LeerEtiqueta();
        return c == '/' ? TEvento::Fin : TEvento::Inicio;
    }
}

namespace {

/// Where a piece of kPieza bytes of text ends: not inside a character or entity reference (at
/// most twelve bytes, as Decodificar takes them) nor inside a UTF-8 sequence.
size_t CortePieza(std::string_view pieza) {
    // A '&' within twelve bytes of the piece's end with no ';' after it may begin a reference that
    // goes on in the next piece, so the cut moves back to it: a piece ending in "&amp" is cut
    // before the '&'.
    size_t corte = pieza.size();
    const size_t amp = pieza.rfind('&');
    if (amp != std::string_view::npos && amp + 12 >= pieza.size() &&
        pieza.find(';', amp) == std::string_view::npos)
        corte = amp;
    // Then up to three continuation bytes are stepped back over and a lead byte before the cut is
    // dropped, so the last multibyte character moves whole into the next piece, complete or not.
    for (int atras = 0;
         atras < 3 && corte > 0 && (static_cast<unsigned char>(pieza[corte - 1]) & 0xC0) == 0x80;
         ++atras)
        --corte;
    if (corte > 0 && static_cast<unsigned char>(pieza[corte - 1]) >= 0xC0)
        --corte; // the lead byte of a sequence cut short
    return corte;
}

} // namespace

void TXmlFlujo::LeerTexto() {
    // The text up to the next tag, in pieces of kPieza bytes at most: where the pieces end
    // depends on the text alone, never on how the data arrived.
    if (!FTextoSigue)
        FLargoTexto = 0;
    // One byte past kPieza shows whether the text carries on beyond a full piece.
    Asegurar(kPieza + 1);
    const std::string_view vista(FBuffer.data() + FPos,
                                 std::min(FBuffer.size() - FPos, kPieza + 1));
    size_t fin = vista.substr(0, kPieza).find('<');
    // The run continues only when no '<' lies in the first kPieza bytes and more bytes follow; the
    // piece is then cut by CortePieza rather than at kPieza.
    FTextoSigue = fin == std::string_view::npos && vista.size() > kPieza;
    if (FTextoSigue)
        fin = CortePieza(vista.substr(0, kPieza));
    else if (fin == std::string_view::npos)
        fin = vista.size(); // the text after the last element
    // Raw bytes are counted, before references are expanded: "&lt;" counts as four.
    FLargoTexto += fin;
    if (FLargoTexto > FMaxTexto)
        throw EXmlError(std::string("Un texto del XML pasa del límite de ") +
                        std::to_string(FMaxTexto) + " bytes.");
    FTexto.clear();
    Decodificar(vista.substr(0, fin), FTexto);
    FPos += fin;
}

void TXmlFlujo::LeerCdata() {
    // As a text: pieces of kPieza bytes at most, each one ending where the section's text alone
    // says (an end "]]>" that starts in the piece is found whatever follows it).
    Asegurar(kPieza + 2);
    // kPieza + 2 bytes are wanted so a "]]>" starting at the piece's last offset, kPieza - 1, is
    // fully in view.
    const std::string_view vista(FBuffer.data() + FPos,
                                 std::min(FBuffer.size() - FPos, kPieza + 2));
    const size_t fin = vista.find("]]>");
    size_t pieza;
    // Three cases: the end marker starts inside the piece, which stops there; the input ended with
    // no marker in a short view, an error, with the size limit reported first if passed; or a full
    // kPieza bytes go out and the section continues.
    if (fin != std::string_view::npos && fin < kPieza) {
        pieza = fin;
    } else if (vista.size() < kPieza + 2) {
        FLargoTexto += vista.size();
        if (FLargoTexto > FMaxTexto)
            throw EXmlError(std::string("Una sección CDATA del XML pasa del límite de ") +
                            std::to_string(FMaxTexto) + " bytes.");
        throw EXmlError("El XML termina dentro de una sección CDATA.");
    } else {
        pieza = kPieza;
    }
    FLargoTexto += pieza;
    if (FLargoTexto > FMaxTexto)
        throw EXmlError(std::string("Una sección CDATA del XML pasa del límite de ") +
                        std::to_string(FMaxTexto) + " bytes.");
    FTexto.assign(vista.data(), pieza);
    FPos += pieza;
    // Only when the piece stopped at the marker are its three bytes skipped and the section
    // closed; otherwise the next call resumes inside it.
    if (pieza == fin) {
        FPos += 3;
        FEnCdata = false;
    }
}

void TXmlFlujo::LeerEtiqueta() {
    // The end of the tag is the first '>' outside a quoted attribute value.
    size_t fin = 1;
    // The scan starts past '<' and keeps its position and quote state across reads, so each byte
    // is looked at once however the input arrives; a '>' inside quotes does not end the tag.
    char comilla = 0;
    for (;;) {
        if (!Asegurar(fin + 1))
            throw EXmlError("El XML termina dentro de una etiqueta.");
        // Checked each time more input is needed, so an unending tag fails once it passes
        // FMaxToken instead of filling memory.
        if (fin > FMaxToken)
            throw EXmlError(std::string("Una etiqueta del XML pasa del límite de ") +
                            std::to_string(FMaxToken) + " bytes.");
        const char* p = FBuffer.data() + FPos;
        const size_t disponible = FBuffer.size() - FPos;
        while (fin < disponible) {
            const char c = p[fin];
            if (comilla) {
                if (c == comilla)
                    comilla = 0;
            } else if (c == '"' || c == '\'') {
                comilla = c;
            } else if (c == '>') {
                break;
            }
            ++fin;
        }
        if (fin < disponible)
            break;
    }
    // Checked again for a '>' found among bytes already buffered.
    if (fin > FMaxToken)
        throw EXmlError(std::string("Una etiqueta del XML pasa del límite de ") +
                        std::to_string(FMaxToken) + " bytes.");
    const std::string_view tag(FBuffer.data() + FPos + 1, fin - 1); // without '<' and '>'
    // tag points into FBuffer and is only read before any further input is requested.
    FPos += fin + 1;

    FNumAtributos = 0;
    // An end tag keeps only its name, up to the first blank; anything after it is ignored.
    if (!tag.empty() && tag[0] == '/') {
        size_t n = 1;
        while (n < tag.size() && !EsBlanco(tag[n]))
            ++n;
        FNombre.assign(NombreLocal(tag.substr(1, n - 1)));
        return;
    }
    std::string_view cuerpo = tag;
    bool vacio = false;
    // A trailing '/' marks an empty element: it is removed before the attributes are parsed, and
    // Siguiente reports Fin on its next call.
    if (!cuerpo.empty() && cuerpo.back() == '/') {
        vacio = true;
        cuerpo.remove_suffix(1);
    }
    size_t i = 0;
    while (i < cuerpo.size() && !EsBlanco(cuerpo[i]))
        ++i;
    // An empty tag "<>" or one starting with a blank has no name.
    if (i == 0)
        throw EXmlError("El XML trae una etiqueta sin nombre.");
    FNombre.assign(NombreLocal(cuerpo.substr(0, i)));
    while (i < cuerpo.size()) {
        while (i < cuerpo.size() && EsBlanco(cuerpo[i]))
            ++i;
        if (i >= cuerpo.size())
            break;
        const size_t inicioNombre = i;
        // Each attribute is a name, '=' and a quoted value, blanks allowed around '='; a value may
        // use either quote and contain the other.
        while (i < cuerpo.size() && cuerpo[i] != '=' && !EsBlanco(cuerpo[i]))
            ++i;
        const std::string_view nombre = cuerpo.substr(inicioNombre, i - inicioNombre);
        while (i < cuerpo.size() && EsBlanco(cuerpo[i]))
            ++i;
        if (i >= cuerpo.size() || cuerpo[i] != '=')
            throw EXmlError("El XML trae un atributo sin valor.");
        ++i;
        while (i < cuerpo.size() && EsBlanco(cuerpo[i]))
            ++i;
        if (i >= cuerpo.size() || (cuerpo[i] != '"' && cuerpo[i] != '\''))
            throw EXmlError("El XML trae un atributo sin comillas.");
        const char q = cuerpo[i++];
        const size_t inicioValor = i;
        while (i < cuerpo.size() && cuerpo[i] != q)
            ++i;
        if (i >= cuerpo.size())
            throw EXmlError("El XML trae un atributo sin cerrar.");
        // FAtributos only grows: entries are reused by later tags, and FNumAtributos tells how
        // many belong to this one.
        if (FNumAtributos == FAtributos.size())
            FAtributos.emplace_back();
        auto& a = FAtributos[FNumAtributos++];
        a.first.assign(nombre);
        a.second.clear();
        Decodificar(cuerpo.substr(inicioValor, i - inicioValor), a.second);
        ++i;
    }
    FFinPendiente = vacio;
}

// Appends crudo to destino with the five predefined entities and numeric character references
// expanded; a reference must reach its ';' within twelve bytes of the '&', or it throws.
void TXmlFlujo::Decodificar(std::string_view crudo, std::string& destino) const {
    size_t i = 0;
    while (i < crudo.size()) {
        const size_t amp = crudo.find('&', i);
        if (amp == std::string_view::npos) {
            destino.append(crudo.substr(i));
            return;
        }
        destino.append(crudo.substr(i, amp - i));
        const size_t pc = crudo.find(';', amp);
        if (pc == std::string_view::npos || pc - amp > 12)
            throw EXmlError("El XML trae una referencia sin cerrar.");
        const std::string_view ref = crudo.substr(amp + 1, pc - amp - 1);
        if (ref == "lt")
            destino += '<';
        else if (ref == "gt")
            destino += '>';
        else if (ref == "amp")
            destino += '&';
        else if (ref == "quot")
            destino += '"';
        else if (ref == "apos")
            destino += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            // Decimal or hex (&#x) digits build cp, stopping at the first value past U+10FFFF so
            // the sum never overflows: "&#x110000;" fails at its last digit.
            uint32_t cp = 0;
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            const std::string_view digitos = ref.substr(hex ? 2 : 1);
            if (digitos.empty())
                throw EXmlError("El XML trae una referencia de carácter vacía.");
            for (char c : digitos) {
                int v;
                if (c >= '0' && c <= '9')
                    v = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    v = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    v = c - 'A' + 10;
                else
                    throw EXmlError("El XML trae una referencia de carácter no válida.");
                cp = cp * (hex ? 16 : 10) + uint32_t(v);
                if (cp > 0x10FFFF)
                    throw EXmlError("El XML trae una referencia de carácter no válida.");
            }
            AgregarUtf8(destino, cp);
        } else {
            throw EXmlError("El XML trae una entidad desconocida.");
        }
        i = pc + 1;
    }
}

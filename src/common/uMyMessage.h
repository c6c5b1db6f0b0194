#pragma once
// The message boxes of the program. Every message, error and confirmation goes through
// TMyMessage, which hands a decoded box to its environment's presenter (the console presenter
// when it has none): the real one shows a QMessageBox; tests give TPresentadorGuion, which
// records every box and answers from a queue.
#include "common/uFormato.h"

#include <QString>

#include <deque>
#include <exception>
#include <vector>

struct TEntorno;

/// The message-box flags of the program: buttons + icon + default button, added together.
namespace mb {
// Buttons (low nibble).
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int CancelTryContinue = 6;
// Icons.
inline constexpr int IconError = 16;
inline constexpr int IconQuestion = 32;
inline constexpr int IconWarning = 48;
inline constexpr int IconInformation = 64;
// Default button (the first unless one of these is added).
inline constexpr int DefButton1 = 0;
inline constexpr int DefButton2 = 256;
inline constexpr int DefButton3 = 512;
inline constexpr int DefButton4 = 768;

/// The error box of ShowMsgError and ShowExcepcion.
inline constexpr int Error = Ok + IconError;                     // 16
inline constexpr int Warning = Ok + IconWarning;                 // 48
inline constexpr int Information = Ok + IconInformation;         // 64
inline constexpr int Confirm = YesNo + IconWarning + DefButton2; // 308

// Results: the pressed button.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdAbort = 3;
inline constexpr int IdRetry = 4;
inline constexpr int IdIgnore = 5;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
inline constexpr int IdClose = 8;
inline constexpr int IdHelp = 9;
inline constexpr int IdTryAgain = 10;
inline constexpr int IdContinue = 11;
inline constexpr int IdAll = 12;
inline constexpr int IdNoToAll = 13;
inline constexpr int IdYesToAll = 14;
} // namespace mb

/// True for OK, Yes, Continue, All and Yes-to-all.
bool EsRespuestaPositiva(int resultado);

enum class TIconoMensaje { Ninguno, Error, Pregunta, Advertencia, Informacion };

/// One message box, decoded from its flags.
struct TCajaMensaje {
    QString texto;  ///< the text as composed (line breaks CR LF)
    QString titulo; ///< the caption
    int flags = 0;
    TIconoMensaje icono = TIconoMensaje::Ninguno;
    std::vector<int> botones;      ///< the buttons, left to right, as their result codes
    int predeterminado = mb::IdOk; ///< result code of the default button
    int escape = mb::IdOk;         ///< result code of Esc / closing the box
    QString detalle; ///< a longer text the user may open and copy (lines CR LF; empty: none)
};

/// Decodes the flags: unknown button sets give an OK button, a default past the last button
/// falls back to the first.
TCajaMensaje DecodificarCaja(const QString& texto, const QString& titulo, int flags);

/// Shows a box and returns the pressed button's result code.
class IPresentadorMensajes {
public:
    virtual ~IPresentadorMensajes() = default;
    virtual int Mostrar(const TCajaMensaje& caja) = 0;
};

/// A presenter that records every box and answers from a queue (the default button when the
/// queue is empty). It sees the boxes of the units whose environment has it as its presenter.
class TPresentadorGuion : public IPresentadorMensajes {
public:
    int Mostrar(const TCajaMensaje& caja) override;

    void Responder(int resultado) { FRespuestas.push_back(resultado); }
    const std::vector<TCajaMensaje>& Cajas() const { return FCajas; }
    void Limpiar() {
        FCajas.clear();
        FRespuestas.clear();
    }

private:
    std::deque<int> FRespuestas;
    std::vector<TCajaMensaje> FCajas;
};

/// The application title: the caption of error boxes.
QString TituloAplicacion();

/// The one way the program shows message boxes.
class TMyMessage {
public:
    /// Boxes go to the environment's presenter, read at each box; while the environment has
    /// none, to the console presenter, which writes the box to the standard error output and
    /// answers with its default button. The environment outlives this object.
    explicit TMyMessage(const TEntorno& AEntorno) : FEntorno(&AEntorno) {}

    /// Shows `AMsg` captioned `ACaption` with the given flags; returns the pressed button.
    int ShowMsg(const QString& AMsg, const QString& ACaption, int ABotones) const;
    /// The same with a detailed text the user may open and copy (a list of names, for one).
    int ShowMsgDetalle(const QString& AMsg, const QString& ADetalle, const QString& ACaption,
                       int ABotones) const;

    /// Error box (flags 16) captioned with the application title or `ACaption`.
    void ShowMsgError(const QString& AMsg) const;
    void ShowMsgError(const QString& AMsg, const QString& ACaption) const;
    /// `AMsg` is a format for `AValores`; a mismatch raises EFormatoError and shows nothing.
    void ShowMsgError(const QString& AMsg, const TValores& AValores) const;
    void ShowMsgError(const QString& AMsg, const QString& ACaption, const TValores& AValores) const;

    /// Error box with `sMensaje`, the exception's message and its class name. With values,
    /// `sMensaje` alone is the format (the exception's message is never read as a format).
    void ShowExcepcion(const std::exception& E, const QString& sMensaje) const;
    void ShowExcepcion(const std::exception& E, const QString& sMensaje,
                       const TValores& AValores) const;

    /// The text ShowExcepcion shows.
    static QString TextoExcepcion(const std::exception& E, const QString& sMensaje);

private:
    /// The presenter the next box goes to.
    IPresentadorMensajes& Presentador() const;

    const TEntorno* FEntorno;
};

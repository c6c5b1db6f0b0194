#pragma once
// The HTML source pane of the HTML editor frame, beside the document in a splitter: whether it
// is open, the width it comes back at, the text last copied into it, and whether typing in it is
// applied to the document.
#include <QString>

class QPlainTextEdit;
class QSplitter;

class TPanelCodigo {
public:
    TPanelCodigo() = default;
    /// The pane `ACodigo` is the second part of `ADivision`; it starts closed.
    TPanelCodigo(QSplitter* ADivision, QPlainTextEdit* ACodigo)
        : FDivision(ADivision), FCodigo(ACodigo) {}

    /// The pane is open, as the frame last saw it.
    bool Visible() const { return FVisible; }
    /// Typing in the pane is applied to the document (while the pane has the focus).
    bool Conectado() const { return FConectado; }
    void SetConectado(bool AConectado) { FConectado = AConectado; }

    /// The pane's text.
    QString Texto() const;
    /// Puts the text into the pane without applying it; it becomes the text last written.
    void Escribir(const QString& AHTML);
    /// The pane still holds the text last written (the user did not edit it since).
    bool SinEditar() const;

    /// Opens the pane at the width it had when last open.
    void Abrir();
    /// Closes the pane, keeping its width when it was open.
    void Cerrar();
    /// Reads whether the pane is open after the splitter moved or the pane changed size; true
    /// when it has just been opened that way (its text is then out of date).
    bool Medir();

private:
    /// The pane has room in the splitter.
    bool Abierto() const;

    QSplitter* FDivision = nullptr;
    QPlainTextEdit* FCodigo = nullptr;
    bool FVisible = false;
    bool FConectado = false; ///< the pane's text-changed handler applies it
    int FAncho = 185;
    QString FEscrito; ///< the text Escribir last put into the pane
};

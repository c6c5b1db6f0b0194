#pragma once
// The panes of the HTML editor frame below its toolbars: the document control beside the source
// pane (in a splitter), the hidden log and the two-panel status bar.
class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTextDocument;
class QWidget;
class TAlmacenImagenes;
class TRedHTML;

/// The panes, as the frame keeps them.
struct TPanelesHTMLEditor {
    QSplitter* splHTML = nullptr;
    TRedHTML* red = nullptr;
    QWidget* pnlHTML = nullptr;
    QPlainTextEdit* memHTML = nullptr;
    QPlainTextEdit* memLog = nullptr;
    QLabel* sbPanel0 = nullptr;
    QLabel* sbPanel1 = nullptr;
};

/// Builds the panes as children of the frame and adds them to its layout: the control shows
/// `ADocumento` and paints its pictures from `AImagenes`; the log starts hidden.
TPanelesHTMLEditor ConstruirPanelesHTMLEditor(QWidget* AFrame, QBoxLayout* ALayout,
                                              TAlmacenImagenes* AImagenes,
                                              QTextDocument* ADocumento);

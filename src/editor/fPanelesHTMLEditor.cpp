/*
 * Builds the editor frame's panes in one pass and returns their pointers in a TPanelesHTMLEditor.
 * A horizontal splitter holds the rich-text control and a panel with the monospaced source pane,
 * then comes the hidden log, then a fixed-height status bar with two labels. Every widget is
 * parented to the frame, the splitter or a panel, and the struct only holds pointers. The three
 * pieces go into ALayout in that order, so they stack top to bottom.
 */
#include "editor/fPanelesHTMLEditor.h"

#include "editor/fRedHTML.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

TPanelesHTMLEditor ConstruirPanelesHTMLEditor(QWidget* AFrame, QBoxLayout* ALayout,
                                              TAlmacenImagenes* AImagenes,
                                              QTextDocument* ADocumento) {
    TPanelesHTMLEditor p;
    p.splHTML = new QSplitter(Qt::Horizontal, AFrame);
    p.splHTML->setObjectName(QStringLiteral("splHTML"));
    p.splHTML->setChildrenCollapsible(true);
    p.splHTML->setHandleWidth(4);
    p.red = new TRedHTML(AImagenes, p.splHTML);
    p.red->setObjectName(QStringLiteral("red"));
    // The control shows the frame's document instead of its own, so edits made here land in
    // ADocumento.
    p.red->setDocument(ADocumento);
    p.red->setFrameShape(QFrame::NoFrame);
    p.red->setAcceptRichText(true);
    p.red->setTabChangesFocus(false);
    p.pnlHTML = new QWidget(p.splHTML);
    p.pnlHTML->setObjectName(QStringLiteral("pnlHTML"));
    auto* lpnl = new QVBoxLayout(p.pnlHTML);
    lpnl->setContentsMargins(0, 0, 0, 0);
    p.memHTML = new QPlainTextEdit(p.pnlHTML);
    p.memHTML->setObjectName(QStringLiteral("memHTML"));
    p.memHTML->setAccessibleName(QString::fromUtf8("Código HTML"));
    p.memHTML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p.memHTML->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    p.memHTML->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    lpnl->addWidget(p.memHTML);
    // These two calls fix the order: the control is splitter index 0 and the source panel is index
    // 1, which the stretch factors below refer to.
    p.splHTML->addWidget(p.red);
    p.splHTML->addWidget(p.pnlHTML);
    // When the splitter widens, the extra width goes to the control and the source pane keeps its
    // size.
    p.splHTML->setStretchFactor(0, 1);
    p.splHTML->setStretchFactor(1, 0);
    // With stretch 1, the splitter takes whatever height the log and the status bar leave, since
    // both of those have a fixed height.
    ALayout->addWidget(p.splHTML, 1);

    p.memLog = new QPlainTextEdit(AFrame);
    p.memLog->setObjectName(QStringLiteral("memLog"));
    p.memLog->setAccessibleName(QString::fromUtf8("Bitácora del editor"));
    p.memLog->setReadOnly(true);
    p.memLog->setFixedHeight(89);
    p.memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A right-click emits customContextMenuRequested instead of showing Qt's standard menu.
    p.memLog->setContextMenuPolicy(Qt::CustomContextMenu);
    p.memLog->hide();
    ALayout->addWidget(p.memLog);

    auto* sbHTML = new QFrame(AFrame);
    sbHTML->setObjectName(QStringLiteral("sbHTML"));
    sbHTML->setFixedHeight(20);
    auto* lsb = new QHBoxLayout(sbHTML);
    lsb->setContentsMargins(0, 0, 0, 0);
    lsb->setSpacing(0);
    p.sbPanel0 = new QLabel(sbHTML);
    p.sbPanel0->setObjectName(QStringLiteral("sbPanel0"));
    p.sbPanel0->setFixedWidth(75);
    p.sbPanel1 = new QLabel(sbHTML);
    p.sbPanel1->setObjectName(QStringLiteral("sbPanel1"));
    // An Ignored width lets a long message in the second panel be cut to the space left after the
    // first panel's 75 pixels, rather than widening the bar.
    p.sbPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lsb->addWidget(p.sbPanel0);
    lsb->addWidget(p.sbPanel1, 1);
    // The bar's frame is not kept in the struct; it can only be reached as the parent of its
    // labels.
    ALayout->addWidget(sbHTML);
    return p;
}

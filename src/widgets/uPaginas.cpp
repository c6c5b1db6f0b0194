/*
 * Small helpers for the shared look of pages and lists: a white background, a page title label and
 * the painting of an empty list.
 */
#include "widgets/uPaginas.h"

#include "widgets/uEstilo.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace estilo {

void FondoBlanco(QWidget* AWidget, bool AConBase) {
    // Without auto-fill, the Window colour set below would not be painted behind the widget.
    AWidget->setAutoFillBackground(true);
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    if (AConBase)
        pal.setColor(QPalette::Base, Qt::white);
    AWidget->setPalette(pal);
}

QLabel* TituloPagina(const QString& ATexto, QWidget* APadre) {
    auto* titulo = new QLabel(ATexto, APadre);
    // The object name lets code and style sheets find the title label.
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setPixelSize(19);
    titulo->setFont(f);
    QPalette pal = titulo->palette();
    pal.setColor(QPalette::WindowText, Texto());
    titulo->setPalette(pal);
    return titulo;
}

void PintarVacio(QPaintDevice* ADonde, const QRect& ARect, const QWidget* ADe,
                 const QString& ATexto) {
    QPainter p(ADonde);
    p.fillRect(ARect, ADe->palette().color(QPalette::Base));
    if (ATexto.isEmpty())
        return;
    p.setPen(TextoTenue());
    // The text keeps 12 px from each edge and is centred across the top and wrapped; an empty text
    // leaves only the base colour.
    p.drawText(ARect.adjusted(12, 12, -12, -12), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               ATexto);
}

} // namespace estilo

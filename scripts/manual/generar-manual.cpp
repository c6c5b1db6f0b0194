// Writes dist/"Manual de Usuario.pdf" from manual.html (beside this file).
//
//   g++ -std=c++20 -fPIC generar-manual.cpp -o /tmp/generar-manual $(pkg-config --cflags --libs
//   Qt6Gui) QT_QPA_PLATFORM=offscreen /tmp/generar-manual manual.html "../../dist/Manual de
//   Usuario.pdf"
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: generar-manual manual.html salida.pdf\n");
        return 2;
    }
    QFile html(QString::fromLocal8Bit(argv[1]));
    if (!html.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se pudo leer %s\n", argv[1]);
        return 1;
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Tarvex Mailing - Manual de Usuario"));
    pdf.setCreator(QStringLiteral("Tarvex Mailing"));
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    pdf.setResolution(300);

    QTextDocument doc;
    QFont fuente(QStringLiteral("DejaVu Sans"));
    fuente.setPointSizeF(10.5);
    doc.setDefaultFont(fuente);
    doc.setHtml(QString::fromUtf8(html.readAll()));
    doc.print(&pdf);
    return 0;
}

/*
 * Builds the manual-rotation window: a degree box and a default Rotar button that passes the box's
 * value to the viewer's Rotar. A failure thrown by the rotation is caught in the click handler and
 * shown in the environment's error box, so it never leaves the signal.
 */
#include "editor/fImagenRotar.h"

#include "widgets/uPaginas.h"

#include "common/uMyMessage.h"
#include "editor/uVisorImagen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TfrmImagenRotar::TfrmImagenRotar(const TEntorno& AEntorno, QWidget* AOwner, IVisorImagen& AVisor)
    : QDialog(AOwner, Qt::Tool), FEntorno(AEntorno), FVisor(&AVisor) {
    setObjectName(QStringLiteral("frmImagenRotar"));
    setWindowTitle(QStringLiteral("Rotación manual"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    estilo::FondoBlanco(this);
    setFont(QFont(QStringLiteral("Segoe UI"), font().pointSize()));

    auto* etiqueta = new QLabel(QStringLiteral("&Rotar"), this);
    FsedRotacion = new QSpinBox(this);
    FsedRotacion->setObjectName(QStringLiteral("sedRotacion"));
    // Both ends are allowed; 360 is a whole turn, like 0.
    FsedRotacion->setRange(0, 360);
    FsedRotacion->setAccessibleName(QStringLiteral("Grados de rotación"));
    etiqueta->setBuddy(FsedRotacion);
    FbtnRotar = new QPushButton(QStringLiteral("Rotar"), this);
    FbtnRotar->setObjectName(QStringLiteral("btnRotar"));
    // As the default button, Enter in the degree box presses Rotar.
    FbtnRotar->setDefault(true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 6);
    l->addWidget(etiqueta);
    l->addWidget(FsedRotacion, 1);
    l->addWidget(FbtnRotar);
    setFixedSize(214, 42);
    connect(FbtnRotar, &QPushButton::clicked, this, [this] {
        try {
            btnRotarClick();
        } catch (const std::exception& e) {
            TMyMessage(FEntorno).ShowMsgError(QString::fromUtf8(e.what()));
        }
    });
}

void TfrmImagenRotar::btnRotarClick() {
    FVisor->Rotar(FsedRotacion->value());
}

// Saving and restoring the banded grid's layout file.
#include "uGridBandas.h"

#include "common/uArchivosPrivados.h"

#include "grid/uGridTexto.h"
#include "uGridCajaGrupos.h"
#include "uGridEncabezado.h"
#include "uGridPanelBusqueda.h"
#include "uGridPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace gridpintura;

// ---------------------------------------------------------------- layout file

bool TGridBandas::GuardarDiseno(const QString& ruta) {
    // The error text is reset first, so after a failure FUltimoError describes only this call.
    FUltimoError.clear();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save keeps the previous layout file.
    QSaveFile f(ruta);
    if (!AbrirArchivoPrivado(f)) {
        FUltimoError =
            QStringLiteral("No se pudo escribir el diseño de la cuadrícula en \"%1\": %2")
                .arg(ruta, f.errorString());
        return false;
    }
    f.write(FModelo.Diseno());
    // The written data is only finalised by commit(), and a failed write is reported by commit()
    // failing.
    if (!f.commit()) {
        FUltimoError =
            QStringLiteral("No se pudo escribir el diseño de la cuadrícula en \"%1\": %2")
                .arg(ruta, f.errorString());
        return false;
    }
    return true;
}

bool TGridBandas::RestaurarDiseno(const QString& ruta) {
    FUltimoError.clear();
    QFile f(ruta);
    // A missing file returns false with FUltimoError left empty. Callers can therefore tell "no
    // saved layout" apart from a read or parse error.
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        FUltimoError = QStringLiteral("No se pudo leer el diseño de la cuadrícula de \"%1\": %2")
                           .arg(ruta, f.errorString());
        return false;
    }
    // At most 4 MiB (4 * 1024 * 1024 = 4194304 bytes) is read, so a larger file reaches
    // AplicarDiseno truncated.
    const QByteArray datos = f.read(4 * 1024 * 1024);
    if (!FModelo.AplicarDiseno(datos, FUltimoError))
        return false;
    // The view is recalculated and filter listeners are told only after the model accepts the
    // layout. If the model rejects it, nothing is redrawn and FUltimoError holds the model's
    // message.
    Recalcular(true);
    AvisarFiltro();
    return true;
}

/*
 * Wraps the banded company grid for the main window: it reports and changes the selection and the
 * current row, and refreshes companies through the data module while keeping the user's place. A
 * refresh saves the current row's rowid in FID, lets the grid release the data set, rereads, and
 * then moves back to that company without changing which rows are selected.
 */
#include "shell/uSeleccionEmpresas.h"

#include "data/dBase.h"
#include "widgets/uGridBandas.h"

#include <QByteArray>
#include <QLocale>

#include <charconv>

TSeleccionEmpresas::TSeleccionEmpresas(TdmBase& ADatos, TGridBandas& AGrid)
    : FDatos(ADatos), FGrid(AGrid) {}

int TSeleccionEmpresas::Seleccionados() const {
    return FGrid.CuentaSeleccionadas();
}

QString TSeleccionEmpresas::SeleccionadosTexto(int ACuenta) {
    if (ACuenta <= 0)
        return QStringLiteral("No hay empresas seleccionadas");
    if (ACuenta == 1)
        return QStringLiteral("Una empresa seleccionada");
    return QStringLiteral("%1 empresas seleccionadas").arg(QLocale().toString(ACuenta));
}

QString TSeleccionEmpresas::ListaSeleccionados() const {
    const std::vector<int64_t> rowids = FGrid.RowidsSeleccionados();
    // Written as ASCII bytes in one buffer: a million companies take a few milliseconds.
    QByteArray texto;
    texto.reserve(qsizetype(rowids.size()) * 12 + 3);
    char numero[24];
    for (size_t i = 0; i < rowids.size(); ++i) {
        // 24 characters hold any 64-bit number with its sign, so to_chars cannot run out of room.
        const auto r = std::to_chars(numero, numero + sizeof numero, rowids[i]);
        texto.append(numero, qsizetype(r.ptr - numero));
        // Ids 5 and 9 give "5, \r\n9\r\n)\r\n"; an empty selection gives only ")\r\n".
        texto.append(i + 1 < rowids.size() ? ", \r\n" : "\r\n");
    }
    texto.append(")\r\n");
    return QString::fromLatin1(texto);
}

std::vector<int64_t> TSeleccionEmpresas::RowidsSeleccionados() const {
    return FGrid.RowidsSeleccionados();
}

std::vector<int> TSeleccionEmpresas::FilasSeleccionadas() const {
    return FGrid.FilasSeleccionadas();
}

bool TSeleccionEmpresas::RowidActual(int64_t& ARowid) const {
    return FGrid.RowidActual(ARowid);
}

int TSeleccionEmpresas::FilaActual() const {
    return FGrid.FilaActual();
}

void TSeleccionEmpresas::SeleccionarEmpresa(int64_t ARowid) {
    const int fila = FGrid.Modelo().FilaDeRowid(ARowid);
    if (fila >= 0 && IrAFilaSinSeleccionar(fila))
        FGrid.SeleccionarFila(fila, true);
}

void TSeleccionEmpresas::SeleccionarActual() {
    const int fila = FGrid.FilaActual();
    if (fila >= 0)
        FGrid.SeleccionarFila(fila, true);
}

bool TSeleccionEmpresas::IrAFilaSinSeleccionar(int AFila) {
    // Moving to a row can change its selection, so its state is read first and put back
    // afterwards; false when the grid cannot go to the row.
    const bool seleccionada = FGrid.Modelo().Seleccionada(AFila);
    if (!FGrid.IrAFila(AFila))
        return false;
    if (FGrid.Modelo().Seleccionada(AFila) != seleccionada)
        FGrid.SeleccionarFila(AFila, seleccionada);
    return true;
}

void TSeleccionEmpresas::GuardarSeleccion() {
    // A zero FID means there was no current row to come back to.
    if (!FGrid.RowidActual(FID))
        FID = 0;
}

// The grid keeps the selection by rowid across every refresh: the chosen companies that still
// exist stay selected, wherever they are now shown, and no other company becomes selected.
void TSeleccionEmpresas::RestaurarSeleccion() {
    if (FID != 0) {
        const int fila = FGrid.Modelo().FilaDeRowid(FID);
        // A company that no longer exists leaves the current row where the refresh put it.
        if (fila >= 0)
            IrAFilaSinSeleccionar(fila);
    }
}

void TSeleccionEmpresas::RefrescarEmpresas(std::optional<int64_t> ARowid) {
    GuardarSeleccion();
    // The grid reads the companies in the background: it lets go of them while they change.
    FGrid.AntesDeCambiarFuente();
    try {
        if (ARowid) {
            FDatos.ReleerEmpresa(*ARowid);
            FGrid.RefrescarFila(*ARowid);
        } else {
            FDatos.AbrirEmpresas(true);
        }
    } catch (...) {
        FGrid.Refrescar();
        throw;
    }
    RestaurarSeleccion();
}

void TSeleccionEmpresas::ReleerEmpresas(std::span<const int64_t> ARowids) {
    GuardarSeleccion();
    FGrid.AntesDeCambiarFuente();
    try {
        FDatos.ReleerEmpresas(ARowids);
        FGrid.RefrescarFilas(ARowids);
    } catch (...) {
        FGrid.Refrescar();
        throw;
    }
    RestaurarSeleccion();
}

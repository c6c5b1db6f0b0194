#pragma once
// The export of companies to an ".xlsx" workbook: one row per company with the eight general
// fields and up to two executive slots, a header row of display labels, every cell a text. The
// workbook is written beside its final name under a temporary one and renamed when whole.
#include "common/uMyScreen.h"
#include "data/uGral.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

class IProgreso;
struct TEntorno;
class TTablaEmpresas;

/// One exported column: the company field it comes from and its header.
struct TColumnaExportada {
    QString campo;
    QString encabezado;
};

class TExportador {
public:
    /// `AProgreso` (not owned, may be null) follows Total and Position; the busy cursor is one
    /// of `AEntorno`'s (which outlives the exporter).
    explicit TExportador(const TEntorno& AEntorno, IProgreso* AProgreso = nullptr);

    /// The workbook to write. Exportar gives a path with another extension ".xlsx" in its place,
    /// and FileName then names the file actually written.
    void SetFileName(const QString& AArchivo) { FFileName = AArchivo; }
    QString FileName() const { return FFileName; }
    /// The file Exportar writes for `AArchivo`: the same path with ".xlsx" in place of another
    /// extension (or added when there is none).
    static QString ArchivoFinal(const QString& AArchivo);
    /// The number of companies; shows the progress with that total.
    void SetTotal(int ATotal);
    int Total() const { return FTotal; }
    /// Companies done; moves the progress.
    void SetPosition(int APosicion);
    int Position() const { return FPosition; }
    /// Copies the chosen executives.
    void SetPersonas(const TPersonaSeleccionados& APersonas) { FPersonas.Assign(APersonas); }
    const TPersonaSeleccionados& Personas() const { return FPersonas; }
    /// The message of the failure of the last Exportar, empty otherwise.
    QString UltimoError() const { return FUltimoError; }

    /// The columns written for the chosen executives: 8 general, 4 of slot 1, and 4 of slot 2
    /// when more than one executive is chosen.
    QList<TColumnaExportada> Columnas() const;

    /// Writes the companies of `ARowids` (in that order; at most Total of them; a rowid the data
    /// set no longer has is left out). True when the workbook was written whole. A field longer
    /// than a cell holds (32,767 characters) writes nothing: UltimoError names each such company
    /// and field.
    bool Exportar(const TTablaEmpresas& AEmpresas, std::span<const int64_t> ARowids);

private:
    IProgreso* FProgreso;
    /// The hourglass while the workbook is written.
    TMyScreen FPantalla;
    QString FFileName;
    int FTotal = 0;
    int FPosition = 0;
    TPersonaSeleccionados FPersonas;
    QString FUltimoError;
};

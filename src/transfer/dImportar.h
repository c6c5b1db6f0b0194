#pragma once
// The import of companies from a workbook: the open workbook and sheet, the mapping of company
// fields to workbook columns, and the run that copies every non-empty row of the sheet into
// Empresas as a new company (bound parameters, commits in batches, rows that cannot be converted
// written to the error log and left out).
#include "platform/uExcepcion.h"
#include "platform/uLibroExcel.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class TdmBase;
struct TEntorno;

/// The import cannot start (no workbook, no sheet, a mapping that cannot be used); the message
/// is the Spanish text for the user.
class EImportacion : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// One company field offered for mapping.
struct TFilaMapeo {
    bool Usar = false;       ///< takes part in the import (follows CampoExcel)
    QString CampoDirectorio; ///< the company column
    QString CampoMostrar;    ///< its display label, or its name
    QString CampoExcel;      ///< the workbook column; empty when not imported
    int Campo = -1;          ///< position in CamposEmpresa
};

/// A value written to a company column: none (NULL), a whole number or a text.
using TValorImportado = std::variant<std::monostate, int64_t, QString>;

/// The company row about to be written: only the columns that were set are written.
class TRegistroImportado {
public:
    void Limpiar() { FMascara = 0; }
    void Set(int campo, TValorImportado valor);
    bool Asignado(int campo) const { return (FMascara >> campo) & 1u; }
    const TValorImportado& Valor(int campo) const { return FValores[size_t(campo)]; }
    uint64_t Mascara() const { return FMascara; }

private:
    uint64_t FMascara = 0;
    std::array<TValorImportado, 64> FValores;
};

/// What a run did.
struct TResultadoImportacion {
    int64_t total = 0;      ///< rows of the sheet below its header (RecordCount)
    int64_t copiadas = 0;   ///< companies written
    int64_t rechazadas = 0; ///< rows left out with a line in the error log
    int64_t vacias = 0;     ///< empty rows skipped
    bool completa = false;  ///< every row of the sheet was processed
    bool cancelada = false;
    QString error; ///< the failure that ended the run early, else empty
};

class TdmImportar {
public:
    /// The import of the data module's open database; the error log goes to its documents folder.
    explicit TdmImportar(TdmBase& dm);
    ~TdmImportar();
    TdmImportar(const TdmImportar&) = delete;
    TdmImportar& operator=(const TdmImportar&) = delete;

    /// The data module's outside (the window's taskbar progress goes there).
    const TEntorno& Entorno() const;

    /// Opens the workbook (".xls" or ".xlsx", case ignored); the previous one is closed first.
    /// Another extension opens nothing and gives false; a file that cannot be read raises
    /// ELibroError.
    bool AbrirExcel(const QString& AArchivo);
    void CerrarExcel();
    bool ExcelAbierto() const { return FLibro != nullptr; }
    QString Archivo() const { return FArchivo; }
    /// The workbook's sheets; true when there is at least one.
    bool ObtenerHojasExcel(QStringList& AHojas) const;
    /// Opens the sheet of that exact name and reads its header (its first non-empty row). A name
    /// that is not a sheet, or a sheet that cannot be read, raises ELibroError.
    bool AbrirHojaExcel(const QString& AHoja);
    bool HojaAbierta() const { return !FHoja.isEmpty(); }
    QString Hoja() const { return FHoja; }
    /// The sheet's column names: the header's texts, trimmed; an empty one is "F<n>", a repeated
    /// one gets " (2)", " (3)"... False when no sheet is open or it has no columns.
    bool ObtenerCamposHojaExcel(QStringList& AColumnas) const;
    /// The rows below the header, counted by the last run (or CompletarConteo).
    int64_t RecordCount() const { return FRecordCount; }
    /// Counts the rows of the sheet (its cells are not read).
    int64_t CompletarConteo();

    /// The mapping, one row per importable company field, in the data set's order; emptied.
    void PrepararMapeo();
    std::vector<TFilaMapeo>& Mapeo() { return FMapeo; }
    const std::vector<TFilaMapeo>& Mapeo() const { return FMapeo; }
    /// Changes a row's workbook column; Usar follows (true when the column is not empty).
    void SetCampoExcel(int AFila, const QString& AColumna);
    /// Gives every field whose name is a column of the sheet (case and surrounding blanks
    /// ignored) that column, spelled as the field; the other rows keep their columns.
    void RelacionarCampos();

    /// Called before each company is written (the import's marking).
    void SetAntesDeGuardar(std::function<void(TRegistroImportado&)> AHook) {
        FAntesDeGuardar = std::move(AHook);
    }
    bool TieneAntesDeGuardar() const { return bool(FAntesDeGuardar); }

    /// The error log: the documents folder, the workbook's file name and ".log".
    QString ArchivoLog() const;

    /// After each row: rows written so far and the total; returning false stops the run.
    using TAvance = std::function<bool(int64_t copiadas, int64_t total)>;
    /// Runs the import. A mapping without columns, or one naming a column the sheet lacks,
    /// raises EImportacion before anything is written. Failures during the run end it: the
    /// rows written so far stay (committed) and the result says what happened.
    TResultadoImportacion Ejecutar(const TAvance& AAvance = {});

    /// Rows per commit, and the longest time between two commits.
    void SetLote(int AFilas, int AMilisegundos) {
        FLoteFilas = AFilas;
        FLoteMs = AMilisegundos;
    }

private:
    struct TColumnaMapeada {
        int campo;
        int columna;
    };
    std::vector<TColumnaMapeada> ColumnasMapeadas() const;
    int IndiceColumna(const QString& ANombre) const;

    TdmBase& FDm;
    std::unique_ptr<TLibroExcel> FLibro;
    QString FArchivo;
    QString FHoja;
    QStringList FColumnas;
    int64_t FFilaEncabezado = 0;
    int64_t FFilasHastaEncabezado = 0; ///< rows the reader gives up to the header, included
    int64_t FRecordCount = 0;
    std::vector<TFilaMapeo> FMapeo;
    std::function<void(TRegistroImportado&)> FAntesDeGuardar;
    int FLoteFilas = 5000;
    int FLoteMs = 1000;
};

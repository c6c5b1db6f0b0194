#pragma once
// The company editor: every field of a company that the user keeps, on pages like the bands of
// the company grid (general data, specific data, the six executives, observations).
#include "dEmpresa.h"

#include <QDialog>

#include <optional>

class QTabWidget;

namespace companion {

class TfrmEditarEmpresa : public QDialog {
    Q_OBJECT
public:
    /// `anterior` is the company as read (its rowid `rowid`), or nothing to add a company.
    TfrmEditarEmpresa(sqlite::Database& db, int64_t rowid,
                      const std::optional<TValoresEmpresa>& anterior, QWidget* parent = nullptr);

    /// The rowid of the company saved (valid once the dialog was accepted).
    int64_t Rowid() const { return FRowid; }

    /// Checks what was typed and saves it; the dialog stays open, with everything typed, when a
    /// value is refused or the database cannot be written.
    void accept() override;

private:
    QWidget* CrearEditor(int campo, QWidget* pagina);
    TValoresEmpresa Valores() const;
    /// Shows the message and brings the page and editor of `campo` forward.
    void Rechazar(int campo, const QString& mensaje);
    bool Validar();

    sqlite::Database& FDb;
    int64_t FRowid;
    TValoresEmpresa FAnterior;
    QTabWidget* FPaginas;
    std::array<QWidget*, CamposEmpresa.size()> FEditores{};
};

} // namespace companion

#pragma once
// The command that disables e-mail addresses: the user types or pastes the addresses, one a
// line, and every executive with one of them stops being addressed.
#include <QDialog>

class QPlainTextEdit;

namespace sqlite {
class Database;
}

namespace companion {

class TfrmCambiarEmailStatus : public QDialog {
    Q_OBJECT
public:
    TfrmCambiarEmailStatus(sqlite::Database& db, QWidget* parent = nullptr);
    /// How many executives were disabled.
    int Cambiados() const { return FCambiados; }

    void accept() override;

private:
    sqlite::Database& FDb;
    QPlainTextEdit* FCorreos;
    int FCambiados = 0;
};

} // namespace companion

#pragma once
// The progress of a long step that runs on the user-interface thread (the creation script of a
// new database). The windows install a dialog; without one nothing is shown.
#include <QString>

#include <cstdint>

class IProgreso {
public:
    virtual ~IProgreso() = default;
    /// Shows the progress with a caption; `total` is the amount of work (0 when unknown).
    virtual void Mostrar(const QString& titulo, int64_t total) = 0;
    /// Work done so far (out of the total given to Mostrar).
    virtual void Avance(int64_t hecho) = 0;
    /// Hides the progress.
    virtual void Ocultar() = 0;
};

#pragma once
// A directory larger than its first screen of companies arrives in the background after it:
// while it does, the status bar shows the total as soon as it is counted and a bar with the
// companies read so far; the commands that need every company wait for them with the busy cursor.
#include "common/uMyScreen.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class TdmMain;
class TMyProgress;

class TVigiaCargaEmpresas : public QObject {
    Q_OBJECT
public:
    /// `AMostrarTotal` puts the company total into the status bar; `AError` shows why the
    /// reading failed.
    TVigiaCargaEmpresas(TdmMain& ADatos, TMyProgress* AProgreso,
                        std::function<void()> AMostrarTotal,
                        std::function<void(const QString&)> AError, QObject* AOwner);

    /// Waits, with the busy cursor, until every company is read (nothing when none is being
    /// read); a failed reading is shown as any other.
    void Esperar();

private:
    void Vigilar();
    void Actualizar();

    TdmMain& FDatos;
    /// The busy cursor of the wait, which lets no event in: a key pressed meanwhile is handled
    /// after the step that waited, not inside it (where that step would then overwrite it).
    TMyScreen FPantalla;
    TMyProgress* FProgreso;
    std::function<void()> FMostrarTotal;
    QTimer FReloj;
    int FTotalMostrado = -1;
    QString FNombreBarra; ///< the bar's accessible name before the reading
    bool FVigilando = false;
};

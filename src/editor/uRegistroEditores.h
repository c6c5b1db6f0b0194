#pragma once
// The HTML editor frames that exist, oldest first, and the suspension of the routing of
// uncaught errors to them. Each frame adds itself when made and leaves when destroyed.
#include <QList>

class TfraHTMLEditor;

namespace registroeditores {

void Agregar(TfraHTMLEditor* AFrame);
void Quitar(TfraHTMLEditor* AFrame);
/// The frames that exist, oldest first.
QList<TfraHTMLEditor*> Abiertos();
/// True while a TSuspenderEnrutamiento lives.
bool Suspendido();

/// While one lives, uncaught errors are not routed to the frames (the picture dialog's errors
/// appear in the ordinary error box).
class TSuspenderEnrutamiento {
public:
    TSuspenderEnrutamiento();
    ~TSuspenderEnrutamiento();
    TSuspenderEnrutamiento(const TSuspenderEnrutamiento&) = delete;
    TSuspenderEnrutamiento& operator=(const TSuspenderEnrutamiento&) = delete;
};

} // namespace registroeditores

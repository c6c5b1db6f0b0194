#include "common/uDLL.h"

#include "common/uMyMessage.h"
#include "common/uRutas.h"

#include <QLibrary>

#include <utility>

#include <dlfcn.h>

namespace {

/// The library loaded for one call; released when the call ends, also when it fails.
class TBiblioteca {
public:
    TBiblioteca() : FLib(RutaBibliotecaCompania()) {
        // The library's code stays mapped after it is released: Qt keeps data that points into
        // it beyond the call (meta-objects, registered types, accessibility and style caches of
        // its dialogs), and an exception the library raises is destroyed by the caller after the
        // release. Unmapping the code under them would crash. Releasing still drops our
        // reference; the next call takes the library again by its path.
        FLib.setLoadHints(QLibrary::PreventUnloadHint);
        if (!FLib.load())
            throw EBibliotecaError(FLib.errorString());
    }
    ~TBiblioteca() { FLib.unload(); }
    TBiblioteca(const TBiblioteca&) = delete;
    TBiblioteca& operator=(const TBiblioteca&) = delete;

    template <class TFuncion> TFuncion Funcion(const char* nombre) {
        dlerror(); // QLibrary does not keep the loader's reason for a missing symbol
        QFunctionPointer f = FLib.resolve(nombre);
        if (!f) {
            const char* razon = dlerror();
            throw EBibliotecaError(
                QString::fromUtf8("No se encontró la función %1 en la biblioteca %2: %3")
                    .arg(QString::fromLatin1(nombre), FLib.fileName(),
                         razon ? QString::fromLocal8Bit(razon) : FLib.errorString()));
        }
        return reinterpret_cast<TFuncion>(f);
    }

private:
    QLibrary FLib;
};

template <class TFuncion, class... TArgs> bool Llamar(const char* nombre, TArgs&&... args) {
    TBiblioteca biblioteca;
    TFuncion f = biblioteca.Funcion<TFuncion>(nombre);
    return f(std::forward<TArgs>(args)...);
}

} // namespace

QString RutaBibliotecaCompania() {
    return rutas::App() + QString::fromLatin1(tarvex01::Archivo);
}

bool EditarEmpresa(QWidget* ventana, const QString& nombreBase, const QString& texto, int32_t& id) {
    try {
        return Llamar<tarvex01::TEditarEmpresa>(tarvex01::EditarEmpresa, ventana, nombreBase, texto,
                                                id);
    } catch (const std::exception& e) {
        TMyMessage().ShowMsgError(QString::fromUtf8(e.what()));
    } catch (...) {
        TMyMessage().ShowMsgError(
            QString::fromUtf8("Ocurrió un error desconocido en el editor de empresas."));
    }
    return false;
}

bool EditarPlantilla(QWidget* ventana, QString& nombre) {
    return Llamar<tarvex01::TEditarPlantilla>(tarvex01::EditarPlantilla, ventana, nombre);
}

bool EditarFirma(QWidget* ventana, QString& nombre) {
    return Llamar<tarvex01::TEditarFirma>(tarvex01::EditarFirma, ventana, nombre);
}

bool EditarCampaign(QWidget* ventana, TDatosCampaign& campaign) {
    return Llamar<tarvex01::TEditarCampaign>(tarvex01::EditarCampaign, ventana, campaign);
}

bool SeleccionarPersonas(QWidget* ventana, int maximo, TPersonaSeleccionados& personas) {
    return Llamar<tarvex01::TSeleccionarPersonas>(tarvex01::SeleccionarPersonas, ventana, maximo,
                                                  personas);
}

bool CambiarEmailStatus(QWidget* ventana, const QString& nombreBase, const QString& texto) {
    return Llamar<tarvex01::TCambiarEmailStatus>(tarvex01::CambiarEmailStatus, ventana, nombreBase,
                                                 texto);
}

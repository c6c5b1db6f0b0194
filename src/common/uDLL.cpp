#include "common/uDLL.h"

#include "common/uEntorno.h"
#include "common/uMyMessage.h"

#include <dlfcn.h>

TBibliotecaCompania::TBibliotecaCompania(const TEntorno& entorno)
    : FLib(RutaBibliotecaCompania(entorno)) {
    // The library's code stays mapped after it is released: Qt keeps data that points into it
    // beyond the call (meta-objects, registered types, accessibility and style caches of its
    // dialogs), and an exception the library raises is destroyed by the caller after the
    // release. Unmapping the code under them would crash. Releasing still drops our reference;
    // the next call takes the library again by its path.
    FLib.setLoadHints(QLibrary::PreventUnloadHint);
    if (!FLib.load())
        throw EBibliotecaError(FLib.errorString());
}

TBibliotecaCompania::~TBibliotecaCompania() {
    FLib.unload();
}

QFunctionPointer TBibliotecaCompania::Resolver(const char* nombre) {
    dlerror(); // QLibrary does not keep the loader's reason for a missing symbol
    QFunctionPointer f = FLib.resolve(nombre);
    if (!f) {
        const char* razon = dlerror();
        throw EBibliotecaError(
            QString::fromUtf8("No se encontró la función %1 en la biblioteca %2: %3")
                .arg(QString::fromLatin1(nombre), FLib.fileName(),
                     razon ? QString::fromLocal8Bit(razon) : FLib.errorString()));
    }
    return f;
}

QString RutaBibliotecaCompania(const TEntorno& entorno) {
    return entorno.Carpetas.App() + QString::fromLatin1(tarvex01::Archivo);
}

bool EditarEmpresa(const TEntorno& AEntorno, QWidget* ventana, const QString& nombreBase,
                   const QString& texto, int32_t& id) {
    if (AEntorno.Compania.editarEmpresa)
        return AEntorno.Compania.editarEmpresa(ventana, nombreBase, texto, id);
    const TMyMessage msg(AEntorno);
    try {
        return LlamarBibliotecaCompania<tarvex01::TEditarEmpresa>(AEntorno, tarvex01::EditarEmpresa,
                                                                  ventana, nombreBase, texto, id);
    } catch (const std::exception& e) {
        msg.ShowMsgError(QString::fromUtf8(e.what()));
    } catch (...) {
        msg.ShowMsgError(
            QString::fromUtf8("Ocurrió un error desconocido en el editor de empresas."));
    }
    return false;
}

bool EditarPlantilla(const TEntorno& entorno, QWidget* ventana, QString& nombre) {
    return LlamarBibliotecaCompania<tarvex01::TEditarPlantilla>(entorno, tarvex01::EditarPlantilla,
                                                                ventana, nombre);
}

bool EditarFirma(const TEntorno& entorno, QWidget* ventana, QString& nombre) {
    return LlamarBibliotecaCompania<tarvex01::TEditarFirma>(entorno, tarvex01::EditarFirma, ventana,
                                                            nombre);
}

bool CambiarEmailStatus(const TEntorno& AEntorno, QWidget* ventana, const QString& nombreBase,
                        const QString& texto) {
    if (AEntorno.Compania.cambiarEmailStatus)
        return AEntorno.Compania.cambiarEmailStatus(ventana, nombreBase, texto);
    return LlamarBibliotecaCompania<tarvex01::TCambiarEmailStatus>(
        AEntorno, tarvex01::CambiarEmailStatus, ventana, nombreBase, texto);
}

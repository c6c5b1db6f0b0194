// A company database opened as the program opens one by path (the checks, the upgrade script
// "update.sql" of the program folder, the companies and the lookup tables, the background
// reading finished), then every company read field by field. Whatever the bytes, the open ends
// (open, or refused with the program's own error).
#include "ApoyoFuzz.h"
#include "EntornoFuzz.h"
#include "common/uEntorno.h"

#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "data/uCamposEmpresa.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

/// Made once and kept to the end of the process, as the program keeps its own.
TdmMain& Modulo() {
    static TEntorno* entorno = [] {
        auto* e = new TEntorno;
        apoyofuzz::PrepararEntorno(*e);
        return e;
    }();
    static TdmMain* dm = new TdmMain(*entorno);
    return *dm;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    apoyofuzz::IniciarQt(false);
    Modulo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TdmMain& dm = Modulo();
    dm.CerrarBase();
    const QString archivo = apoyofuzz::Carpeta() + QStringLiteral("/Fuzz.sdb");
    for (const char* extra : {"-journal", "-wal", "-shm"})
        QFile::remove(archivo + QLatin1String(extra));
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    try {
        if (dm.AbrirBase(archivo)) {
            dm.AbrirTablas();
            dm.TerminarCargaEmpresas();
            const TTablaEmpresas& empresas = dm.fdqEmpresas();
            size_t bytes = 0;
            for (int fila = 0; fila < empresas.Count(); ++fila)
                for (int campo = 0; campo < int(CamposEmpresa.size()); ++campo)
                    bytes += size_t(empresas.Valor(fila, campo).toString().size());
            dm.Empresas().TotalTexto();
            dm.Empresa();
            if (bytes == size_t(-1))
                std::abort();
        }
    } catch (const ETarvexError&) {
        // refused: the program's own error
    }
    dm.CerrarBase();
    return 0;
}

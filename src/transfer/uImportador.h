#pragma once
// The business object through which the program imports companies: it owns the import and, while
// an import runs, marks every company it writes (all six addresses usable, origin "Importado").
// The session owns one per open database.
#include "transfer/dImportar.h"

#include <functional>
#include <memory>

class TdmBase;

class TImportador {
public:
    explicit TImportador(TdmBase& dm);
    ~TImportador();
    TImportador(const TImportador&) = delete;
    TImportador& operator=(const TImportador&) = delete;

    TdmImportar& dmImportar() { return *FImportar; }

    /// Runs an import: the mapping is prepared anew, the marking is set, `ADialogo` runs (the
    /// import window over dmImportar; it returns whether it ended after a successful run), and
    /// then the marking is removed and the workbook closed, also when `ADialogo` raises.
    bool Importar(const std::function<bool(TdmImportar&)>& ADialogo);

    /// The marking of an imported company.
    static void Marcar(TRegistroImportado& ARegistro);

private:
    std::unique_ptr<TdmImportar> FImportar;
};

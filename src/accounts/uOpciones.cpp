/*
 * Reads the single Opciones row once, when first needed, into a cached TFila and serves every
 * getter from that cache; setters change only the cache and mark it as edited. Columns are found
 * by name, ignoring case, so a column the table lacks reads as zero, empty or false. Cancelar puts
 * back the copy taken at the last read or save. Guardar updates the row by its rowid, or inserts
 * one when the table had none. Built on a data module, the cache is dropped when the database is
 * about to close, so the next access reads the database then open.
 */
#include "accounts/uOpciones.h"

#include "accounts/uCuentas.h"
#include "data/dBase.h"
#include "data/uTablaEmpresas.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

TOpciones::TOpciones(sqlite::Database& ADb) : FDb(&ADb) {}

// The connection's context is the owner, not this object, so the destructor must undo it;
// otherwise a later close would call Cerrar on a destroyed object.
TOpciones::TOpciones(TdmBase& AOwner) : TOpciones(AOwner.fdcMain()) {
    FConexionCierre =
        QObject::connect(&AOwner, &TdmBase::AntesCerrarBase, &AOwner, [this] { Cerrar(); });
}

TOpciones::~TOpciones() {
    QObject::disconnect(FConexionCierre);
}

// Edits not yet stored are dropped too: with FEditando false, a Guardar after Cerrar writes
// nothing.
void TOpciones::Cerrar() {
    FFila.reset();
    FEditando = false;
}

// The open-database and table checks run only on the first read; later calls return the cache
// without touching the database.
TOpciones::TFila& TOpciones::Preparar(bool AEditar) {
    if (!FFila) {
        if (!FDb->isOpen())
            throw ECuentas(QStringLiteral("No hay una base de datos abierta."));
        if (!FDb->tableExists("Opciones"))
            throw ECuentas(QStringLiteral("La base de datos no tiene la tabla \"Opciones\"."));
        sqlite::Statement st = FDb->prepare("select rowid, * from Opciones limit 1");
        TFila f;
        // With no row, f keeps its defaults and an empty rowid, so the getters give zeros and
        // empty text and the next Guardar inserts a row.
        if (st.step()) {
            auto j = [&](const char* n) {
                // Column 0 is the rowid from "select rowid, *", so the search starts at 1. For
                // example, a column named "correos_bloque" is found for "Correos_Bloque", and the
                // first match wins.
                for (int c = 1; c < st.columnCount(); ++c)
                    if (st.columnName(c).compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                        return c;
                return -1;
            };
            auto entero = [&](const char* n) {
                // For example, 3000000000 reads as 2147483647.
                const int c = j(n);
                // A number beyond what the settings hold reads as the nearest one they hold.
                return c < 0 || st.isNull(c)
                           ? 0
                           : int(std::clamp<int64_t>(st.getInt64(c), INT_MIN, INT_MAX));
            };
            auto txt = [&](const char* n) {
                const int c = j(n);
                // A missing or NULL column gives an empty, non-null QString.
                return c < 0 || st.isNull(c) ? QString(QLatin1String("")) : st.getText(c);
            };
            auto bol = [&](const char* n) {
                const int c = j(n);
                // A value that BooleanoAlmacenado cannot read as a boolean counts as false.
                return c >= 0 && TTablaEmpresas::BooleanoAlmacenado(st, c).value_or(false);
            };
            f.rowid = st.getInt64(0);
            f.razonSocial = txt("Razon_Social");
            f.correosBloque = entero("Correos_Bloque");
            f.esperaBloque = entero("Espera_Bloque");
            f.esperaCorreos = entero("Espera_Correos");
            f.minutosPorEnviar = entero("Minutos_PorEnviar");
            f.totalCorreosDia = entero("Total_Correos_Dia");
            f.respuestaLectura = bol("Respuesta_Lectura");
            f.respuestaMail = txt("Respuesta_Otro_Mail");
            f.cambioAutomatico = bol("Cambio_Automatico_Cuentas");
            // Kept as an optional, so a NULL read is written back as NULL by Guardar rather than
            // as 0.
            const int cp = j("Cuenta_Predeterminada");
            if (cp >= 0 && !st.isNull(cp))
                f.cuentaPredeterminada = st.getInt64(cp);
            f.correosCambiar = entero("Correos_Cambiar");
            f.alTerminar = entero("Al_Terminar_Campaign");
        }
        FFila = f;
        // The copy that Cancelar restores.
        FGuardada = f;
    }
    // Reading never clears the flag; only Cancelar, Cerrar and a successful Guardar do.
    if (AEditar)
        FEditando = true;
    return *FFila;
}

QString TOpciones::RazonSocial() {
    return Preparar(false).razonSocial;
}
void TOpciones::SetRazonSocial(const QString& AValor) {
    Preparar(true).razonSocial = AValor;
}
int TOpciones::CorreosBloque() {
    return Preparar(false).correosBloque;
}
void TOpciones::SetCorreosBloque(int AValor) {
    Preparar(true).correosBloque = AValor;
}
int TOpciones::EsperaBloque() {
    return Preparar(false).esperaBloque;
}
void TOpciones::SetEsperaBloque(int AValor) {
    Preparar(true).esperaBloque = AValor;
}
int TOpciones::EsperaCorreos() {
    return Preparar(false).esperaCorreos;
}
void TOpciones::SetEsperaCorreos(int AValor) {
    Preparar(true).esperaCorreos = AValor;
}
int TOpciones::MinutosPorEnviar() {
    return Preparar(false).minutosPorEnviar;
}
void TOpciones::SetMinutosPorEnviar(int AValor) {
    Preparar(true).minutosPorEnviar = AValor;
}
int TOpciones::TotalCorreosDia() {
    return Preparar(false).totalCorreosDia;
}
void TOpciones::SetTotalCorreosDia(int AValor) {
    Preparar(true).totalCorreosDia = AValor;
}
bool TOpciones::RespuestaLectura() {
    return Preparar(false).respuestaLectura;
}
void TOpciones::SetRespuestaLectura(bool AValor) {
    Preparar(true).respuestaLectura = AValor;
}
QString TOpciones::RespuestaMail() {
    return Preparar(false).respuestaMail;
}
void TOpciones::SetRespuestaMail(const QString& AValor) {
    Preparar(true).respuestaMail = AValor;
}
bool TOpciones::CambioAutomatico() {
    return Preparar(false).cambioAutomatico;
}
void TOpciones::SetCambioAutomatico(bool AValor) {
    Preparar(true).cambioAutomatico = AValor;
}
int64_t TOpciones::CuentaPredeterminada() {
    return Preparar(false).cuentaPredeterminada.value_or(0);
}
void TOpciones::SetCuentaPredeterminada(std::optional<int64_t> AValor) {
    Preparar(true).cuentaPredeterminada = AValor;
}
int TOpciones::CorreosCambiar() {
    return Preparar(false).correosCambiar;
}
void TOpciones::SetCorreosCambiar(int AValor) {
    Preparar(true).correosCambiar = AValor;
}
TAlTerminarCampaign TOpciones::AlTerminarCampaign() {
    // The stored number is cast as it is, so a value other than 0 or 1 also comes back unchanged.
    return TAlTerminarCampaign(Preparar(false).alTerminar);
}
void TOpciones::SetAlTerminarCampaign(TAlTerminarCampaign AValor) {
    Preparar(true).alTerminar = int(AValor);
}

void TOpciones::Cancelar() {
    if (FFila && FEditando)
        FFila = FGuardada;
    FEditando = false;
}

void TOpciones::Guardar() {
    // Returns without checking the database when nothing was written since the last save or read.
    if (!FEditando || !FFila)
        return;
    if (!FDb->isOpen())
        throw ECuentas(QStringLiteral("No hay una base de datos abierta."));
    TFila& f = *FFila;
    // The rowid has a value only when a row was read or inserted; without one, the INSERT adds the
    // row.
    const char* sql =
        f.rowid ? "update Opciones set Razon_Social = ?1, Correos_Bloque = ?2, Espera_Bloque = ?3, "
                  "Espera_Correos = ?4, Minutos_PorEnviar = ?5, Total_Correos_Dia = ?6, "
                  "Respuesta_Lectura = ?7, Cambio_Automatico_Cuentas = ?8, "
                  "Cuenta_Predeterminada = ?9, Correos_Cambiar = ?10, Al_Terminar_Campaign = ?11, "
                  "Respuesta_Otro_Mail = ?12 where rowid = ?13"
                : "insert into Opciones (Razon_Social, Correos_Bloque, Espera_Bloque, "
                  "Espera_Correos, Minutos_PorEnviar, Total_Correos_Dia, Respuesta_Lectura, "
                  "Cambio_Automatico_Cuentas, Cuenta_Predeterminada, Correos_Cambiar, "
                  "Al_Terminar_Campaign, Respuesta_Otro_Mail) "
                  "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
    try {
        Escribir(f, sql);
    } catch (const sqlite::ESQLiteError& e) {
        // A database opened read-only, locked or on a full disk: the user is told which file
        // and what to do, not only SQLite's own words.
        throw EBaseDatos(TextoErrorBase(e, FDb->path()));
    }
    // The new rowid is kept so the next Guardar updates this row instead of inserting another.
    if (!f.rowid)
        f.rowid = FDb->lastInsertRowid();
    // The saved copy moves only after a successful write. When the write throws, the edits and
    // FEditando stay as they were, so Guardar can be tried again or Cancelar can restore the old
    // values.
    FGuardada = f;
    FEditando = false;
}

void TOpciones::Escribir(const TFila& f, const char* sql) {
    sqlite::Statement st = FDb->prepare(sql);
    st.bind(1, f.razonSocial);
    st.bind(2, f.correosBloque);
    st.bind(3, f.esperaBloque);
    st.bind(4, f.esperaCorreos);
    st.bind(5, f.minutosPorEnviar);
    st.bind(6, f.totalCorreosDia);
    // The booleans are stored as 1 and 0.
    st.bind(7, f.respuestaLectura ? 1 : 0);
    st.bind(8, f.cambioAutomatico ? 1 : 0);
    st.bind(9, f.cuentaPredeterminada);
    st.bind(10, f.correosCambiar);
    st.bind(11, f.alTerminar);
    st.bind(12, f.respuestaMail);
    // Only the UPDATE has parameter ?13; the INSERT text ends at ?12.
    if (f.rowid)
        st.bind(13, *f.rowid);
    st.execute();
}

/*
 * Loads and stores rows of table Empresas through the sqlite wrapper, keeping a row's values in a
 * TValoresEmpresa indexed by position in CamposEmpresa. LeerEmpresa fills that array from a row by
 * column name. GuardarEmpresa turns the editable positions back into a single insert or update:
 * ValorGuardado decides between NULL and empty text, and Asociar binds each value by its QVariant
 * type. DeshabilitarCorreos reads the address and status pairs of every row, matches them in
 * memory, and then clears the matching statuses, all inside one transaction.
 */
#include "dEmpresa.h"

#include "data/uTablaEmpresas.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <string>
#include <vector>

namespace companion {
namespace {

// Double quotes make the field name a quoted SQL identifier, so it is taken literally even where
// it matches an SQL keyword.
std::string Columna(int campo) {
    return std::string("\"") + CamposEmpresa[campo].nombre + "\"";
}

// Treats every position from the first to the sixth address status, inclusive, as a status field.
bool EsCampoEstado(int campo) {
    return campo >= ce::EjecutivoEmailStatus(1) && campo <= ce::EjecutivoEmailStatus(6);
}

bool TextoVacio(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Date-times arrive as QString and are bound as text; only Bool, Int and LongLong get their own
// binding, and any other type falls back to its string form.
void Asociar(sqlite::Statement& st, int indice, const QVariant& v) {
    if (v.isNull()) {
        st.bind(indice, nullptr);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        st.bind(indice, v.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        st.bind(indice, int64_t(v.toLongLong()));
        break;
    default:
        st.bind(indice, v.toString());
        break;
    }
}

/// The value stored for an edited field: an emptied text stays NULL where it was NULL (or where
/// the company is new), so fields the user did not touch keep their stored value.
QVariant ValorGuardado(int campo, const QVariant& nuevo, const QVariant& anterior, bool nueva) {
    // Non-text fields, such as integers, Booleans and date-times, are passed on unchanged.
    if (CamposEmpresa[campo].tipo != TTipoCampo::Texto)
        return nuevo;
    const QString texto = nuevo.isNull() ? QString() : nuevo.toString();
    // Example: a name stored as "abc" and then emptied is saved as ""; a name that was NULL and is
    // still empty stays NULL, as does every empty text of a new company.
    if (texto.isEmpty())
        return (nueva || anterior.isNull()) ? QVariant() : QVariant(QString(""));
    return texto;
}

} // namespace

sqlite::Database AbrirBaseEmpresas(const QString& ruta) {
    sqlite::OpenOptions opciones;
    opciones.mode = sqlite::OpenMode::ReadWrite;
    // Waits up to 5000 ms for a lock held by another connection before a statement gives up as
    // busy.
    opciones.busyTimeoutMs = 5000;
    opciones.defensive = true;
    try {
        return sqlite::Database(ruta, opciones);
    } catch (const sqlite::ESQLiteError& e) {
        throw ETarvexError(QString::fromUtf8("No se pudo abrir la base de datos %1:\n%2")
                               .arg(ruta, QString::fromUtf8(e.what())));
    }
}

std::optional<TValoresEmpresa> LeerEmpresa(sqlite::Database& db, int64_t rowid) {
    if (rowid <= 0)
        return std::nullopt;
    // select * reads whatever columns the table has, and each one is matched to a field by its
    // name, so column order does not matter.
    sqlite::Statement st = db.prepare("select * from Empresas where rowid = ?");
    st.bind(1, rowid);
    if (!st.step())
        return std::nullopt;
    TValoresEmpresa valores;
    for (int c = 0; c < st.columnCount(); ++c) {
        const int campo = IndiceCampoEmpresa(st.columnName(c));
        // Positions not above ce::Rowid are skipped before CamposEmpresa is indexed, so the rowid
        // column is never put in the array.
        if (campo <= ce::Rowid)
            continue;
        switch (CamposEmpresa[campo].tipo) {
        case TTipoCampo::Rowid:
            break;
        case TTipoCampo::Texto:
        case TTipoCampo::FechaHora:
            // A NULL cell leaves the element null, which is how the array starts.
            if (!st.isNull(c))
                valores[campo] = st.getText(c);
            break;
        case TTipoCampo::Entero:
            if (!st.isNull(c))
                valores[campo] = qlonglong(st.getInt64(c));
            break;
        case TTipoCampo::Booleano:
            // The field is set only when BooleanoAlmacenado yields a value; when it yields none,
            // the field stays null.
            if (const auto b = TTablaEmpresas::BooleanoAlmacenado(st, c))
                valores[campo] = *b;
            break;
        }
    }
    return valores;
}

bool CampoEditable(int campo) {
    return campo != ce::Rowid && campo != ce::Color && campo != ce::Calificacion &&
           campo != ce::FechaActualizacion && !EsCampoEstado(campo);
}

QString TextoFechaHora(const QDateTime& momento) {
    return momento.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

int64_t GuardarEmpresa(sqlite::Database& db, int64_t rowid, const TValoresEmpresa& anteriores,
                       const TValoresEmpresa& nuevos, const QDateTime& ahora) {
    // Any rowid of 0 or below means a new company.
    const bool nueva = rowid <= 0;
    std::vector<int> campos;
    std::vector<QVariant> valores;
    // campos and valores stay parallel, so valores[i] is bound to column campos[i]. Editable
    // fields come first in CamposEmpresa order, then the update date, then any status columns;
    // none of the latter are editable, so no column is named twice.
    for (int campo = 0; campo < int(CamposEmpresa.size()); ++campo) {
        if (!CampoEditable(campo))
            continue;
        campos.push_back(campo);
        valores.push_back(ValorGuardado(campo, nuevos[campo], anteriores[campo], nueva));
    }
    campos.push_back(ce::FechaActualizacion);
    valores.push_back(TextoFechaHora(ahora));
    // An address where there was none is meant to be used; a changed address keeps its status.
    for (int k = 1; k <= 6; ++k) {
        const int correo = ce::EjecutivoEmail(k);
        // Example: slot 2 was empty and now holds an address, so status 2 is bound to true. Slot 3
        // changed from one address to another, and an emptied slot 4, both leave their statuses
        // untouched. For a new company, every typed address gets true.
        if (!TextoVacio(nuevos[correo]) && (nueva || TextoVacio(anteriores[correo]))) {
            campos.push_back(ce::EjecutivoEmailStatus(k));
            valores.push_back(true);
        }
    }

    std::string sql;
    if (nueva) {
        std::string nombres, marcas;
        for (size_t i = 0; i < campos.size(); ++i) {
            nombres += (i ? ", " : "") + Columna(campos[i]);
            marcas += i ? ", ?" : "?";
        }
        // Example: columns A, B and C give insert into Empresas ("A", "B", "C") values (?, ?, ?).
        sql = "insert into Empresas (" + nombres + ") values (" + marcas + ")";
    } else {
        std::string asignaciones;
        for (size_t i = 0; i < campos.size(); ++i)
            asignaciones += (i ? ", " : "") + Columna(campos[i]) + " = ?";
        // The rowid placeholder comes last, after one placeholder per column.
        sql = "update Empresas set " + asignaciones + " where rowid = ?";
    }

    // commit() is reached only after the statement has run and the checks below have passed.
    sqlite::Transaction transaccion(db);
    sqlite::Statement st = db.prepare(sql);
    for (size_t i = 0; i < valores.size(); ++i)
        Asociar(st, int(i + 1), valores[i]);
    if (!nueva)
        st.bind(int(valores.size() + 1), rowid);
    st.execute();
    int64_t resultado = rowid;
    if (nueva) {
        resultado = db.lastInsertRowid();
        // The limit is the largest signed 32-bit value, and the throw comes before commit().
        if (resultado > std::numeric_limits<int32_t>::max())
            throw ETarvexError(QString::fromUtf8(
                "No se pudo agregar la empresa: la base de datos ya no tiene identificadores "
                "disponibles para empresas nuevas."));
    } else if (db.changes() == 0) {
        // No changed row means that no row had this rowid when the update ran.
        throw ETarvexError(QString::fromUtf8(
            "La empresa ya no existe en la base de datos; tal vez otro usuario la eliminó."));
    }
    // Replacing the statement with an empty one releases it before the transaction commits.
    st = sqlite::Statement();
    transaccion.commit();
    return resultado;
}

QStringList CorreosDeTexto(const QString& texto) {
    QStringList correos;
    QSet<QString> vistos;
    // Splitting on runs of CR and LF treats CRLF and LF line ends alike. A leading or trailing
    // break leaves empty parts, which are skipped below.
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString correo = linea.trimmed().toLower();
        if (correo.isEmpty() || vistos.contains(correo))
            continue;
        vistos.insert(correo);
        correos.append(correo);
    }
    return correos;
}

int DeshabilitarCorreos(sqlite::Database& db, const QStringList& correos) {
    QSet<QString> buscados;
    for (const QString& c : correos) {
        // Addresses are trimmed and lowered here just as the stored addresses are below, so both
        // sides are compared in the same form.
        const QString correo = c.trimmed().toLower();
        if (!correo.isEmpty())
            buscados.insert(correo);
    }
    // With nothing to look for, no transaction is opened and no row is read.
    if (buscados.isEmpty())
        return 0;

    // Matching is done here rather than with SQL's lower(), which folds only ASCII letters.
    sqlite::Transaction transaccion(db);
    // Holds one list of rowids per executive slot; the lists are filled while reading and applied
    // only after the select has finished.
    std::array<std::vector<int64_t>, 6> cambios;
    {
        // Column 0 is the rowid, and slot k reads column 2k-1 for the address and column 2k for
        // the status.
        std::string sql = "select rowid";
        for (int k = 1; k <= 6; ++k)
            sql +=
                ", " + Columna(ce::EjecutivoEmail(k)) + ", " + Columna(ce::EjecutivoEmailStatus(k));
        sql += " from Empresas";
        sqlite::Statement st = db.prepare(sql);
        while (st.step()) {
            for (int k = 1; k <= 6; ++k) {
                // Example: k = 1 reads columns 1 and 2, and k = 6 reads columns 11 and 12.
                const int colCorreo = 1 + (k - 1) * 2;
                if (st.isNull(colCorreo))
                    continue;
                // Comparing the optional with false skips only a status stored as false; a status
                // with no stored Boolean is treated as usable and is cleared.
                if (TTablaEmpresas::BooleanoAlmacenado(st, colCorreo + 1) == false)
                    continue;
                if (buscados.contains(st.getText(colCorreo).trimmed().toLower()))
                    cambios[k - 1].push_back(st.getInt64(0));
            }
        }
    }
    int total = 0;
    for (int k = 1; k <= 6; ++k) {
        if (cambios[k - 1].empty())
            continue;
        // One statement is prepared per slot and reused for each rowid, with a reset before each
        // new binding.
        sqlite::Statement st = db.prepare(
            "update Empresas set " + Columna(ce::EjecutivoEmailStatus(k)) + " = 0 where rowid = ?");
        for (int64_t id : cambios[k - 1]) {
            st.reset();
            st.bind(1, id);
            st.execute();
            // Each update names a single rowid, so the total counts executives and not companies:
            // a company matching in two slots adds 2.
            total += db.changes();
        }
    }
    transaccion.commit();
    return total;
}

} // namespace companion

#pragma once
// The sending settings of the open company database: the single row of table Opciones, which the
// outside sender reads (mails per block, pauses, daily limit, account switching, default
// account, reply address, what to do when a campaign ends). The program itself only edits them.
#include "platform/uSQLite.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <optional>

class TdmBase;

/// What the sender does when a campaign has been sent (stored as the ordinal).
enum TAlTerminarCampaign : int { tmDetenerEnvio = 0, tmContinuar = 1 };

class TOpciones {
public:
    /// The settings of the database `ADb` (the connection is not owned).
    explicit TOpciones(sqlite::Database& ADb);
    /// The settings of the data module's database; forgotten whenever the database closes.
    explicit TOpciones(TdmBase& AOwner);
    ~TOpciones();
    TOpciones(const TOpciones&) = delete;
    TOpciones& operator=(const TOpciones&) = delete;

    QString RazonSocial();
    void SetRazonSocial(const QString& AValor);
    int CorreosBloque();
    void SetCorreosBloque(int AValor);
    int EsperaBloque();
    void SetEsperaBloque(int AValor);
    int EsperaCorreos();
    void SetEsperaCorreos(int AValor);
    int MinutosPorEnviar();
    void SetMinutosPorEnviar(int AValor);
    int TotalCorreosDia();
    void SetTotalCorreosDia(int AValor);
    bool RespuestaLectura();
    void SetRespuestaLectura(bool AValor);
    QString RespuestaMail();
    void SetRespuestaMail(const QString& AValor);
    bool CambioAutomatico();
    void SetCambioAutomatico(bool AValor);
    /// The rowid of the default account (0 when none is stored).
    int64_t CuentaPredeterminada();
    /// Empty: no default account (stored as NULL).
    void SetCuentaPredeterminada(std::optional<int64_t> AValor);
    int CorreosCambiar();
    void SetCorreosCambiar(int AValor);
    TAlTerminarCampaign AlTerminarCampaign();
    void SetAlTerminarCampaign(TAlTerminarCampaign AValor);

    /// Stores the values written since the last Guardar in one statement (an UPDATE of the row,
    /// or an INSERT when the table has none); nothing when nothing was written.
    void Guardar();
    /// Drops the values written and not stored.
    void Cancelar();
    /// Forgets the row read (the database closes); the next access reads it again.
    void Cerrar();
    /// A value was written and not stored yet.
    bool Editando() const { return FEditando; }

private:
    struct TFila {
        std::optional<int64_t> rowid;
        QString razonSocial, respuestaMail;
        int correosBloque = 0, esperaBloque = 0, esperaCorreos = 0, minutosPorEnviar = 0,
            totalCorreosDia = 0, correosCambiar = 0, alTerminar = 0;
        bool respuestaLectura = false, cambioAutomatico = false;
        std::optional<int64_t> cuentaPredeterminada;
    };
    /// Reads the row when it has not been read; with `AEditar` the row is being edited.
    TFila& Preparar(bool AEditar);
    /// Runs the UPDATE or INSERT `sql` with the values of `f`.
    void Escribir(const TFila& f, const char* sql);

    sqlite::Database* FDb;
    QMetaObject::Connection FConexionCierre;
    std::optional<TFila> FFila;
    TFila FGuardada;
    bool FEditando = false;
};

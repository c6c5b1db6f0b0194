#pragma once
// A stand-in for the sender program: its own SQLite connection to a campaign file (the C API,
// as another program would use it), which marks recipients sent or failed, records the
// campaign's progress, and can hold a write lock for a while.
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

class TEnviadorDoble {
public:
    explicit TEnviadorDoble(const QString& AArchivo, int ATiempoEspera = 2000) {
        if (sqlite3_open_v2(AArchivo.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("the sender double cannot open " + AArchivo.toStdString());
        sqlite3_busy_timeout(FDb, ATiempoEspera);
    }
    ~TEnviadorDoble() {
        Esperar();
        if (sqlite3_get_autocommit(FDb) == 0)
            sqlite3_exec(FDb, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close_v2(FDb);
    }
    TEnviadorDoble(const TEnviadorDoble&) = delete;
    TEnviadorDoble& operator=(const TEnviadorDoble&) = delete;

    /// Records a sent mail to that address of that kind; the number of rows changed.
    int MarcarEnviado(const QString& ACorreo, int ATipo, const QString& AFecha,
                      const QString& ADesde = "cuenta@envios.mx",
                      const QString& AMensaje = "Entregado") {
        return Ejecutar("update Correos set Status = 1, FechaEnvio = ?1, Enviado_Desde = ?2, "
                        "Mensaje = ?3 where Correo = ?4 and Tipo_Mail = ?5",
                        {AFecha, ADesde, AMensaje, ACorreo, ATipo});
    }
    /// Records a failed mail.
    int MarcarError(const QString& ACorreo, int ATipo, const QString& AFecha, const QString& AError,
                    int ATipoError, const QString& AMensaje) {
        return Ejecutar("update Correos set Status = 2, FechaEnvio = ?1, Error = ?2, "
                        "TipoError = ?3, Mensaje = ?4 where Correo = ?5 and Tipo_Mail = ?6",
                        {AFecha, AError, ATipoError, AMensaje, ACorreo, ATipo});
    }
    /// Records the campaign's progress.
    int StatusCampaign(int AStatus, const QString& AFechaEnviado) {
        return Ejecutar("update Campaigns set Status = ?1, Fecha_Enviado = ?2",
                        {AStatus, AFechaEnviado});
    }
    /// Any statement with bound values (texts, integers or nulls).
    int Ejecutar(const char* ASql, std::initializer_list<QVariant> AValores = {}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(FDb, ASql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        int i = 1;
        for (const QVariant& v : AValores) {
            if (v.isNull())
                sqlite3_bind_null(st, i);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i, v.toLongLong());
            else
                sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            ++i;
        }
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        return sqlite3_changes(FDb);
    }

    /// Takes the write lock (BEGIN IMMEDIATE) and keeps it until Liberar.
    void Bloquear() {
        if (sqlite3_exec(FDb, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }
    void Liberar() { sqlite3_exec(FDb, "commit", nullptr, nullptr, nullptr); }

    /// Takes the write lock on a thread of its own and gives it back after AMilisegundos;
    /// returns once the lock is held.
    void BloquearDurante(int AMilisegundos) {
        std::atomic<bool> tomado{false};
        FHilo = std::thread([this, AMilisegundos, &tomado] {
            Bloquear();
            tomado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(AMilisegundos));
            Liberar();
        });
        while (!tomado)
            std::this_thread::yield();
    }
    void Esperar() {
        if (FHilo.joinable())
            FHilo.join();
    }

private:
    sqlite3* FDb = nullptr;
    std::thread FHilo;
};

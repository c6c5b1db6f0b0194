#pragma once
// A small in-memory grid source for the tests: rows of QVariant cells (an invalid QVariant is
// Null); texts are QString, numbers qint64, booleans bool, dates QDateTime.
#include "grid/uGridFuente.h"

#include <QDateTime>
#include <QVariant>
#include <QVector>

class TFuenteMemoria : public TGridFuente {
public:
    QVector<QVector<QVariant>> filas;
    QVector<int64_t> rowids;
    int campos = 0;

    void Agregar(int64_t rowid, QVector<QVariant> celdas) {
        campos = std::max(campos, int(celdas.size()));
        rowids.append(rowid);
        filas.append(std::move(celdas));
    }

    int Filas() const override { return int(filas.size()); }
    int Campos() const override { return campos; }
    int64_t Rowid(int fila) const override { return rowids[fila]; }
    bool EsNulo(int fila, int campo) const override {
        return campo >= filas[fila].size() || !filas[fila][campo].isValid();
    }
    QString Texto(int fila, int campo) const override {
        return EsNulo(fila, campo) ? QString() : filas[fila][campo].toString();
    }
    int64_t Numero(int fila, int campo) const override {
        const QVariant& v = filas[fila][campo];
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toMSecsSinceEpoch();
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        return v.toLongLong();
    }
};

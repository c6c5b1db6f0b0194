#pragma once
// An in-memory grid source that lends its texts as UTF-8, says which fields changed (when asked
// to) and counts the cells read per field, to see which columns the grid reads.
#include "FuenteMemoria.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TFuenteContada : public TFuenteMemoria {
public:
    bool conVersiones = true; // false: the source does not say which fields changed
    std::vector<uint64_t> versiones;

    // To be called after filling or changing the rows (outside of `Cambiar`).
    void Preparar() {
        utf8.assign(size_t(filas.size()), {});
        for (int r = 0; r < filas.size(); ++r)
            for (int c = 0; c < campos; ++c)
                utf8[size_t(r)].push_back(Texto(r, c).toUtf8().toStdString());
        if (versiones.size() != size_t(campos))
            versiones.assign(size_t(campos), 1);
        if (!lecturas) {
            lecturas = std::make_unique<std::atomic<long>[]>(size_t(campos));
            Reiniciar();
        }
    }
    // Changes one cell: its field's version moves on.
    void Cambiar(int fila, int campo, const QVariant& v) {
        filas[fila][campo] = v;
        ++versiones[size_t(campo)];
        Preparar();
    }
    void Reiniciar() {
        for (int c = 0; c < campos; ++c)
            lecturas[size_t(c)] = 0;
    }
    long Lecturas(int campo) const { return lecturas[size_t(campo)].load(); }

    QString Texto(int fila, int campo) const override {
        Contar(campo, 1);
        return TFuenteMemoria::Texto(fila, campo);
    }
    bool TextoUtf8(int fila, int campo, std::string_view& texto) const override {
        if (!EsTexto(fila, campo))
            return false;
        Contar(campo, 1);
        texto = utf8[size_t(fila)][size_t(campo)];
        return true;
    }
    bool TextosUtf8(int campo, int desde, int cuenta, std::string_view* textos) const override {
        for (int i = 0; i < cuenta; ++i) {
            if (!EsTexto(desde + i, campo))
                return false;
            textos[i] = utf8[size_t(desde + i)][size_t(campo)];
        }
        Contar(campo, cuenta);
        return true;
    }
    uint64_t VersionCampo(int campo) const override {
        return conVersiones ? versiones[size_t(campo)] : 0;
    }
    int64_t Numero(int fila, int campo) const override {
        Contar(campo, 1);
        return TFuenteMemoria::Numero(fila, campo);
    }

private:
    std::vector<std::vector<std::string>> utf8;
    std::unique_ptr<std::atomic<long>[]> lecturas;

    // Null and text cells are lent as UTF-8 (Null as empty), other cells are not.
    bool EsTexto(int fila, int campo) const {
        return EsNulo(fila, campo) || filas[fila][campo].metaType().id() == QMetaType::QString;
    }
    void Contar(int campo, long n) const {
        if (lecturas)
            lecturas[size_t(campo)].fetch_add(n);
    }
};

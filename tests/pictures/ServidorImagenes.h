#pragma once
// The local http server of the picture tests (servidor_imagenes.py), started once per test
// program on first use and stopped when the program's tests end. It serves the pictures that
// the tests put into its folder.
#include "ServidorPython.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TServidorImagenes {
public:
    /// The running server; fails the current test when it cannot start.
    static TServidorImagenes& Instancia() {
        auto& s = Unico();
        if (!s)
            s.reset(new TServidorImagenes);
        EXPECT_GT(s->FPuerto, 0) << "the local http server did not start";
        return *s;
    }

    /// http://127.0.0.1:<port>/<ruta>
    QString Url(const QString& ruta) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(FPuerto).arg(ruta);
    }
    /// Puts a file into the served folder.
    void Servir(const QString& nombre, const QByteArray& bytes) const {
        QFile f(FCarpeta.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private:
    TServidorImagenes() {
        FPuerto =
            testsupport::IniciarServidorPython(
                FProceso, {QStringLiteral(TARVEX_SERVIDOR_IMAGENES), "--carpeta", FCarpeta.path()},
                20000)
                .toInt();
    }

    static std::unique_ptr<TServidorImagenes>& Unico() {
        static std::unique_ptr<TServidorImagenes> s;
        return s;
    }

    class TFin : public ::testing::Environment {
    public:
        void TearDown() override {
            auto& s = Unico();
            if (!s)
                return;
            testsupport::DetenerServidorPython(s->FProceso);
            s.reset();
        }
    };
    static inline ::testing::Environment* const FFin =
        ::testing::AddGlobalTestEnvironment(new TFin);

    QTemporaryDir FCarpeta;
    QProcess FProceso;
    int FPuerto = 0;
};

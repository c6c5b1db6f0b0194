#pragma once
// The transfer tests: workbooks made at test time by other programs (openpyxl, xlwt, a zip by
// hand) through libros.py, and a data module over temporary folders with an open company
// database.
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"

#include "CarpetasPrueba.h"
#include "FixtureDatos.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join("\", \"").toStdString() << '}';
}

namespace transfertest {

/// Runs libros.py with /usr/bin/python3; the standard output, or a failed test.
inline QByteArray Libros(const QStringList& argumentos) {
    QProcess p;
    p.setProgram(QStringLiteral("/usr/bin/python3"));
    p.setArguments(QStringList{testsupport::SourceDir() + "/tests/transfer/libros.py"} +
                   argumentos);
    p.start();
    const bool fin = p.waitForFinished(120000);
    EXPECT_TRUE(fin) << "libros.py did not end";
    if (!fin)
        p.kill();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

/// The sheet of a workbook as openpyxl reads it.
inline QJsonObject LeerConOpenpyxl(const QString& archivo) {
    return QJsonDocument::fromJson(Libros({"leer", archivo})).object();
}

class TransferTest : public datostest::DatosTest {
protected:
    void SetUp() override {
        DatosTest::SetUp();
        const QString ruta = NuevaBase(QStringLiteral("Clientes"));
        ASSERT_TRUE(dm->AbrirBase(ruta));
        dm->AbrirEmpresas(false);
    }

    /// A workbook made by libros.py in the test's folder.
    QString Libro(const QString& orden, const QString& nombre) {
        const QString ruta = dir.filePath(nombre);
        Libros({orden, ruta});
        return ruta;
    }

    /// A workbook of the given sheets (name and worksheet XML), shared strings part and styles
    /// part (none when empty), zipped by libros.py.
    QString Paquete(const QString& nombre, const std::vector<std::pair<QString, QString>>& hojas,
                    const QString& textos = QString(), const QString& estilos = QString()) {
        QJsonArray lista;
        for (const auto& [hoja, xml] : hojas)
            lista.append(QJsonArray{hoja, xml});
        QJsonObject spec{{"hojas", lista}};
        if (!textos.isEmpty())
            spec.insert("textos", textos);
        if (!estilos.isEmpty())
            spec.insert("estilos", estilos);
        const QString archivoSpec = dir.filePath(nombre + ".json");
        EXPECT_TRUE(testsupport::WriteFile(archivoSpec,
                                           QJsonDocument(spec).toJson(QJsonDocument::Compact)));
        const QString ruta = dir.filePath(nombre);
        Libros({"paquete", ruta, archivoSpec});
        return ruta;
    }

    int Cuenta() {
        sqlite::Statement st = dm->fdcMain().prepare("select count(*) from Empresas");
        st.step();
        return int(st.getInt64(0));
    }
};

} // namespace transfertest

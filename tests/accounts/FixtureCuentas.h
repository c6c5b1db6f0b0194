#pragma once
// A company database made with the shipped creation script, open, with its accounts and sending
// settings; and the account the tests add to it.
#include "accounts/uCuentas.h"
#include "accounts/uOpciones.h"

#include "FixtureDatos.h"

#include <memory>

namespace cuentastest {

/// An account with a login over STARTTLS on port 587 of smtp.example.test; the address and the
/// user are the lower-cased name at example.test.
inline TCuenta CuentaDePrueba(const QString& nombre, bool activa = true, int orden = 99) {
    TCuenta c;
    c.Activa = activa;
    c.Nombre = nombre;
    c.CorreoElectronico = nombre.toLower() + "@example.test";
    c.Servidor = QStringLiteral("smtp.example.test");
    c.Puerto = 587;
    c.Usuario = c.CorreoElectronico;
    c.Clave = QStringLiteral("clave-") + nombre;
    c.Autenticacion = true;
    c.UseTLS = utUseRequireTLS;
    c.Encriptacion = sslvTLSv1_2;
    c.Orden = orden; // Agregar numbers new accounts itself
    return c;
}

class CuentasTest : public datostest::DatosTest {
protected:
    void SetUp() override {
        DatosTest::SetUp();
        ruta = NuevaBase("Clientes");
        ASSERT_TRUE(dm->AbrirBase(ruta));
        cuentas = std::make_unique<TCuentas>(*dm);
        opciones = std::make_unique<TOpciones>(*dm);
        cuentas->Abrir();
    }
    void TearDown() override {
        cuentas.reset();
        opciones.reset();
        DatosTest::TearDown();
    }

    QString ruta;
    std::unique_ptr<TCuentas> cuentas;
    std::unique_ptr<TOpciones> opciones;
};

} // namespace cuentastest

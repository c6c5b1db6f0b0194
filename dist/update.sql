-- Tarvex Mailing: brings a company database up to date. Runs at every open, so every
-- statement must succeed on a database that already has its changes.
CREATE TABLE IF NOT EXISTS Ramos (
    RAMO VARCHAR(255)
);
CREATE TABLE IF NOT EXISTS GIROS (
    GIRO VARCHAR(255)
);
CREATE TABLE IF NOT EXISTS TIPOS_EMPRESA (
    TIPO_EMPRESA VARCHAR(50)
);
CREATE TABLE IF NOT EXISTS Opciones (
    Razon_Social VARCHAR(255),
    Correos_Bloque INTEGER,
    Espera_Bloque INTEGER,
    Espera_Correos INTEGER,
    Minutos_PorEnviar INTEGER,
    Total_Correos_Dia INTEGER,
    Respuesta_Lectura BOOLEAN,
    Respuesta_Otro_Mail VARCHAR(255),
    Cambio_Automatico_Cuentas BOOLEAN,
    Cuenta_Predeterminada INTEGER,
    Correos_Cambiar INTEGER,
    Al_Terminar_Campaign INTEGER
);
CREATE TABLE IF NOT EXISTS Cuentas (
    Activa BOOLEAN,
    Orden INTEGER,
    Nombre VARCHAR(100),
    Correo_Electronico VARCHAR(255),
    Servidor VARCHAR(255),
    Puerto INTEGER,
    Usuario VARCHAR(255),
    Clave VARCHAR(255),
    Autenticacion BOOLEAN,
    UseTLS INTEGER,
    Encriptacion INTEGER
);

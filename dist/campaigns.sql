-- Creates the two tables of a new campaign file.
--
-- Rows are identified by SQLite's implicit rowid (no INTEGER PRIMARY KEY, no WITHOUT ROWID).
-- Date-times are local text "YYYY-MM-DD HH:MM:SS.mmm"; "1899-12-30 00:00:00.000" means no date.

-- The campaign itself: exactly one row.
create table Campaigns (
    UID             text,
    Status          integer,
    Fecha           text,
    Fecha_Enviado   text,
    Nombre_Campaign text,
    Asunto          text,
    Cuerpo          text,
    ReplyTo         text,
    Ejecutivos      integer,
    Base            text,
    Adjuntos        text
);

-- One row per recipient. The last five columns belong to the sender program; the declared
-- types of Error, TipoError and Enviado_Desde are left open so that what it writes reads back
-- unchanged.
create table Correos (
    Tipo_Mail       integer,
    Razon_Social    text,
    Razon_Comercial text,
    Nombre          text,
    Apellido        text,
    Correo          text,
    Titulo          text,
    Puesto          text,
    Status          integer,
    Giro            text,
    FechaEnvio      text,
    Error,
    TipoError,
    Enviado_Desde,
    Mensaje         text
);

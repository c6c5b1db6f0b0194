#!/usr/bin/python3
"""Writes the seed inputs of the campaign-file and company-database harnesses.

    fuzz/support/semillas_sqlite.py [SOURCE_DIR]

Good files are made by the program's own scripts (dist/campaigns.sql, dist/tarvex.sql and
dist/update.sql) with a few rows; the others are the forms a file made elsewhere may take: views
without end, virtual tables, computed columns, triggers, huge defaults, damaged pages. Most use
512-byte pages so that the fuzzer's inputs stay small; one of each kind keeps the program's
4096. Seeds are written only when missing: inputs already in the corpus are never changed.
"""
import os
import sqlite3
import sys

RAIZ = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
DIST = os.path.join(RAIZ, "dist")
CORPUS = os.path.join(RAIZ, "fuzz", "corpus")

SIN_FIN = "with recursive n(i) as (select 1 union all select i + 1 from n) "
GUID = "{8F1C6D2A-3B4E-4C5D-9E6F-7A8B9C0D1E2F}"


def script(nombre):
    with open(os.path.join(DIST, nombre), encoding="utf-8") as f:
        return f.read()


def escribir(carpeta, nombre, pagina, sentencias):
    ruta = os.path.join(CORPUS, carpeta, nombre)
    if os.path.exists(ruta):
        return
    os.makedirs(os.path.dirname(ruta), exist_ok=True)
    temporal = ruta + ".tmp"
    if os.path.exists(temporal):
        os.remove(temporal)
    con = sqlite3.connect(temporal)
    con.execute("pragma page_size = %d" % pagina)
    for s in sentencias:
        con.executescript(s)
    con.commit()
    con.execute("vacuum")
    con.close()
    os.replace(temporal, ruta)


def danar(carpeta, origen, nombre, desplazamiento, bytes_):
    ruta = os.path.join(CORPUS, carpeta, nombre)
    if os.path.exists(ruta):
        return
    with open(os.path.join(CORPUS, carpeta, origen), "rb") as f:
        datos = bytearray(f.read())
    datos[desplazamiento:desplazamiento + len(bytes_)] = bytes_
    with open(ruta, "wb") as f:
        f.write(datos)


# ---- campaign files

FILA_CAMPAIGN = (
    "insert into Campaigns (UID, Status, Fecha, Fecha_Enviado, Nombre_Campaign, Asunto, Cuerpo, "
    "ReplyTo, Ejecutivos, Base, Adjuntos) values ('%s', 0, '2024-03-05 14:30:07.250', "
    "'1899-12-30 00:00:00.000', 'Oferta', 'Oferta de marzo', "
    "'<html><body><p>Hola [NOMBRE]</p></body></html>' || char(13, 10), '', 37, 'Clientes.sdb', "
    "'/home/ana/precios.pdf,\"/home/ana/mis documentos/lista.xlsx\"');" % GUID)
CORREOS = (
    "insert into Correos (Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, Correo, "
    "Titulo, Puesto, Status, Giro) values "
    "(0, 'Aceros del Norte', 'Aceros', 'Ana', 'Pérez', 'ana@aceros.mx', 'Lic.', 'Compras', 0, "
    "'Metalurgia'), "
    "(0, 'Aceros del Norte', 'Aceros', 'Beto', 'Ruiz', 'beto@aceros.mx', 'Ing.', 'Planta', 0, "
    "'Metalurgia'), "
    "(1, 'Vidrios SA', 'Vidrios', 'Carla', 'Díaz', 'carla@vidrios.mx', '', '', 0, 'Vidrio'), "
    "(2, 'Papelera', '', 'Dora', '', 'dora@papel.mx', '', '', 0, '');")
ENVIADOS = (
    "update Correos set Status = 1, FechaEnvio = '2024-03-05 15:00:00.000', "
    "Enviado_Desde = 'envios@tarvex.mx', Mensaje = 'Entregado' where Correo = 'ana@aceros.mx';"
    "update Correos set Status = 2, FechaEnvio = '2024-03-05 15:00:01.000', Error = 550, "
    "TipoError = 'buzon', Mensaje = 'Sin buzón' where Correo = 'beto@aceros.mx';"
    "update Correos set Error = x'00ff', TipoError = 4.5 where Correo = 'carla@vidrios.mx';"
    "update Campaigns set Status = 3, Fecha_Enviado = '2024-03-05 15:10:00.000';")
CAMPAIGNS = ("create table Campaigns (UID text, Status integer, Fecha text, Fecha_Enviado text, "
             "Nombre_Campaign text, Asunto text, Cuerpo text, ReplyTo text, Ejecutivos integer, "
             "Base text, Adjuntos text);")
CORREOS_TABLA = ("create table Correos (Tipo_Mail integer, Razon_Social text, "
                 "Razon_Comercial text, Nombre text, Apellido text, Correo text, Titulo text, "
                 "Puesto text, Status integer, Giro text, FechaEnvio text, Error, TipoError, "
                 "Enviado_Desde, Mensaje text);")


def campaigns(carpeta):
    cam = script("campaigns.sql")
    escribir(carpeta, "buena.cam", 512, [cam, FILA_CAMPAIGN, CORREOS])
    escribir(carpeta, "buena-pagina-4096.cam", 4096, [cam, FILA_CAMPAIGN, CORREOS])
    escribir(carpeta, "enviada-con-errores.cam", 512, [cam, FILA_CAMPAIGN, CORREOS, ENVIADOS])
    escribir(carpeta, "sin-destinatarios.cam", 512, [cam, FILA_CAMPAIGN])
    escribir(carpeta, "sin-fila-de-campaña.cam", 512, [cam, CORREOS])
    escribir(carpeta, "sin-tablas.cam", 512, ["create table Otra (a);"])
    escribir(carpeta, "direccion-repetida.cam", 512,
             [cam, FILA_CAMPAIGN, CORREOS, CORREOS])
    escribir(carpeta, "uid-malo.cam", 512,
             [cam, FILA_CAMPAIGN.replace(GUID, "../../x"), CORREOS])
    escribir(carpeta, "vista-sin-fin-campaigns.cam", 512, [
        "create view Campaigns (rowid, UID, Status, Fecha, Fecha_Enviado, Nombre_Campaign, "
        "Asunto, Cuerpo, ReplyTo, Ejecutivos, Base, Adjuntos) as " + SIN_FIN +
        "select i, '%s', 0, '2024-03-05 14:30:07.250', '1899-12-30 00:00:00.000', 'x', 'x', "
        "'<p>x</p>', '', 1, 'Clientes.sdb', '' from n;" % GUID, CORREOS_TABLA])
    escribir(carpeta, "vista-sin-fin-correos.cam", 512, [
        CAMPAIGNS, FILA_CAMPAIGN,
        "create view Correos (rowid, Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, "
        "Correo, Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, Enviado_Desde, "
        "Mensaje) as " + SIN_FIN + "select i, 0, 'A', '', 'Ana', '', 'ana' || i || '@a.mx', '', "
        "'', 0, '', null, null, null, null, null from n;"])
    escribir(carpeta, "correos-virtual.cam", 512, [
        CAMPAIGNS, FILA_CAMPAIGN,
        "create virtual table Correos using fts4(Tipo_Mail, Razon_Social, Razon_Comercial, "
        "Nombre, Apellido, Correo, Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, "
        "Enviado_Desde, Mensaje);"])
    escribir(carpeta, "cuerpo-calculado-900mb.cam", 512, [
        CAMPAIGNS.replace("Cuerpo text", "Cuerpo text generated always as "
                                         "(zeroblob(900000000)) virtual"), CORREOS_TABLA])
    escribir(carpeta, "mensaje-calculado-900mb.cam", 512, [
        CAMPAIGNS, FILA_CAMPAIGN,
        CORREOS_TABLA.replace("Mensaje text", "Mensaje text generated always as "
                                              "(printf('%.*c', 900000000, 'x')) virtual")])
    escribir(carpeta, "disparador-sin-fin.cam", 512, [
        cam, FILA_CAMPAIGN, CORREOS,
        "create trigger Reenvio after update on Correos begin select count(*) from (" + SIN_FIN +
        "select i from n); end;"])
    escribir(carpeta, "error-por-omision-900mb.cam", 512, [
        CAMPAIGNS, FILA_CAMPAIGN,
        CORREOS_TABLA.replace("Error,", "Error default (zeroblob(900000000)),")])
    danar(carpeta, "buena.cam", "pagina-dañada.cam", 512 * 2, b"\x7f" * 8)
    danar(carpeta, "buena.cam", "cabecera-dañada.cam", 16, b"\xff\xff\xff\xff")


# ---- company databases

EMPRESAS = (
    "insert into Empresas (RAZON_SOCIAL, RAZON_COMERCIAL, GIRO, RAMO, NUMERO_TRABAJADORES, "
    "EXPORTADOR, EJECUTIVO_NOMBRE_1, EJECUTIVO_EMAIL_1, EJECUTIVO_EMAIL_STATUS_1, "
    "FECHA_ACTUALIZACION, Calificacion, Color) values "
    "('Aceros del Norte', 'Aceros', 'Metalurgia', 'Industria', 120, 1, 'Ana', 'ana@aceros.mx', "
    "1, '2024-03-05 14:30:07.250', 3, '255'), "
    "('Vidrios SA', 'Vidrios', 'Vidrio', 'Industria', '45', 'true', 'Carla', "
    "'carla@vidrios.mx', null, '2023-11-01 09:00:00.000', null, ''), "
    "('Papelera', null, null, null, null, 0, null, null, 0, null, 0, null);"
    "insert into Ramos values ('Industria'), ('Comercio');"
    "insert into GIROS values ('Metalurgia'), ('Vidrio');"
    "insert into TIPOS_EMPRESA values ('Fabricante');"
    "insert into Opciones (Razon_Social, Correos_Bloque) values ('Mi empresa', 50);"
    "insert into Cuentas (Activa, Orden, Nombre, Correo_Electronico, Servidor, Puerto) values "
    "(1, 1, 'Ventas', 'ventas@tarvex.mx', 'smtp.tarvex.mx', 587);")


def empresas(carpeta):
    sdb = script("tarvex.sql")
    escribir(carpeta, "buena.sdb", 512, [sdb, EMPRESAS])
    escribir(carpeta, "buena-pagina-4096.sdb", 4096, [sdb, EMPRESAS])
    escribir(carpeta, "vacia.sdb", 512, [sdb])
    escribir(carpeta, "solo-empresas.sdb", 512,
             [sdb.split("-- Lookup lists.")[0], EMPRESAS.split(";")[0] + ";"])
    escribir(carpeta, "actualizada.sdb", 512, [sdb, script("update.sql"), EMPRESAS])
    escribir(carpeta, "sin-empresas.sdb", 512, ["create table Otra (a);"])
    escribir(carpeta, "rowids-lejanos.sdb", 512, [
        sdb, "insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'A'), "
             "(9000000000000000000, 'B'), (-9000000000000000000, 'C');"])
    escribir(carpeta, "empresas-vista-sin-fin.sdb", 512, [
        sdb.replace("CREATE TABLE Empresas (", "CREATE TABLE Vieja ("),
        "create view Empresas as " + SIN_FIN + "select 'Empresa ' || i as RAZON_SOCIAL from n;"])
    escribir(carpeta, "empresas-virtual.sdb", 512, [
        sdb.replace("CREATE TABLE Empresas (", "CREATE TABLE Vieja ("),
        "create virtual table Empresas using fts4(RAZON_SOCIAL, GIRO);"
        "insert into Empresas values ('Aceros', 'Metalurgia');"])
    escribir(carpeta, "razon-social-calculada-900mb.sdb", 512, [
        sdb.replace("RAZON_SOCIAL VARCHAR(255),", "RAZON_SOCIAL VARCHAR(255) generated always "
                                                  "as (zeroblob(900000000)) virtual,")])
    escribir(carpeta, "cuentas-vista-sin-fin.sdb", 512, [
        sdb.replace("CREATE TABLE Cuentas (", "CREATE TABLE Vieja ("),
        "create view Cuentas as " + SIN_FIN + "select 1 as Activa, i as Orden from n;"])
    escribir(carpeta, "disparador-sin-fin.sdb", 512, [
        sdb, EMPRESAS,
        "create trigger Calificar after update on Empresas begin select count(*) from (" +
        SIN_FIN + "select i from n); end;"])
    danar(carpeta, "buena.sdb", "pagina-dañada.sdb", 512 * 2, b"\x7f" * 8)


campaigns("campaign")
campaigns("campaigns")
empresas("empresas")

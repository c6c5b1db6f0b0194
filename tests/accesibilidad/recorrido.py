#!/usr/bin/python3
"""Walks the main road of the real program the way a screen reader user does: only through
the accessibility bus, finding every control by its accessible role and name.

Started by CTest inside `dbus-run-session`; it starts its own X server (Xvfb), the
accessibility bus and the program, with a temporary HOME holding a small company database."""
import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

# A call that does not answer within this time is a control that blocks its caller.
Atspi.set_timeout(8000, 90000)
TOLERANTE = False

PASO_LIMITE = 30.0  # seconds any single step may wait


class Fallo(Exception):
    pass


def esperar(condicion, que, limite=PASO_LIMITE):
    fin = time.monotonic() + limite
    while time.monotonic() < fin:
        try:
            r = condicion()
        except Exception:  # the tree changes while we read it
            r = None
        if r:
            return r
        time.sleep(0.1)
    raise Fallo("no llegó a tiempo: " + que)


def hijos(acc):
    try:
        n = acc.childCount
    except Exception:
        return []
    out = []
    for i in range(n):
        try:
            c = acc.getChildAtIndex(i)
        except Exception:
            c = None
        if c is not None:
            out.append(c)
    return out


def mostrando(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def buscar(raiz, rol, nombre=None, visible=True, profundidad=40):
    """The first descendant (breadth first) with that role name and accessible name."""
    cola = [(raiz, 0)]
    while cola:
        acc, d = cola.pop(0)
        try:
            r = acc.getRoleName()
            n = acc.name
        except Exception:
            continue
        if r == rol and (nombre is None or n == nombre) and (not visible or mostrando(acc)):
            return acc
        if d < profundidad:
            cola.extend((c, d + 1) for c in hijos(acc))
    return None


def todos(raiz, rol, profundidad=40):
    res, cola = [], [(raiz, 0)]
    while cola:
        acc, d = cola.pop(0)
        try:
            if acc.getRoleName() == rol:
                res.append(acc)
        except Exception:
            continue
        if d < profundidad:
            cola.extend((c, d + 1) for c in hijos(acc))
    return res


def accion(acc, nombres=("Press", "press", "Toggle", "toggle", "SetFocus", "click")):
    ai = acc.queryAction()
    disponibles = [ai.getName(i) for i in range(ai.nActions)]
    for quiero in nombres:
        if quiero in disponibles:
            t0 = time.monotonic()
            try:
                ai.doAction(disponibles.index(quiero))
            except Exception as e:
                if not TOLERANTE:
                    raise Fallo(f"la acción '{quiero}' de '{acc.name}' no respondió: {e}")
            return time.monotonic() - t0
    raise Fallo(f"'{acc.name}' no tiene acción de pulsar: {disponibles}")


def escribir(acc, texto):
    et = acc.queryEditableText()
    et.setTextContents(texto)


def dump(acc, d=0, maxd=14):
    try:
        print("  " * d + f"[{acc.getRoleName()}] {acc.name!r}", file=sys.stderr)
    except Exception:
        return
    if d < maxd:
        for c in hijos(acc):
            dump(c, d + 1, maxd)


def crear_base(bin_dir, ruta):
    con = sqlite3.connect(ruta)
    with open(os.path.join(bin_dir, "tarvex.sql"), encoding="utf-8-sig") as f:
        con.executescript(f.read())
    filas = [
        ("Aceros del Norte", "Juan", "Pérez", "juan@aceros.example"),
        ("Bebidas Lupita", "Ana", "López", "ana@lupita.example"),
        ("Cementos Sol", "Luis", "Díaz", "luis@sol.example"),
    ]
    for razon, nombre, apellido, correo in filas:
        con.execute(
            "insert into Empresas (RAZON_SOCIAL, EJECUTIVO_NOMBRE_1, EJECUTIVO_APELLIDO_1,"
            " EJECUTIVO_EMAIL_1, EJECUTIVO_EMAIL_STATUS_1) values (?, ?, ?, ?, 1)",
            (razon, nombre, apellido, correo))
    con.commit()
    con.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--tolerante", action="store_true")
    args = p.parse_args()
    global TOLERANTE
    TOLERANTE = args.tolerante

    casa = tempfile.mkdtemp(prefix="tarvex-a11y-")
    procesos = []
    try:
        os.makedirs(os.path.join(casa, "Documents"))
        runtime = os.path.join(casa, "run")
        os.makedirs(runtime, mode=0o700)
        base = os.path.join(casa, "directorio.sdb")
        crear_base(args.bin, base)

        # X server on a free display number
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        procesos.append(xvfb)
        os.close(w)
        numero = b""
        while not numero.endswith(b"\n"):
            trozo = os.read(r, 16)
            if not trozo:
                raise Fallo("Xvfb no arrancó")
            numero += trozo
        os.close(r)
        env = dict(os.environ)
        env.update({
            "DISPLAY": ":" + numero.decode().strip(),
            "HOME": casa,
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "ASAN_OPTIONS": "detect_leaks=0",
        })
        for v in ("XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
            env.pop(v, None)
        os.environ.update({k: env[k] for k in ("DISPLAY",)})

        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                               env=env, stderr=subprocess.DEVNULL)
        procesos.append(bus)
        time.sleep(0.5)
        programa = subprocess.Popen([os.path.join(args.bin, "tarvex")], env=env)
        procesos.append(programa)

        escritorio = pyatspi.Registry.getDesktop(0)

        def app():
            for a in hijos(escritorio):
                if a.name == "Tarvex Mailing":
                    return a
            return None

        aplicacion = esperar(app, "el programa en el bus de accesibilidad", 90)
        ventana = esperar(lambda: buscar(aplicacion, "frame"), "la ventana principal", 60)

        # 1. Open the database from the backstage page.
        abrir = esperar(lambda: buscar(ventana, "push button", "Abrr Base"), "Abrr Base")
        tiempo = accion(abrir)
        if tiempo > 5 and not TOLERANTE:
            raise Fallo(f"la acción de 'Abrr Base' bloqueó {tiempo:.1f} s (hasta cerrar el diálogo)")
        dialogo = esperar(lambda: buscar(aplicacion, "dialog"), "el diálogo de abrir")
        nombre = esperar(lambda: next((t for t in todos(dialogo, "text") if mostrando(t)), None),
                         "el nombre de archivo")
        escribir(nombre, base)
        boton = esperar(lambda: buscar(dialogo, "push button", "Abrir"), "Abrir")
        accion(boton)

        # 2. The grid shows the companies as an accessible table.
        def tabla_con(filas):
            t = buscar(ventana, "table")
            return t if t is not None and t.queryTable().nRows == filas else None

        esperar(lambda: tabla_con(3), "la cuadrícula con las 3 empresas")

        # 3. Find one company through the find panel ("Búsqueda rápida").
        buscar_casilla = esperar(
            lambda: next((b for rol in ("toggle button", "check box", "push button")
                          if (b := buscar(ventana, rol, "Búsqueda rápida")) is not None), None),
            "Búsqueda rápida")
        accion(buscar_casilla)
        texto = esperar(lambda: next((t for t in todos(ventana, "text")
                                      if mostrando(t) and "Buscar" in (t.name or "")), None),
                        "el texto del panel de búsqueda")
        escribir(texto, "Lupita")
        tabla = esperar(lambda: tabla_con(1), "la cuadrícula con la empresa encontrada")

        # 4. Select it.
        ti = tabla.queryTable()
        ti.addRowSelection(0)
        esperar(lambda: ti.nSelectedRows == 1, "la fila seleccionada")
        celda = ti.getAccessibleAt(0, 0)
        if celda is None or not celda.name:
            raise Fallo("la celda no tiene texto")

        # 5. "Enviar correo": choose the first executive.
        enviar = esperar(lambda: buscar(ventana, "push button", "Enviar correo"), "Enviar correo")
        tiempo = accion(enviar)
        if tiempo > 5 and not TOLERANTE:
            raise Fallo(f"'Enviar correo' bloqueó {tiempo:.1f} s")
        eleccion = esperar(lambda: buscar(aplicacion, "dialog"), "el selector de ejecutivos")
        casilla = esperar(lambda: next((c for c in todos(eleccion, "check box")
                                        if mostrando(c)), None), "la casilla del ejecutivo")
        accion(casilla)
        accion(esperar(lambda: buscar(eleccion, "push button", "Aceptar"), "Aceptar"))

        # 6. The message editor: subject, body, save.
        editor = esperar(lambda: next((f for f in hijos(aplicacion)
                                       if f.name.startswith("Editar mensaje")
                                       and mostrando(f)), None), "el editor de mensaje")
        asunto = esperar(lambda: buscar(editor, "text", "Asunto"), "el asunto")
        escribir(asunto, "Visita de prueba")
        cuerpo = esperar(lambda: next((t for t in todos(editor, "text")
                                       if t.name == "Mensaje" and mostrando(t)), None),
                         "el cuerpo del mensaje")
        escribir(cuerpo, "Hola, le escribimos para presentarle nuestros servicios.")
        accion(esperar(lambda: buscar(editor, "push button", "Enviar"), "Enviar"))

        # 7. The campaign file holds the chosen recipient.
        carpeta = os.path.join(casa, "Documents", "Olvix", "Tarvex", "Campañas")

        def campana():
            for n in os.listdir(carpeta):
                if n.endswith(".cam"):
                    con = sqlite3.connect("file:" + os.path.join(carpeta, n) + "?mode=ro",
                                          uri=True)
                    try:
                        return con.execute("select Correo from Correos").fetchall()
                    finally:
                        con.close()
            return None

        correos = esperar(campana, "el archivo de la campaña")
        if [c[0] for c in correos] != ["ana@lupita.example"]:
            raise Fallo(f"destinatarios inesperados: {correos}")
        print("OK", file=sys.stderr)
        return 0
    except Fallo as e:
        print("FALLO:", e, file=sys.stderr)
        try:
            dump(app() or escritorio)
        except Exception:
            pass
        return 1
    finally:
        for pr in reversed(procesos):
            if pr.poll() is None:
                pr.send_signal(signal.SIGTERM)
                try:
                    pr.wait(10)
                except subprocess.TimeoutExpired:
                    pr.kill()
        shutil.rmtree(casa, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

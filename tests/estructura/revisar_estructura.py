#!/usr/bin/python3
"""Checks the include structure of src/, companion/ and updater/.

It reads every `#include "..."` line and the CMake targets, and fails, naming the files, when
  - two or more units include each other in a cycle (a unit is the .h/.cpp pair of one name; its
    private header `<unit>Privado.h` belongs to it),
  - an include or a CMake link points up the layers (CAPAS below, the order of
    docs/architecture.md), or an include reaches a library its target does not link,
  - a forward declaration names a class that lives only where the file may not reach,
  - a logic unit (u*, d*) includes a window header (f*) of any area.

Usage: revisar_estructura.py [source root]   (the default is the checkout holding this script)
Standard library only: it runs under CTest on /usr/bin/python3.
"""

import os
import re
import sys

# What each library of src/ may include and link besides itself, lowest layer first; what these
# reach in turn is allowed too. companion/ and updater/ are not listed: they may include the
# libraries they link.
CAPAS = {
    "tarvex_logging": [],
    "tarvex_ejecutor": [],
    "tarvex_platform": ["tarvex_logging", "tarvex_ejecutor"],
    "tarvex_common": ["tarvex_platform"],
    "tarvex_grid": ["tarvex_common"],
    "tarvex_widgets": ["tarvex_grid"],
    "tarvex_data": ["tarvex_common"],
    "tarvex_campaigns": ["tarvex_data"],
    "tarvex_library": ["tarvex_data"],
    "tarvex_accounts": ["tarvex_data"],
    "tarvex_transfer": ["tarvex_data"],
    "tarvex_campaigns_ui": ["tarvex_campaigns", "tarvex_widgets"],
    "tarvex_library_ui": ["tarvex_library", "tarvex_widgets"],
    "tarvex_accounts_ui": ["tarvex_accounts", "tarvex_widgets"],
    "tarvex_transfer_ui": ["tarvex_transfer", "tarvex_widgets"],
    "tarvex_editor": ["tarvex_common"],
    "tarvex_editor_ui": ["tarvex_editor", "tarvex_campaigns", "tarvex_library", "tarvex_widgets"],
    "tarvex_session": ["tarvex_campaigns", "tarvex_library", "tarvex_accounts", "tarvex_transfer"],
    "tarvex_shell": [
        "tarvex_session",
        "tarvex_editor_ui",
        "tarvex_campaigns_ui",
        "tarvex_library_ui",
        "tarvex_accounts_ui",
        "tarvex_transfer_ui",
    ],
    "tarvex": ["tarvex_shell"],
}

# Includes left out of the cycle search, each (file, included file). None today: a cycle found
# is a fault to mend, not a line to add here.
CICLOS_CONOCIDOS = set()

# A logic unit includes no window, but the shell and the *_ui libraries are where an area's
# windows are opened: their u* units are the commands that do it.
ABREN_VENTANAS = ("tarvex_shell", "_ui")

# Window headers still included by a logic unit, each (file, included file). None today.
VENTANAS_CONOCIDAS = set()

CARPETAS = ("src", "companion", "updater")
EXTENSIONES = (".h", ".cpp")
RE_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
RE_DEFINICION = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]", re.MULTILINE)
RE_ADELANTADA = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*;", re.MULTILINE)
RE_COMANDO = re.compile(r"\b(set|add_library|add_executable|target_link_libraries)\s*\(", re.I)
PALABRAS_CMAKE = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "PUBLIC", "PRIVATE",
                  "EXCLUDE_FROM_ALL", "WIN32"}


def archivos_fuente(raiz):
    """Every .h and .cpp under the checked folders, as paths relative to the root with '/'."""
    encontrados = []
    for carpeta in CARPETAS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(raiz, carpeta)):
            dirnames.sort()
            for nombre in sorted(filenames):
                if nombre.endswith(EXTENSIONES):
                    ruta = os.path.relpath(os.path.join(dirpath, nombre), raiz)
                    encontrados.append(ruta.replace(os.sep, "/"))
    return encontrados


def includes(raiz, archivo, existentes):
    """The project files `archivo` includes: a bare name is looked for beside the file, a path
    under src/ (the include directory of every target); anything else is outside."""
    with open(os.path.join(raiz, archivo), encoding="utf-8", errors="replace") as f:
        texto = f.read()
    carpeta = os.path.dirname(archivo)
    resultado = []
    for nombre in RE_INCLUDE.findall(texto):
        for candidato in (os.path.normpath(os.path.join(carpeta, nombre)),
                          os.path.normpath(os.path.join("src", nombre))):
            candidato = candidato.replace(os.sep, "/")
            if candidato in existentes:
                resultado.append(candidato)
                break
    return resultado


def clases(raiz, archivos):
    """Where each class or struct is defined ({name: set of files}), and the forward
    declarations at namespace level ([(file, name)])."""
    definiciones, adelantadas = {}, []
    for archivo in archivos:
        with open(os.path.join(raiz, archivo), encoding="utf-8", errors="replace") as f:
            texto = f.read()
        for nombre in RE_DEFINICION.findall(texto):
            definiciones.setdefault(nombre, set()).add(archivo)
        adelantadas.extend((archivo, nombre) for nombre in RE_ADELANTADA.findall(texto))
    return definiciones, adelantadas


def unidad(archivo):
    """The unit a file belongs to: its path without the extension; `XPrivado.h` is X's."""
    base = os.path.splitext(archivo)[0]
    if archivo.endswith("Privado.h"):
        return base[: -len("Privado")]
    return base


def comandos_cmake(texto):
    """(command, arguments) of the CMake commands the check needs, comments dropped."""
    texto = re.sub(r"#[^\n]*", "", texto)
    for m in RE_COMANDO.finditer(texto):
        nivel, i = 1, m.end()
        while i < len(texto) and nivel:
            nivel += {"(": 1, ")": -1}.get(texto[i], 0)
            i += 1
        yield m.group(1).lower(), texto[m.end() : i - 1].split()


def objetivos(raiz):
    """Reads the CMakeLists.txt of the checked folders: which target each source file is in
    ({path: target}), the default target of each folder and what each target links."""
    de_archivo, por_carpeta, enlaces = {}, {}, {}
    for carpeta_base in CARPETAS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(raiz, carpeta_base)):
            dirnames.sort()
            if "CMakeLists.txt" not in filenames:
                continue
            carpeta = os.path.relpath(dirpath, raiz).replace(os.sep, "/")
            with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as f:
                texto = f.read()
            variables, primero = {}, None
            for comando, args in comandos_cmake(texto):
                if not args:
                    continue
                nombre, resto = args[0], []
                for a in args[1:]:
                    resto.extend(variables.get(a[2:-1], []) if a.startswith("${") else [a])
                if comando == "set":
                    variables[nombre] = resto
                elif comando in ("add_library", "add_executable"):
                    enlaces.setdefault(nombre, set())
                    primero = primero or nombre
                    if comando == "add_library" and not nombre.endswith("_ui"):
                        por_carpeta.setdefault(carpeta, nombre)
                    for fuente in resto:
                        if fuente.endswith(EXTENSIONES):
                            de_archivo[carpeta + "/" + fuente] = nombre
                elif comando == "target_link_libraries":
                    enlaces.setdefault(nombre, set()).update(
                        a for a in resto if a not in PALABRAS_CMAKE and "::" not in a)
            if primero:
                por_carpeta.setdefault(carpeta, primero)
    return de_archivo, por_carpeta, enlaces


def objetivo_de(archivo, de_archivo, por_carpeta, objetivos_conocidos):
    """The target a file is built in: as listed, else with its .cpp, else a window header goes
    to its folder's *_ui library and any other header to the folder's library."""
    if archivo in de_archivo:
        return de_archivo[archivo]
    base = os.path.splitext(archivo)[0]
    if base + ".cpp" in de_archivo:
        return de_archivo[base + ".cpp"]
    carpeta = os.path.dirname(archivo)
    propio = por_carpeta.get(carpeta)
    if os.path.basename(archivo).startswith("f") and propio and propio + "_ui" in objetivos_conocidos:
        return propio + "_ui"
    return propio


def alcance(objetivo, grafo):
    """Everything `objetivo` reaches through `grafo`, itself included."""
    vistos, pendientes = {objetivo}, [objetivo]
    while pendientes:
        for siguiente in grafo.get(pendientes.pop(), ()):
            if siguiente not in vistos:
                vistos.add(siguiente)
                pendientes.append(siguiente)
    return vistos


def componentes_fuertes(grafo):
    """Tarjan's strongly connected components of {node: set(nodes)}, iteratively."""
    indice, bajo, en_pila, pila, resultado = {}, {}, set(), [], []
    contador = 0
    for inicio in sorted(grafo):
        if inicio in indice:
            continue
        trabajo = [(inicio, iter(sorted(grafo[inicio])))]
        indice[inicio] = bajo[inicio] = contador
        contador += 1
        pila.append(inicio)
        en_pila.add(inicio)
        while trabajo:
            nodo, hijos = trabajo[-1]
            avanzo = False
            for hijo in hijos:
                if hijo not in indice:
                    indice[hijo] = bajo[hijo] = contador
                    contador += 1
                    pila.append(hijo)
                    en_pila.add(hijo)
                    trabajo.append((hijo, iter(sorted(grafo.get(hijo, ())))))
                    avanzo = True
                    break
                if hijo in en_pila:
                    bajo[nodo] = min(bajo[nodo], indice[hijo])
            if avanzo:
                continue
            trabajo.pop()
            if trabajo:
                padre = trabajo[-1][0]
                bajo[padre] = min(bajo[padre], bajo[nodo])
            if bajo[nodo] == indice[nodo]:
                componente = set()
                while True:
                    miembro = pila.pop()
                    en_pila.discard(miembro)
                    componente.add(miembro)
                    if miembro == nodo:
                        break
                resultado.append(componente)
    return resultado


def revisar(raiz, ciclos_conocidos=CICLOS_CONOCIDOS, ventanas_conocidas=VENTANAS_CONOCIDAS,
            capas=CAPAS):
    """The faults found under `raiz`, one sentence each naming the files (empty: all is well)."""
    archivos = archivos_fuente(raiz)
    existentes = set(archivos)
    aristas = [(a, b) for a in archivos for b in includes(raiz, a, existentes)]
    de_archivo, por_carpeta, enlaces = objetivos(raiz)
    fallas = []

    # Cycles between units.
    grafo, motivos = {}, {}
    for a, b in aristas:
        ua, ub = unidad(a), unidad(b)
        grafo.setdefault(ua, set())
        grafo.setdefault(ub, set())
        if ua != ub and (a, b) not in ciclos_conocidos:
            grafo[ua].add(ub)
            motivos.setdefault((ua, ub), []).append(f"{a} -> {b}")
    for componente in componentes_fuertes(grafo):
        if len(componente) > 1:
            lineas = [m for (ua, ub), ms in sorted(motivos.items())
                      if ua in componente and ub in componente for m in ms]
            fallas.append("ciclo de includes entre " + ", ".join(sorted(componente)) + ": " +
                          "; ".join(lineas))

    # Layers: CMake links, then includes.
    arriba = {o: set(d) for o, d in capas.items()}
    for objetivo in sorted(enlaces):
        if objetivo not in capas:
            continue
        permitido = alcance(objetivo, arriba)
        for enlace in sorted(enlaces[objetivo]):
            if enlace.startswith("tarvex") and enlace not in permitido:
                fallas.append(f"{objetivo} enlaza {enlace}, que no está debajo de él")
    for a, b in aristas:
        oa = objetivo_de(a, de_archivo, por_carpeta, enlaces)
        ob = objetivo_de(b, de_archivo, por_carpeta, enlaces)
        if oa is None or ob is None or oa == ob:
            continue
        if oa in capas and ob not in alcance(oa, arriba):
            fallas.append(f"{a} ({oa}) incluye {b} ({ob}), que no está debajo de él")
        elif ob not in alcance(oa, enlaces):
            fallas.append(f"{a} ({oa}) incluye {b} ({ob}), que {oa} no enlaza")

    # Forward declarations: the class named must live where the file may include.
    definiciones, adelantadas = clases(raiz, archivos)
    for a, nombre in adelantadas:
        oa = objetivo_de(a, de_archivo, por_carpeta, enlaces)
        lugares = sorted(definiciones.get(nombre, ()))
        if oa is None or not lugares:
            continue
        alcanzable = alcance(oa, arriba if oa in capas else enlaces)
        donde = [(b, objetivo_de(b, de_archivo, por_carpeta, enlaces)) for b in lugares]
        if not any(ob in alcanzable for _, ob in donde):
            b, ob = donde[0]
            fallas.append(f"{a} ({oa}) declara {nombre}, definida en {b} ({ob}), "
                          "que no está debajo de él")

    # Logic units and windows.
    for a, b in aristas:
        oa = objetivo_de(a, de_archivo, por_carpeta, enlaces) or ""
        if oa.endswith(ABREN_VENTANAS) or (a, b) in ventanas_conocidas:
            continue
        if os.path.basename(a)[0] in "ud" and os.path.basename(b).startswith("f"):
            fallas.append(f"la unidad lógica {a} incluye la ventana {b}")
    return fallas


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    fallas = revisar(os.path.abspath(raiz))
    for falla in fallas:
        print(falla)
    if fallas:
        print(f"{len(fallas)} falla(s) de estructura")
        return 1
    print("estructura en orden")
    return 0


if __name__ == "__main__":
    sys.exit(main())

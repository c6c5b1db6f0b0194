"""Hand-made ".xls" workbooks for the reader's tests: a compound file writer, the BIFF records a
worksheet uses laid out as Excel and LibreOffice write them, the damages the reader must refuse,
and one sheet written by both xlwt and openpyxl.

    libros_xls.py formulas OUT          a LibreOffice-style workbook with cached formula values
    libros_xls.py par OUT.xls OUT.xlsx  the same sheet through xlwt and through openpyxl
    libros_xls.py continuo OUT LIMITE   shared strings split across CONTINUE every LIMITE bytes
    libros_xls.py biff5 OUT             an Excel 5.0/95 workbook ("Book" stream, 8-bit texts)
    libros_xls.py desorden OUT          cells that do not come row after row
    libros_xls.py hojas OUT             hidden, chart, macro and dialog sheets
    libros_xls.py dimensiones OUT       a DIMENSIONS record of 65536 x 256 over three rows
    libros_xls.py contenedor OUT CLASE  the same sheet in other containers (difat, v4, grande)
    libros_xls.py hostil OUT CLASE      65536 rows out of order (desorden) or in column IV
    libros_xls.py largo OUT N DONDE     a shared string (sst) or a cell text (celda) of N chars
    libros_xls.py danados CARPETA       one damaged workbook per case, named CASO.xls
    libros_xls.py semillas CARPETA      the seed corpus of the reader's fuzzing
"""
import math
import os
import struct
import sys

# ---------------------------------------------------------------------------------------------
# Compound file

FIN = 0xFFFFFFFE
LIBRE = 0xFFFFFFFF
SECTOR_FAT = 0xFFFFFFFD
SECTOR_DIFAT = 0xFFFFFFFC
SIN_ENTRADA = 0xFFFFFFFF


class Estado:
    """What the container writer lays out, open to changes before it is written."""

    def __init__(self):
        self.cabecera = {}
        self.fat = []
        self.entradas = []
        self.cadenas = {}
        self.minifat = []
        self.sectores = []  # bytes of every sector after the header, in order
        self.difat = []     # FAT sector numbers in order
        self.difat_siguientes = None  # the next-sector numbers of the DIFAT sectors


def cfb(flujos, desplazamiento=9, fat_extra=0, alterar=None):
    """The file bytes of a compound file whose root holds `flujos` (name -> bytes, in order).
    Streams under 4096 bytes go to the small-stream area, as the format requires. `fat_extra`
    adds allocation-table sectors (all free entries) so the table needs its DIFAT chain.
    `alterar(estado)` may change the tables, the directory or the header before writing."""
    tam = 1 << desplazamiento
    e = Estado()
    sectores = e.sectores

    def poner(datos):
        """Puts `datos` in new sectors; returns their numbers."""
        inicio = len(sectores)
        n = max(1, math.ceil(len(datos) / tam)) if datos else 0
        for i in range(n):
            trozo = datos[i * tam:(i + 1) * tam]
            sectores.append(trozo + b"\0" * (tam - len(trozo)))
        return list(range(inicio, inicio + n))

    grandes = {k: v for k, v in flujos.items() if len(v) >= 4096}
    pequenos = {k: v for k, v in flujos.items() if len(v) < 4096}
    for nombre, datos in grandes.items():
        e.cadenas[nombre] = poner(datos)
    mini = b""
    minicadenas = {}
    for nombre, datos in pequenos.items():
        inicio = len(mini) // 64
        n = math.ceil(len(datos) / 64)
        minicadenas[nombre] = list(range(inicio, inicio + n))
        mini += datos + b"\0" * (n * 64 - len(datos))
        e.minifat += [inicio + i + 1 for i in range(n - 1)] + [FIN] if n else []
    e.cadenas["<mini>"] = poner(mini) if mini else []
    # The small-stream table is written last, from e.minifat, so that it can be changed.
    e.cadenas["<minifat>"] = poner(b"\0" * (4 * len(e.minifat))) if e.minifat else []

    # Directory: the root, then every stream as the right sibling of the one before.
    e.entradas.append({"nombre": "Root Entry", "tipo": 5, "izq": SIN_ENTRADA,
                       "der": SIN_ENTRADA, "hijo": 1 if flujos else SIN_ENTRADA,
                       "inicio": e.cadenas["<mini>"][0] if mini else FIN, "tamano": len(mini)})
    nombres = list(flujos)
    for i, nombre in enumerate(nombres):
        datos = flujos[nombre]
        if nombre in grandes:
            inicio = e.cadenas[nombre][0] if e.cadenas[nombre] else FIN
        else:
            inicio = minicadenas[nombre][0] if minicadenas[nombre] else FIN
        e.entradas.append({"nombre": nombre, "tipo": 2, "izq": SIN_ENTRADA,
                           "der": i + 2 if i + 1 < len(nombres) else SIN_ENTRADA,
                           "hijo": SIN_ENTRADA, "inicio": inicio, "tamano": len(datos)})
    por_sector = tam // 128
    n_dir = math.ceil(len(e.entradas) / por_sector)
    e.cadenas["<dir>"] = list(range(len(sectores), len(sectores) + n_dir))
    sectores.extend([None] * n_dir)

    # The allocation table's own sectors and the DIFAT sectors that list those past 109.
    por_fat = tam // 4
    n_fat, n_difat = 1, 0
    while True:
        total = len(sectores) + n_fat + n_difat
        necesarios = math.ceil(total / por_fat) + fat_extra
        difat = max(0, math.ceil((necesarios - 109) / (por_fat - 1)))
        if necesarios == n_fat and difat == n_difat:
            break
        n_fat, n_difat = necesarios, difat
    e.difat = list(range(len(sectores), len(sectores) + n_fat))
    sectores.extend([None] * n_fat)
    e.cadenas["<difat>"] = list(range(len(sectores), len(sectores) + n_difat))
    sectores.extend([None] * n_difat)

    e.fat = [LIBRE] * (n_fat * por_fat)
    for nombre, cadena in e.cadenas.items():
        if nombre == "<difat>":
            continue
        for a, b in zip(cadena, cadena[1:] + [FIN]):
            e.fat[a] = b
    for s in e.difat:
        e.fat[s] = SECTOR_FAT
    for s in e.cadenas["<difat>"]:
        e.fat[s] = SECTOR_DIFAT

    e.cabecera = {
        "firma": bytes.fromhex("D0CF11E0A1B11AE1"), "menor": 0x3E,
        "mayor": 3 if desplazamiento == 9 else 4, "orden": 0xFFFE,
        "desplazamiento": desplazamiento, "mini": 6, "dir_sectores": 0 if desplazamiento == 9
        else n_dir, "fat_sectores": n_fat, "dir": e.cadenas["<dir>"][0], "corte": 4096,
        "minifat": e.cadenas["<minifat>"][0] if e.minifat else FIN,
        "minifat_sectores": len(e.cadenas["<minifat>"]),
        "difat_primero": e.cadenas["<difat>"][0] if n_difat else FIN,
        "difat_sectores": n_difat,
    }
    if alterar:
        alterar(e)
    return escribir_cfb(e, tam)


def escribir_cfb(e, tam):
    c = e.cabecera
    cab = bytearray(c["firma"] + b"\0" * 16)
    cab += struct.pack("<HHHHH", c["menor"], c["mayor"], c["orden"], c["desplazamiento"],
                       c["mini"])
    cab += b"\0" * 6
    cab += struct.pack("<IIIIIIIII", c["dir_sectores"], c["fat_sectores"], c["dir"], 0,
                       c["corte"], c["minifat"], c["minifat_sectores"], c["difat_primero"],
                       c["difat_sectores"])
    lista = list(e.difat)
    cab += b"".join(struct.pack("<I", x) for x in lista[:109])
    cab += struct.pack("<I", LIBRE) * (109 - min(109, len(lista)))
    cab += b"\0" * (tam - len(cab))
    sectores = list(e.sectores)
    minifat = b"".join(struct.pack("<I", x) for x in e.minifat)
    for i, s in enumerate(e.cadenas["<minifat>"]):
        trozo = minifat[i * tam:(i + 1) * tam]
        sectores[s] = trozo + struct.pack("<I", LIBRE) * ((tam - len(trozo)) // 4)
    # Directory
    registros = b""
    for ent in e.entradas:
        nombre = ent["nombre"].encode("utf-16-le")
        registro = nombre + b"\0" * (64 - len(nombre))
        registro += struct.pack("<HBB", ent.get("largo", len(nombre) + 2), ent["tipo"], 1)
        registro += struct.pack("<III", ent["izq"], ent["der"], ent["hijo"])
        registro += b"\0" * 16 + b"\0" * 4 + b"\0" * 16
        registro += struct.pack("<IQ", ent["inicio"], ent["tamano"])
        registros += registro
    por_sector = tam // 128
    for i, s in enumerate(e.cadenas["<dir>"]):
        trozo = registros[i * por_sector * 128:(i + 1) * por_sector * 128]
        vacia = b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", SIN_ENTRADA,
                                                                         SIN_ENTRADA,
                                                                         SIN_ENTRADA)
        vacia += b"\0" * (128 - len(vacia))
        while len(trozo) < tam:
            trozo += vacia
        sectores[s] = trozo
    por_fat = tam // 4
    fat = e.fat + [LIBRE] * (len(e.difat) * por_fat - len(e.fat))
    for i, s in enumerate(e.difat):
        if s < len(sectores):
            sectores[s] = b"".join(struct.pack("<I", x) for x in fat[i * por_fat:(i + 1) * por_fat])
    resto = lista[109:]
    difat_sectores = e.cadenas["<difat>"]
    for i, s in enumerate(difat_sectores):
        trozo = resto[i * (por_fat - 1):(i + 1) * (por_fat - 1)]
        trozo += [LIBRE] * (por_fat - 1 - len(trozo))
        siguiente = difat_sectores[i + 1] if i + 1 < len(difat_sectores) else FIN
        if e.difat_siguientes is not None:
            siguiente = e.difat_siguientes[i]
        sectores[s] = b"".join(struct.pack("<I", x) for x in trozo + [siguiente])
    return bytes(cab) + b"".join(s for s in sectores if s is not None)


# ---------------------------------------------------------------------------------------------
# BIFF records

BIFF8 = 0x0600
BIFF5 = 0x0500


def rec(tipo, datos=b""):
    return struct.pack("<HH", tipo, len(datos)) + datos


def bof(tipo, version=BIFF8):
    if version == BIFF8:
        return rec(0x0809, struct.pack("<HHHHII", version, tipo, 0x0DBB, 0x07CC, 0x000100C1,
                                       0x00000406))
    return rec(0x0809, struct.pack("<HHHH", version, tipo, 0x096C, 0x07C9))


EOF = rec(0x000A)


def es_latin1(texto):
    return all(ord(ch) < 256 for ch in texto)


def ustr(texto, largo=2):
    """A string with its length (1 or 2 bytes), an option byte and its characters."""
    if es_latin1(texto):
        datos, op = texto.encode("latin-1"), 0
    else:
        datos, op = texto.encode("utf-16-le"), 1
    cch = len(datos) if op == 0 else len(datos) // 2
    return struct.pack("<B" if largo == 1 else "<H", cch) + bytes([op]) + datos


def continuos(tipo, datos, limite):
    """A record of `tipo` whose data past `limite` bytes goes on in CONTINUE records."""
    trozos = [datos[i:i + limite] for i in range(0, len(datos), limite)] or [b""]
    return rec(tipo, trozos[0]) + b"".join(rec(0x003C, t) for t in trozos[1:])


class Partido:
    """Record data that goes on in CONTINUE records after `limite` bytes, with the texts'
    characters split as the format asks: a fresh option byte before the rest of a text."""

    def __init__(self, limite):
        self.limite = limite
        self.registros = [bytearray()]

    def lugar(self):
        return self.limite - len(self.registros[-1])

    def nuevo(self):
        self.registros.append(bytearray())

    def fijo(self, datos):
        """Bytes that stay in one record."""
        if self.lugar() < len(datos):
            self.nuevo()
        self.registros[-1] += datos

    def libre(self, datos):
        """Bytes that may be split anywhere."""
        while datos:
            if self.lugar() == 0:
                self.nuevo()
            n = min(self.lugar(), len(datos))
            self.registros[-1] += datos[:n]
            datos = datos[n:]

    def caracteres(self, texto, anchos, anchos_despues=None):
        """The characters of a text; those that go on in another record are written two bytes
        each when `anchos_despues` says so."""
        resto = texto
        while resto:
            ancho = 2 if anchos else 1
            n = min(len(resto), self.lugar() // ancho)
            parte, resto = resto[:n], resto[n:]
            self.registros[-1] += parte.encode("utf-16-le" if anchos else "latin-1")
            if resto:
                self.nuevo()
                if anchos_despues is not None:
                    anchos = anchos_despues
                self.registros[-1] += bytes([1 if anchos else 0])

    def bytes(self, tipo):
        return rec(tipo, bytes(self.registros[0])) + b"".join(
            rec(0x003C, bytes(r)) for r in self.registros[1:])


def texto_rico(p, texto, tramos=0, fonetica=b"", anchos_despues=None):
    """One XLUnicodeRichExtendedString into `p`."""
    anchos = not es_latin1(texto)
    op = (1 if anchos else 0) | (0x08 if tramos else 0) | (0x04 if fonetica else 0)
    cabecera = struct.pack("<HB", len(texto), op)
    if tramos:
        cabecera += struct.pack("<H", tramos)
    if fonetica:
        cabecera += struct.pack("<I", len(fonetica))
    p.fijo(cabecera)
    p.caracteres(texto, anchos, anchos_despues)
    p.libre(b"".join(struct.pack("<HH", i, 5 + i) for i in range(tramos)))
    p.libre(fonetica)


def sst(textos, limite=8224, unicos=None):
    """The shared strings: each entry is a text or (text, rich runs, phonetic bytes, wide
    continuation)."""
    p = Partido(limite)
    p.fijo(struct.pack("<II", len(textos) * 2, len(textos) if unicos is None else unicos))
    for t in textos:
        if isinstance(t, str):
            t = (t,)
        texto_rico(p, *t)
    return p.bytes(0x00FC)


def fonetica(n=3):
    """Phonetic data (an ExtRst) of some bytes."""
    datos = struct.pack("<HHHH", 1, 0, 0, n) + struct.pack("<HH", n, n) + "ア".encode(
        "utf-16-le") * n
    return struct.pack("<HH", 1, len(datos)) + datos


def xf(ifmt, estilo=False):
    return rec(0x00E0, struct.pack("<HHH", 0, ifmt, 0xFFF5 if estilo else 0x0001) + bytes(14))


def formato(ifmt, codigo, version=BIFF8):
    if version == BIFF8:
        return rec(0x041E, struct.pack("<H", ifmt) + ustr(codigo, 2))
    return rec(0x041E, struct.pack("<HB", ifmt, len(codigo)) + codigo.encode("cp1252"))


# Cell styles used below: 15 General, then a style per number format.
XF_GENERAL, XF_FECHA, XF_FECHA_HORA, XF_HORA, XF_DURACION, XF_NUMERO, XF_EXPONENTE = range(15, 22)
FORMATOS = {164: "dd/mm/yyyy hh:mm:ss", 165: "[h]:mm:ss", 166: "0.00E+00",
            167: '"Día" d "de" mmmm'}
XFS = [xf(0, True)] * 15 + [xf(0), xf(14), xf(164), xf(20), xf(165), xf(4), xf(166), xf(167)]
XF_TEXTO_FECHA = 22


def celda(r, c, xf=XF_GENERAL):
    return struct.pack("<HHH", r, c, xf)


def labelsst(r, c, i, xf=XF_GENERAL):
    return rec(0x00FD, celda(r, c, xf) + struct.pack("<I", i))


def label(r, c, texto, xf=XF_GENERAL, version=BIFF8):
    if version == BIFF8:
        return rec(0x0204, celda(r, c, xf) + ustr(texto))
    datos = texto.encode("cp1252")
    return rec(0x0204, celda(r, c, xf) + struct.pack("<H", len(datos)) + datos)


def number(r, c, v, xf=XF_GENERAL):
    return rec(0x0203, celda(r, c, xf) + struct.pack("<d", v))


def valor_rk(v):
    """The RK encoding of v (an integer, or a double whose low 34 bits are zero, maybe x100)."""
    for x100 in (0, 1):
        w = v * 100 if x100 else v
        if float(w).is_integer() and -(1 << 29) <= w < (1 << 29):
            return (int(w) << 2) & 0xFFFFFFFF | 2 | x100
        bits = struct.unpack("<Q", struct.pack("<d", w))[0]
        if bits & 0xFFFFFFFF == 0 and (bits >> 32) & 3 == 0:
            return (bits >> 32) | x100
    raise ValueError(v)


def rk(r, c, v, xf=XF_GENERAL):
    return rec(0x027E, celda(r, c, xf) + struct.pack("<I", valor_rk(v)))


def mulrk(r, c, valores, xf=XF_GENERAL):
    datos = struct.pack("<HH", r, c)
    datos += b"".join(struct.pack("<HI", xf, valor_rk(v)) for v in valores)
    return rec(0x00BD, datos + struct.pack("<H", c + len(valores) - 1))


def boolerr(r, c, v, error=False, xf=XF_GENERAL):
    return rec(0x0205, celda(r, c, xf) + struct.pack("<BB", v, 1 if error else 0))


def blank(r, c, xf=XF_GENERAL):
    return rec(0x0201, celda(r, c, xf))


def mulblank(r, c, n, xf=XF_GENERAL):
    return rec(0x00BE, struct.pack("<HH", r, c) + struct.pack("<H", xf) * n +
               struct.pack("<H", c + n - 1))


def row(r, c0=0, c1=1):
    return rec(0x0208, struct.pack("<HHHHHHI", r, c0, c1, 0x00FF, 0, 0, 0x000F0100))


def dimensions(r0, r1, c0, c1, version=BIFF8):
    if version == BIFF8:
        return rec(0x0200, struct.pack("<IIHHH", r0, r1, c0, c1, 0))
    return rec(0x0200, struct.pack("<HHHHH", r0, r1, c0, c1, 0))


ERRORES = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17, "#NAME?": 0x1D,
           "#NUM!": 0x24, "#N/A": 0x2A}


def formula(r, c, resultado, rgce, xf=XF_GENERAL, compartida=False):
    """A FORMULA record with its cached result: a number, True/False, an error code ("#N/A"),
    "" (an empty string) or ("texto",) for a string whose value is in the STRING record that
    follows."""
    if isinstance(resultado, bool):
        res = struct.pack("<BBBBBBH", 1, 0, int(resultado), 0, 0, 0, 0xFFFF)
    elif isinstance(resultado, (int, float)):
        res = struct.pack("<d", resultado)
    elif isinstance(resultado, tuple):
        res = struct.pack("<BBBBBBH", 0, 0, 0, 0, 0, 0, 0xFFFF)
    elif resultado == "":
        res = struct.pack("<BBBBBBH", 3, 0, 0, 0, 0, 0, 0xFFFF)
    else:
        res = struct.pack("<BBBBBBH", 2, 0, ERRORES[resultado], 0, 0, 0, 0xFFFF)
    grbit = 0x0008 if compartida else 0x0002
    return rec(0x0006, celda(r, c, xf) + res + struct.pack("<HIH", grbit, 0, len(rgce)) + rgce)


def string(texto, limite=8224, anchos_despues=None):
    p = Partido(limite)
    p.fijo(struct.pack("<HB", len(texto), 0 if es_latin1(texto) else 1))
    p.caracteres(texto, not es_latin1(texto), anchos_despues)
    return p.bytes(0x0207)


# Formula tokens (what the reader skips; written as LibreOffice would).
def ref(r, c):
    return struct.pack("<BHH", 0x44, r, 0xC000 | c)


def entero(n):
    return struct.pack("<BH", 0x1E, n)


def cadena(texto):
    return bytes([0x17]) + ustr(texto, 1)


MAS, POR, DIV, CONCAT, MAYOR = b"\x03", b"\x05", b"\x06", b"\x08", b"\x0D"


CELDAS = {0x00FD, 0x0204, 0x00D6, 0x0203, 0x027E, 0x00BD, 0x0205, 0x0006, 0x0201, 0x00BE}


def medidas(registros):
    """The DIMENSIONS Excel writes for these cell records: first row, last row + 1, first
    column, last column + 1."""
    filas, columnas = [], []
    datos = b"".join(registros)
    p, nivel = 0, 0
    while p + 4 <= len(datos):
        t, n = struct.unpack("<HH", datos[p:p + 4])
        if t == 0x0809:
            nivel += 1
        elif t == 0x000A:
            nivel -= 1
        elif t in CELDAS and nivel == 0 and n >= 4:
            r, c = struct.unpack("<HH", datos[p + 4:p + 8])
            filas.append(r)
            columnas.append(c)
            if t in (0x00BD, 0x00BE):
                columnas.append(struct.unpack("<H", datos[p + 2 + n:p + 4 + n])[0])
        p += 4 + n
    if not filas:
        return (0, 0, 0, 0)
    return (min(filas), max(filas) + 1, min(columnas), max(columnas) + 1)


def hoja(registros, version=BIFF8, dims=None, dialogo=False, tipo=0x0010):
    """A worksheet substream as Excel lays it out around its cell records."""
    if dims is None:
        dims = medidas(registros)
    r = bof(tipo, version)
    r += rec(0x020B, struct.pack("<IIII", 0, 0, dims[1], 0))  # INDEX
    r += rec(0x000D, struct.pack("<H", 1))                       # CALCMODE
    r += rec(0x000C, struct.pack("<H", 100))                     # CALCCOUNT
    r += rec(0x0225, struct.pack("<HH", 0, 0xFF))                # DEFAULTROWHEIGHT
    r += rec(0x0081, struct.pack("<H", 0x04C1 | (0x10 if dialogo else 0)))  # WSBOOL
    r += rec(0x0055, struct.pack("<H", 8))                       # DEFCOLWIDTH
    r += dimensions(*dims, version=version)
    r += b"".join(registros)
    r += rec(0x023E, struct.pack("<HHHHH", 0x06B6, 0, 0, 64, 0) + bytes(8))  # WINDOW2
    return r + EOF


def libro(hojas, textos=None, version=BIFF8, fecha1904=False, antes=b"", limite_sst=8224,
          unicos=None, formatos=None, xfs=None):
    """The workbook stream: the globals, then each sheet. `hojas` holds (name, substream,
    kind, visibility)."""
    formatos = FORMATOS if formatos is None else formatos
    xfs = XFS if xfs is None else xfs

    def globales(posiciones):
        g = bof(0x0005, version) + antes
        g += rec(0x00E1, b"\xb0\x04" if version == BIFF8 else b"")    # INTERFACEHDR
        g += rec(0x005C, (ustr("Tarvex", 2) if version == BIFF8 else b"\x06Tarvex").ljust(
            112 if version == BIFF8 else 32, b" "))                   # WRITEACCESS
        g += rec(0x0042, struct.pack("<H", 1200 if version == BIFF8 else 1252))  # CODEPAGE
        g += rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x3000, 0x2000, 0x38, 0, 0, 1, 600))
        g += rec(0x0022, struct.pack("<H", 1 if fecha1904 else 0))      # DATEMODE
        g += rec(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) +
                 (ustr("Arial", 1) if version == BIFF8 else b"\x05Arial"))  # FONT
        g += b"".join(formato(k, v, version) for k, v in formatos.items())
        g += b"".join(xfs)
        g += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))          # STYLE
        for (nombre, _, tipo, oculta), pos in zip(hojas, posiciones):
            if version == BIFF8:
                g += rec(0x0085, struct.pack("<IBB", pos, oculta, tipo) + ustr(nombre, 1))
            else:
                datos = nombre.encode("cp1252")
                g += rec(0x0085, struct.pack("<IBBB", pos, oculta, tipo, len(datos)) + datos)
        if textos is not None:
            g += sst(textos, limite_sst, unicos)
            g += rec(0x00FF, struct.pack("<H", 8))                      # EXTSST
        return g + EOF

    largo = len(globales([0] * len(hojas)))
    posiciones = []
    for h in hojas:
        posiciones.append(largo)
        largo += len(h[1])
    return globales(posiciones) + b"".join(h[1] for h in hojas)


def guardar(salida, datos):
    with open(salida, "wb") as f:
        f.write(datos)


def xls(flujo, nombre="Workbook", relleno=True, **opciones):
    """The compound file of a workbook stream; Excel pads a short one to 4096 bytes."""
    if relleno and len(flujo) < 4096:
        flujo += b"\0" * (4096 - len(flujo))
    return cfb({nombre: flujo}, **opciones)


# ---------------------------------------------------------------------------------------------
# Workbooks

TEXTOS_BASICOS = ["RAZON_SOCIAL", "CP", "Acme SA", "Ñandú & Cía"]


def basico_stream(**opciones):
    """A sheet with a header row and two rows of values."""
    celdas = [row(0, 0, 3), row(1, 0, 3), row(2, 0, 3),
              labelsst(0, 0, 0), labelsst(0, 1, 1),
              labelsst(1, 0, 2), rk(1, 1, 44100),
              labelsst(2, 0, 3), number(2, 1, 1234.5)]
    return libro([("Datos", hoja(celdas), 0, 0)], TEXTOS_BASICOS,
                 **opciones)


def formulas(salida):
    """A workbook laid out as LibreOffice writes one: a ROW block, then the cells of each row,
    formulas with their cached results (a string result in the STRING record after it, one
    after a shared formula record, one long enough to go on in a CONTINUE record)."""
    largo = "x" * 8300 + "ñ"
    celdas = [
        row(0, 0, 8), row(1, 0, 8), row(2, 0, 8), row(3, 0, 2),
        labelsst(0, 0, 0), labelsst(0, 1, 1), labelsst(0, 2, 2), labelsst(0, 3, 3),
        labelsst(0, 4, 4), labelsst(0, 5, 5), labelsst(0, 6, 6), labelsst(0, 7, 7),
        labelsst(1, 0, 8), rk(1, 1, 21),
        formula(1, 2, 42.0, ref(1, 1) + entero(2) + POR),
        formula(1, 3, ("texto",), ref(1, 0) + cadena("!") + CONCAT),
        string("Ñandú & Cía!"),
        formula(1, 4, True, ref(1, 1) + entero(1) + MAYOR),
        formula(1, 5, "#DIV/0!", entero(1) + entero(0) + DIV),
        formula(1, 6, "", cadena("")),
        formula(1, 7, 45356.75, ref(1, 1) + entero(45335) + MAS, xf=XF_FECHA_HORA),
        labelsst(2, 0, 9), rk(2, 1, 7),
        formula(2, 2, 14.0, struct.pack("<BHH", 0x01, 1, 2), compartida=True),
        rec(0x04BC, struct.pack("<HHBBH", 1, 2, 2, 2, 0) + struct.pack("<H", 3) +
            ref(1, 1) + entero(2) + POR),  # SHRFMLA between the formula and its STRING
        formula(2, 3, ("texto",), ref(2, 0) + cadena("!") + CONCAT),
        rec(0x04BC, struct.pack("<HHBBH", 2, 2, 3, 3, 0) + struct.pack("<H", 1) + b"\x17"),
        string("Beta!"),
        formula(2, 4, False, ref(2, 1) + entero(10) + MAYOR),
        formula(2, 5, "#N/A", struct.pack("<BBH", 0x41, 0, 10)),
        formula(2, 8, ("texto",), ref(2, 0)),
        string(largo, anchos_despues=True),
        labelsst(3, 0, 10),
        formula(3, 1, ("texto",), ref(3, 0)),  # a string result whose STRING record is missing
        rec(0x00D7, struct.pack("<I", 0) + struct.pack("<H", 0) * 4),  # DBCELL
    ]
    textos = ["Nombre", "Num", "Doble", "Concat", "Mayor", "Error", "Vacio", "Cuando",
              "Ñandú & Cía", "Beta", "Gamma"]
    guardar(salida, xls(libro([("Fórmulas", hoja(celdas), 0, 0)], textos)))


def par(salida_xls, salida_xlsx):
    """One sheet of texts, numbers, Booleans, dates and times written by xlwt and by openpyxl;
    enough distinct texts that xlwt's shared strings go on in CONTINUE records."""
    import datetime

    import openpyxl
    import xlwt

    encabezado = ["Nombre", "Ciudad", "Entero", "Real", "Negativo", "Grande", "Activo",
                  "Baja", "Alta", "Hora", "Momento", "Proporcion"]
    filas = []
    for i in range(1500):
        filas.append([
            "Empresa %04d %s" % (i, "ñandú" if i % 3 == 0 else "acme"),
            " Cd. %d " % (i % 40) if i % 7 else None,
            i * 3,
            i + 0.25,
            -7 - i,
            5512345678 + i,
            i % 2 == 0,
            i % 5 == 0,
            datetime.date(2024, 3, 5) + datetime.timedelta(days=i),
            datetime.time(12, 30) if i % 2 else datetime.time(8, 0, 15),
            datetime.datetime(2024, 3, 5, 14, 30, 15),
            0.125,
        ])
    formatos = {8: "dd/mm/yyyy", 9: "hh:mm", 10: "dd/mm/yyyy hh:mm:ss", 11: "0.0%"}

    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Empresas")
    estilos = {c: xlwt.easyxf(num_format_str=f) for c, f in formatos.items()}
    for c, v in enumerate(encabezado):
        ws.write(0, c, v)
    for r, fila in enumerate(filas, start=1):
        for c, v in enumerate(fila):
            if v is None:
                continue
            if c in estilos:
                ws.write(r, c, v, estilos[c])
            else:
                ws.write(r, c, v)
    wb.add_sheet("Otra").write(0, 0, "Solo")
    wb.save(salida_xls)

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Empresas"
    ws.append(encabezado)
    for fila in filas:
        ws.append(fila)
    for c, f in formatos.items():
        for celda_ in ws.iter_cols(min_col=c + 1, max_col=c + 1, min_row=2):
            for x in celda_:
                x.number_format = f
    wb.create_sheet("Otra")["A1"] = "Solo"
    wb.save(salida_xlsx)


def horas(salida_xls, salida_xlsx):
    """Times of day under time formats and under a date-and-time format, written by xlwt and by
    openpyxl: column RAZON_SOCIAL names the case, TELEFONOS (a text field) holds the value."""
    import datetime

    import openpyxl
    import xlwt

    filas = [
        ("corta", datetime.time(8, 30), "hh:mm"),
        ("tarde", datetime.time(14, 5, 9), "h:mm:ss AM/PM"),
        ("medianoche", datetime.time(0, 0), "hh:mm"),
        ("mediodia", datetime.time(12, 0, 1), "[h]:mm:ss"),
        ("solo hora con fecha", 0.3541666666666667, "dd/mm/yyyy hh:mm"),
        ("fecha y hora", datetime.datetime(2024, 3, 5, 14, 30), "dd/mm/yyyy hh:mm"),
        ("fecha", datetime.date(2024, 3, 5), "dd/mm/yyyy"),
        ("texto", "no es hora", None),
    ]
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Horas")
    ws.write(0, 0, "RAZON_SOCIAL")
    ws.write(0, 1, "TELEFONOS")
    for r, (nombre, valor, formato) in enumerate(filas, start=1):
        ws.write(r, 0, nombre)
        if formato:
            ws.write(r, 1, valor, xlwt.easyxf(num_format_str=formato))
        else:
            ws.write(r, 1, valor)
    wb.save(salida_xls)

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Horas"
    ws.append(["RAZON_SOCIAL", "TELEFONOS"])
    for nombre, valor, formato in filas:
        ws.append([nombre, valor])
        if formato:
            ws.cell(row=ws.max_row, column=2).number_format = formato
    wb.save(salida_xlsx)


CONTINUOS = [
    "RAZON_SOCIAL",
    ("Texto con formato", 2, b""),
    ("Fonética", 0, fonetica()),
    ("Rico y fonético a la vez", 3, fonetica(5)),
    ("Pasa a dos bytes al continuar", 0, b"", True),
    "Ωmega ünicode",
    "",
    "Último",
]


def continuo(salida, limite):
    """The shared strings above split every `limite` bytes; row 1 shows each in order."""
    celdas = [labelsst(0, i, i) for i in range(len(CONTINUOS))]
    guardar(salida, xls(libro([("Hoja1", hoja(celdas), 0, 0)], CONTINUOS, limite_sst=limite)))


def biff5(salida):
    """An Excel 5.0/95 workbook: the "Book" stream, LABEL cells of 8-bit texts, no shared
    strings, a 1904 date system."""
    celdas = [label(0, 0, "Razón", version=BIFF5), label(0, 1, "Fecha", version=BIFF5),
              label(1, 0, "Peñasco", version=BIFF5), rk(1, 1, 0, xf=XF_FECHA),
              formula(1, 2, ("texto",), ref(1, 0)),
              rec(0x0207, struct.pack("<H", 4) + "Niño".encode("cp1252")),
              boolerr(2, 0, 1), boolerr(2, 1, 0x2A, error=True)]
    flujo = libro([("Hoja €", hoja(celdas, version=BIFF5), 0, 0)], version=BIFF5,
                  fecha1904=True)
    guardar(salida, xls(flujo, nombre="Book"))


def desorden(salida):
    """Cells of rows 3, 1 and 2 interleaved, and one cell written twice."""
    celdas = [rk(2, 0, 30), rk(0, 1, 2), rk(1, 0, 10), rk(0, 0, 1), rk(2, 1, 31), rk(1, 1, 11),
              rk(0, 1, 3)]
    guardar(salida, xls(libro([("Hoja1", hoja(celdas), 0, 0)])))


def hojas(salida):
    """Worksheets around a chart sheet, a macro sheet and a dialog sheet; one worksheet hidden
    and one with an embedded chart whose own substream has records like cells."""
    grafico = bof(0x0020) + rk(0, 0, 99) + EOF
    uno = hoja([rk(0, 0, 1), grafico, rk(1, 0, 2)])
    guardar(salida, xls(libro([
        ("Primera", uno, 0, 0),
        ("Gráfico", bof(0x0020) + rk(0, 0, 5) + EOF, 2, 0),
        ("Macros", bof(0x0040) + rk(0, 0, 6) + EOF, 1, 0),
        ("Diálogo", hoja([], dialogo=True), 0, 0),
        ("Oculta", hoja([rk(0, 0, 7)]), 0, 1),
        ("Muy oculta", hoja([rk(0, 0, 8)]), 0, 2),
    ])))


def dimensiones(salida):
    """DIMENSIONS says 65536 rows by 256 columns; three rows hold cells, with a gap and a ROW
    record past the last cell."""
    celdas = [rk(0, 0, 1), rk(0, 255, 2), rk(2, 1, 3), row(4, 0, 0)]
    guardar(salida, xls(libro([("Hoja1", hoja(celdas, dims=(0, 65536, 0, 256)), 0, 0)])))


def contenedor(salida, clase):
    flujo = basico_stream()
    if clase == "difat":
        # More allocation-table sectors than the header lists: the rest in DIFAT sectors.
        guardar(salida, xls(flujo, fat_extra=240))
    elif clase == "v4":
        guardar(salida, xls(flujo, desplazamiento=12))
    elif clase == "mini":
        # A short stream kept in the small-stream area, with other streams beside it.
        guardar(salida, cfb({"\x05SummaryInformation": b"\0" * 200, "Workbook": flujo,
                             "\x01CompObj": b"\1" * 90}))
    elif clase == "grande":
        guardar(salida, cfb({"Workbook": flujo + b"\0" * 70000}))
    else:
        raise SystemExit("clase desconocida: " + clase)


def hostil(salida, clase):
    """Sheets at the format's limits, for the benchmarks: "desorden" 65,536 rows of four cells
    written from the last row to the first; "columna-iv" 65,536 rows of one cell in the last
    column (IV)."""
    if clase == "desorden":
        celdas = [rk(r, c, r * 4 + c) for r in range(65535, -1, -1) for c in range(4)]
    elif clase == "columna-iv":
        celdas = [rk(r, 255, r) for r in range(65536)]
    else:
        raise SystemExit("clase desconocida: " + clase)
    guardar(salida, xls(libro([("Hoja1", hoja(celdas), 0, 0)])))


def largo(salida, n, donde):
    """A shared string ("sst") or a LABEL cell ("celda") of n characters, in cell B1."""
    texto = "a" * n
    if donde == "sst":
        celdas, textos = [labelsst(0, 0, 0), labelsst(0, 1, 1)], ["corto", texto]
    else:
        celdas, textos = [labelsst(0, 0, 0), label(0, 1, texto)], ["corto"]
    guardar(salida, xls(libro([("Hoja1", hoja(celdas), 0, 0)], textos)))


# ---------------------------------------------------------------------------------------------
# Damages


def buscar(flujo, tipo, desde=0):
    """Where the first record of `tipo` starts, walking the records from `desde`."""
    p = desde
    while p + 4 <= len(flujo):
        t, n = struct.unpack("<HH", flujo[p:p + 4])
        if t == tipo:
            return p
        p += 4 + n
    raise ValueError(tipo)


def danados(carpeta):
    os.makedirs(carpeta, exist_ok=True)
    bueno = xls(basico_stream())
    grande = basico_stream() + b"\0" * 9000  # a stream in the main sectors, not the small ones
    casos = {}

    casos["truncado"] = bueno[:len(bueno) // 2]
    casos["sin-firma"] = b"\0" * 8 + bueno[8:]
    casos["texto"] = b"no soy un libro de Excel " * 100

    def sector(desplazamiento):
        def alterar(e):
            e.cabecera["desplazamiento"] = desplazamiento
        return alterar
    casos["sector-de-128"] = xls(basico_stream(), alterar=sector(7))
    casos["sector-de-64k"] = xls(basico_stream(), alterar=sector(16))

    def ciclo(e):
        s = e.cadenas["Workbook"]
        e.fat[s[3]] = s[1]
    casos["fat-en-ciclo"] = cfb({"Workbook": grande}, alterar=ciclo)

    def fuera(e):
        s = e.cadenas["Workbook"]
        e.fat[s[2]] = 99999
    casos["sector-fuera"] = cfb({"Workbook": grande}, alterar=fuera)

    def mas_larga(e):
        e.entradas[1]["tamano"] -= 1024
    casos["cadena-mas-larga"] = cfb({"Workbook": grande}, alterar=mas_larga)

    def tamano(e):
        e.entradas[1]["tamano"] = 0x7FFFFFF0
    casos["flujo-mas-grande-que-el-archivo"] = cfb({"Workbook": grande}, alterar=tamano)

    def tamano_enorme(e):
        e.entradas[1]["tamano"] = 0xFFFFFFFFFFFFFFFF
    # Sizes are 64-bit only in files of 4,096-byte sectors.
    casos["flujo-de-2-a-la-64"] = cfb({"Workbook": grande}, desplazamiento=12,
                                      alterar=tamano_enorme)

    def mini_fuera(e):
        e.minifat[1] = 5000
    casos["mini-sector-fuera"] = cfb({"Workbook": basico_stream()}, alterar=mini_fuera)

    def difat_ciclo(e):
        e.difat_siguientes = [e.cadenas["<difat>"][0]] * len(e.cadenas["<difat>"])
    casos["difat-en-ciclo"] = xls(basico_stream(), fat_extra=240, alterar=difat_ciclo)

    def difat_fuera(e):
        e.difat_siguientes = [88888] * len(e.cadenas["<difat>"])
    casos["difat-fuera"] = xls(basico_stream(), fat_extra=240, alterar=difat_fuera)

    def fat_fuera(e):
        e.difat[0] = 77777
    casos["tabla-fuera"] = xls(basico_stream(), alterar=fat_fuera)

    def directorio_ciclo(e):
        e.entradas[1]["der"] = 1
    casos["directorio-en-ciclo"] = xls(basico_stream(), alterar=directorio_ciclo)

    def sin_workbook(e):
        e.entradas[1]["nombre"] = "Otro"
    casos["sin-workbook"] = xls(basico_stream(), alterar=sin_workbook)

    # The records.
    casos["sst-cuenta-falsa"] = xls(basico_stream(unicos=40))
    flujo = basico_stream(limite_sst=30)
    cont = buscar(flujo, 0x003C, buscar(flujo, 0x00FC))
    casos["falta-continue"] = xls(flujo[:cont] + struct.pack("<H", 0x0293) + flujo[cont + 2:])
    flujo = basico_stream()
    ultimo = len(flujo) - len(EOF)
    casos["registro-pasa-del-flujo"] = xls(flujo[:ultimo] + struct.pack("<HH", 0x0201, 8000),
                                           relleno=False)
    casos["hoja-sin-fin"] = xls(flujo[:ultimo], relleno=False)
    hoja_en = buscar(flujo, 0x0085) + 4
    casos["hoja-fuera-del-flujo"] = xls(flujo[:hoja_en] + struct.pack("<I", 0x00FFFFFF) +
                                        flujo[hoja_en + 4:])
    casos["cifrado"] = xls(basico_stream(antes=rec(0x002F, struct.pack("<HHH", 1, 1, 1) +
                                                   bytes(48))))
    casos["biff-antiguo"] = xls(rec(0x0809, struct.pack("<HH", 0x0400, 0x0005)) + EOF)
    celdas_malas = {
        "texto-compartido-inexistente": [labelsst(0, 0, 7)],
        "mulrk-descuadrado": [rec(0x00BD, mulrk(0, 0, [1, 2, 3])[4:-2] + struct.pack("<H", 9))],
        "columna-fuera": [rk(0, 300, 1)],
        "registro-corto": [rec(0x0203, celda(0, 0) + b"\0\0")],
        "caracter-partido": [rec(0x0204, celda(0, 0) + struct.pack("<HB", 3, 1) + b"a\0b"),
                             rec(0x003C, b"\0c\0")],
    }
    for nombre, celdas in celdas_malas.items():
        casos[nombre] = xls(libro([("Datos", hoja(celdas), 0, 0)], ["uno"]))
    for nombre, datos in casos.items():
        guardar(os.path.join(carpeta, nombre + ".xls"), datos)


def semillas(carpeta):
    """Small workbooks that start the fuzzing of the reader: valid ones of every kind kept in
    the small-stream area (no padding), and a few damaged ones."""
    os.makedirs(carpeta, exist_ok=True)
    celdas = [labelsst(0, 0, 0), labelsst(0, 1, 1), rk(1, 0, 3.5), number(1, 1, 45356.25, XF_FECHA),
              boolerr(1, 2, 1), boolerr(1, 3, 0x07, True), mulrk(2, 0, [1, -2, 30000000]),
              mulblank(2, 3, 2), blank(3, 0),
              formula(3, 1, ("texto",), ref(3, 0)), string("Fórmula"),
              formula(3, 2, True, entero(1)), formula(3, 3, "#N/A", entero(1)),
              formula(3, 4, "", entero(1)), formula(3, 5, 2.5, entero(1), xf=XF_HORA),
              label(4, 0, "Etiqueta ñ"), rk(0, 2, 7)]
    textos = [("Nombre", 1, b""), ("Ciudad", 0, fonetica(2), True)]
    semillas = {
        "celdas": cfb({"Workbook": libro([("Hoja", hoja(celdas), 0, 0),
                                           ("Oculta", hoja([rk(0, 0, 1)]), 0, 1)],
                                          textos, limite_sst=14)}),
        "hojas": cfb({"Workbook": libro([
            ("Primera", hoja([rk(0, 0, 1), bof(0x0020) + rk(0, 0, 9) + EOF]), 0, 0),
            ("Graf", bof(0x0020) + EOF, 2, 0), ("Dialogo", hoja([], dialogo=True), 0, 0)])}),
        "excel95": cfb({"Book": libro([("Hoja", hoja([label(0, 0, "Año", version=BIFF5),
                                                      rk(0, 1, 2, xf=XF_FECHA)],
                                                     version=BIFF5), 0, 0)],
                                      version=BIFF5, fecha1904=True)}),
        "desorden": cfb({"Workbook": libro([("Hoja", hoja([rk(2, 0, 1), rk(0, 0, 2),
                                                           rk(1, 1, 3)]), 0, 0)])}),
        "v4": cfb({"Workbook": libro([("Hoja", hoja([rk(0, 0, 1)]), 0, 0)])},
                  desplazamiento=12),
        "cifrado": cfb({"Workbook": libro([("Hoja", hoja([]), 0, 0)],
                                          antes=rec(0x002F, bytes(54)))}),
        "sst-cuenta-falsa": cfb({"Workbook": libro([("Hoja", hoja([labelsst(0, 0, 0)]), 0, 0)],
                                                   ["uno"], unicos=9)}),
    }
    for nombre, datos in semillas.items():
        guardar(os.path.join(carpeta, nombre + ".xls"), datos)


if __name__ == "__main__":
    orden = sys.argv[1]
    argumentos = sys.argv[2:]
    {
        "formulas": lambda: formulas(*argumentos),
        "par": lambda: par(*argumentos),
        "horas": lambda: horas(*argumentos),
        "continuo": lambda: continuo(argumentos[0], int(argumentos[1])),
        "biff5": lambda: biff5(*argumentos),
        "desorden": lambda: desorden(*argumentos),
        "hojas": lambda: hojas(*argumentos),
        "dimensiones": lambda: dimensiones(*argumentos),
        "contenedor": lambda: contenedor(*argumentos),
        "largo": lambda: largo(argumentos[0], int(argumentos[1]), argumentos[2]),
        "hostil": lambda: hostil(*argumentos),
        "danados": lambda: danados(*argumentos),
        "semillas": lambda: semillas(*argumentos),
    }[orden]()

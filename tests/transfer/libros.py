"""Workbooks for the transfer tests, made by other programs (openpyxl, xlwt) or by hand as a zip,
and the reading back of an exported workbook with openpyxl.

    libros.py basico-xlsx OUT | basico-xls OUT | manual OUT | roto OUT | bomba OUT | leer IN
              | paquete OUT SPEC.json | mentiroso OUT [MB] | inflado OUT
              | relleno OUT MB texto|filas | encabezado-repetido OUT N | sin-marcas OUT MB
              | textos-minimos OUT N
"""
import datetime
import json
import struct
import sys
import zipfile

ENCABEZADO = ["razon_social", " RAZON_COMERCIAL ", "cp", "NUMERO_TRABAJADORES", "EXPORTADOR",
              "IMPORTADOR", "TELEFONOS", "Fecha", "EJECUTIVO_EMAIL_1", "Otra"]
FILAS = [
    ["Acme SA", " x ", "01234", "1,250", "True", "False", 5512345678,
     datetime.date(2024, 3, 5), "a@acme.mx", "nada"],
    [None] * 10,
    ["Null", "Beta", 44100, 12.0, "false", "TRUE", "33 1234 5678", None, None, "x"],
    ["Gamma", None, None, "muchos", "True", None, None, None, None, None],
    [" Delta ", None, None, None, None, None, 3.5, None, None, None],
]


def basico_xlsx(salida):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Empresas"
    ws.append(ENCABEZADO)
    for fila in FILAS:
        if all(v is None for v in fila):
            ws.append([])
        else:
            ws.append(fila)
    for celda in ws["H"]:
        if isinstance(celda.value, datetime.date):
            celda.number_format = "dd/mm/yyyy"
    wb.create_sheet("Vacía")
    wb.save(salida)


def basico_xls(salida):
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Empresas")
    fecha = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    for c, v in enumerate(ENCABEZADO):
        ws.write(0, c, v)
    for r, fila in enumerate(FILAS, start=1):
        for c, v in enumerate(fila):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                ws.write(r, c, v, fecha)
            else:
                ws.write(r, c, v)
    wb.add_sheet("Vacía")
    wb.save(salida)


TIPOS = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""
RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/libro.xml"/>
</Relationships>"""
LIBRO = """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Datos" sheetId="2" r:id="rId2"/><sheet name="Otra" sheetId="1" r:id="rId1"/></sheets>
</workbook>"""
LIBRO_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/hoja1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/hoja2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="estilos.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="textos.xml"/>
</Relationships>"""
ESTILOS = """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="d/m/yy;@"/></numFmts>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="4"/></cellXfs>
</styleSheet>"""
TEXTOS = """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><r><rPr><b/></rPr><t>RAZON_</t></r><r><t>SOCIAL</t></r><rPh sb="0" eb="1"><t>fonetica</t></rPh></si>
<si><t>Formula</t></si>
<si><t>&#209;and&#250; &amp; C&#237;a</t></si>
</sst>"""
# Cells without references, a sheet with a namespace prefix, inline strings (rich too), a cached
# formula value, Booleans, errors, a date by a custom format, a number with a format that is none.
HOJA_DATOS = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetData>
<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t>CP</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:r><x:t>Fe</x:t></x:r><x:r><x:t>cha</x:t></x:r></x:is></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:t>Bool</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>Err</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>Num</x:t></x:is></x:c></x:row>
<x:row r="2"><x:c t="s"><x:v>2</x:v></x:c><x:c r="B2"><x:v>44100</x:v></x:c><x:c s="1"><x:v>45356</x:v></x:c><x:c t="str"><x:f>A2&amp;"!"</x:f><x:v>&#209;and&#250; &amp; C&#237;a!</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c><x:c s="2"><x:v>1234.5</x:v></x:c></x:row>
<x:row r="4"><x:c r="A4" t="inlineStr"><x:is><x:t xml:space="preserve"> Zeta </x:t></x:is></x:c><x:c r="G4"><x:v>1E-3</x:v></x:c></x:row>
</x:sheetData>
</x:worksheet>"""
HOJA_OTRA = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Solo</t></is></c></row>
</sheetData></worksheet>"""


def manual(salida, hoja=HOJA_DATOS):
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO)
        z.writestr("xl/_rels/libro.xml.rels", LIBRO_RELS)
        z.writestr("xl/worksheets/hoja2.xml", hoja)
        z.writestr("xl/worksheets/hoja1.xml", HOJA_OTRA)
        z.writestr("xl/estilos.xml", ESTILOS)
        # The shared strings at the end of the package, after the sheets that use them.
        z.writestr("xl/textos.xml", TEXTOS)


def roto(salida):
    """The hand-written workbook whose last row names a shared string that does not exist."""
    manual(salida, HOJA_DATOS.replace(
        "</x:sheetData>", '<x:row r="5"><x:c t="s"><x:v>99</x:v></x:c></x:row></x:sheetData>'))


def fila_en_celda(salida):
    """The hand-written workbook with a row that starts inside a cell left open."""
    manual(salida, HOJA_DATOS.replace(
        "</x:sheetData>", '<x:row r="5"><x:c t="inlineStr"><x:is><x:t>a</x:t></x:is>'
        '<x:row r="6"><x:c><x:v>1</x:v></x:c></x:row></x:sheetData>'))


def bomba(salida):
    relleno = b" " * (48 << 20)
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO.replace('<sheet name="Otra" sheetId="1" r:id="rId1"/>', ""))
        z.writestr("xl/_rels/libro.xml.rels", LIBRO_RELS)
        z.writestr("xl/worksheets/hoja2.xml",
                   b'<worksheet><sheetData><row><c t="inlineStr"><is><t>A</t></is></c></row>' +
                   relleno + b"</sheetData></worksheet>")


def paquete(salida, especificacion):
    """A workbook of the sheets a test wrote: SPEC.json holds {"hojas": [[name, xml], ...]} and,
    optionally, "textos" (the shared strings part) and "estilos" (the styles part)."""
    with open(especificacion, encoding="utf-8") as f:
        spec = json.load(f)
    paquete_de(salida, spec["hojas"], spec.get("textos"), spec.get("estilos"))


def paquete_de(salida, hojas_xml, textos=None, estilos=None):
    spec = {"hojas": hojas_xml, "textos": textos, "estilos": estilos}
    hojas = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                    for i, (n, _) in enumerate(spec["hojas"]))
    rels = "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/'
                   'officeDocument/2006/relationships/worksheet" Target="worksheets/h%d.xml"/>'
                   % (i + 1, i + 1) for i in range(len(spec["hojas"])))
    if spec.get("textos") is not None:
        rels += ('<Relationship Id="rIdT" Type="http://schemas.openxmlformats.org/officeDocument/'
                 '2006/relationships/sharedStrings" Target="textos.xml"/>')
    if spec.get("estilos") is not None:
        rels += ('<Relationship Id="rIdE" Type="http://schemas.openxmlformats.org/officeDocument/'
                 '2006/relationships/styles" Target="estilos.xml"/>')
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO.replace(LIBRO[LIBRO.index("<sheets>"):
                                                       LIBRO.index("</sheets>")],
                                                 "<sheets>" + hojas))
        z.writestr("xl/_rels/libro.xml.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'relationships">' + rels + "</Relationships>")
        for i, (_, xml) in enumerate(spec["hojas"]):
            z.writestr("xl/worksheets/h%d.xml" % (i + 1), xml)
        if spec.get("textos") is not None:
            z.writestr("xl/textos.xml", spec["textos"])
        if spec.get("estilos") is not None:
            z.writestr("xl/estilos.xml", spec["estilos"])


def cambiar_directorio(ruta, parte, comprimido=None, tamano=None):
    """Makes the zip's directory (and the part's local header) say other sizes for `parte`."""
    with open(ruta, "rb") as f:
        datos = bytearray(f.read())
    with zipfile.ZipFile(ruta) as z:
        local = z.getinfo(parte).header_offset
    # Local header: compressed size at 18, uncompressed size at 22.
    if comprimido is not None:
        struct.pack_into("<I", datos, local + 18, comprimido)
    if tamano is not None:
        struct.pack_into("<I", datos, local + 22, tamano)
    # Central directory entries: compressed size at 20, uncompressed at 24, name length at 28.
    i = datos.find(b"PK\x01\x02")
    while i >= 0:
        largo = struct.unpack_from("<H", datos, i + 28)[0]
        if bytes(datos[i + 46:i + 46 + largo]) == parte.encode():
            if comprimido is not None:
                struct.pack_into("<I", datos, i + 20, comprimido)
            if tamano is not None:
                struct.pack_into("<I", datos, i + 24, tamano)
        i = datos.find(b"PK\x01\x02", i + 1)
    with open(ruta, "wb") as f:
        f.write(datos)


def mentiroso(salida, mb=96):
    """About 1 KB per MB of sheet, whose directory says the sheet holds 4 KB; the sheet is MB
    megabytes (96 unless told), most of it one cell whose text is cut by comments into pieces of
    1 MB. Written as a stream, so a sheet of gigabytes needs no memory here."""
    trozo = ("A" * (1 << 20) + "<!---->").encode()
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO.replace('<sheet name="Otra" sheetId="1" r:id="rId1"/>', ""))
        z.writestr("xl/_rels/libro.xml.rels", LIBRO_RELS)
        with z.open("xl/worksheets/hoja2.xml", "w", force_zip64=int(mb) >= 4000) as h:
            h.write(b'<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>')
            for _ in range(int(mb)):
                h.write(trozo)
            h.write(b"</t></is></c></row></sheetData></worksheet>")
    cambiar_directorio(salida, "xl/worksheets/hoja2.xml", tamano=4096)


def sin_marcas(salida, mb):
    """A sheet "Datos" with a header row and, below it, one cell of MB megabytes of text without
    markup, mostly one letter (about 1 KB per MB of sheet, under the compression ratio's cap)."""
    import random
    azar = random.Random(7)
    trozo = "".join("a" * 1200 + azar.choice("bcdefghijk") for _ in range(873)).encode()
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO.replace('<sheet name="Otra" sheetId="1" r:id="rId1"/>', ""))
        z.writestr("xl/_rels/libro.xml.rels", LIBRO_RELS)
        with z.open("xl/worksheets/hoja2.xml", "w", force_zip64=int(mb) >= 4000) as h:
            h.write(b'<worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>RAZON_SOCIAL</t>'
                    b'</is></c></row><row r="2"><c t="inlineStr"><is><t>')
            for _ in range(int(mb)):
                h.write(trozo)
            h.write(b"</t></is></c></row></sheetData></worksheet>")


def textos_minimos(salida, cuantos):
    """A sheet whose shared strings part holds CUANTOS strings of one letter each."""
    import random
    azar = random.Random(3)
    bloque = "".join("<si><t>%s</t></si>" % azar.choice("ab") for _ in range(10000)).encode()
    hoja = ('<worksheet><sheetData><row r="1"><c t="s"><v>0</v></c></row><row r="2"><c t="s">'
            '<v>1</v></c></row></sheetData></worksheet>')
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO.replace('<sheet name="Otra" sheetId="1" r:id="rId1"/>', ""))
        z.writestr("xl/_rels/libro.xml.rels", LIBRO_RELS)
        z.writestr("xl/worksheets/hoja2.xml", hoja)
        with z.open("xl/textos.xml", "w", force_zip64=True) as t:
            t.write(b"<sst>")
            for _ in range(int(cuantos) // 10000):
                t.write(bloque)
            t.write(b"</sst>")


def encabezado_repetido(salida, columnas):
    """A sheet "Empresas" whose first row repeats one name in COLUMNS cells (one shared string),
    and a row of data below it."""
    n = int(columnas)
    hoja = ('<worksheet><sheetData><row r="1">' + '<c t="s"><v>0</v></c>' * n +
            '</row><row r="2"><c t="s"><v>1</v></c></row></sheetData></worksheet>')
    paquete_de(salida, [["Empresas", hoja]], "<sst><si><t>Nombre</t></si><si><t>Acme</t></si></sst>")


def inflado(salida):
    """The compression bomb whose directory says its sheet takes 1 GB compressed, more than the
    whole file."""
    bomba(salida)
    cambiar_directorio(salida, "xl/worksheets/hoja2.xml", comprimido=1 << 30)


def relleno(salida, mb, clase):
    """A sheet of about MB megabytes: one text without markup in its first row ("texto"), or
    that many bytes of empty rows ("filas"), and one last row after it."""
    n = int(mb) << 20
    if clase == "texto":
        cuerpo = '<row r="1"><c t="inlineStr"><is><t>' + "a" * n + "</t></is></c></row>"
    else:
        cuerpo = "<row/>" * (n // 6)
    hoja = "<worksheet><sheetData>" + cuerpo + "<row/></sheetData></worksheet>"
    with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", TIPOS)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/libro.xml", LIBRO.replace('<sheet name="Otra" sheetId="1" r:id="rId1"/>', ""))
        z.writestr("xl/_rels/libro.xml.rels", LIBRO_RELS)
        z.writestr("xl/worksheets/hoja2.xml", hoja)


def leer(entrada):
    import openpyxl
    wb = openpyxl.load_workbook(entrada)
    ws = wb.worksheets[0]
    filas, tipos = [], []
    for fila in ws.iter_rows():
        filas.append([c.value for c in fila])
        tipos.append([c.data_type for c in fila])
    anchos = {k: v.width for k, v in ws.column_dimensions.items() if v.width}
    json.dump({"hojas": wb.sheetnames, "filas": filas, "tipos": tipos, "anchos": anchos,
               "columnas": ws.max_column}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    orden, ruta = sys.argv[1], sys.argv[2]
    {"basico-xlsx": basico_xlsx, "basico-xls": basico_xls, "manual": manual, "roto": roto,
     "fila-en-celda": fila_en_celda, "bomba": bomba,
     "leer": leer, "paquete": paquete, "mentiroso": mentiroso,
     "inflado": inflado, "relleno": relleno, "encabezado-repetido": encabezado_repetido,
     "sin-marcas": sin_marcas, "textos-minimos": textos_minimos}[orden](ruta, *sys.argv[3:])

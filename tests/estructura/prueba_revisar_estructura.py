#!/usr/bin/python3
"""The structure check run on small made-up trees: each case changes a clean tree and names the
faults the check must report (none: the change is allowed)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import revisar_estructura  # noqa: E402

# A clean tree: a few libraries in layer order, the grid's private header, a command unit of a
# *_ui library and one of the shell opening a window, a companion linking the data layer.
LIMPIO = {
    "src/logging/CMakeLists.txt": "add_library(tarvex_logging STATIC uLog.cpp)\n",
    "src/logging/uLog.h": "",
    "src/logging/uLog.cpp": '#include "logging/uLog.h"\n',
    "src/common/CMakeLists.txt": (
        "# the folders\n"
        "add_library(tarvex_common STATIC uRutas.cpp)\n"
        "target_link_libraries(tarvex_common PUBLIC tarvex_logging Qt6::Core)\n"),
    # A commented-out include is no include.
    "src/common/uRutas.h": '//#include "data/dBase.h"\n#include "logging/uLog.h"\n',
    "src/common/uRutas.cpp": (
        '#include "uRutas.h"\n#include <QString>\n#include "tarvex_version.h"\n'
        "class TRutas {\n};\n"),
    "src/grid/CMakeLists.txt": (
        "set(FUENTES uGridModelo.cpp uGridModelo.h)\n"
        "add_library(tarvex_grid STATIC ${FUENTES})\n"
        "target_link_libraries(tarvex_grid PUBLIC Qt6::Core)\n"),
    "src/grid/uGridModelo.h": "",
    "src/grid/uGridModelo.cpp": '#include "uGridModelo.h"\n#include "uGridModeloPrivado.h"\n',
    "src/grid/uGridModeloPrivado.h": '#include "grid/uGridModelo.h"\n',
    "src/data/CMakeLists.txt": (
        "add_library(tarvex_data STATIC dBase.cpp uGral.cpp)\n"
        "target_link_libraries(tarvex_data PUBLIC tarvex_common)\n"),
    # Declaring a class of a lower library, or of none of ours, is allowed.
    "src/data/dBase.h": '#include "common/uRutas.h"\nclass TRutas;\nclass QWidget;\n',
    "src/data/dBase.cpp": '#include "data/dBase.h"\n#include "data/uGral.h"\n',
    "src/data/uGral.h": "struct TPersonas final {\n};\n",
    "src/data/uGral.cpp": '#include "data/uGral.h"\n',
    "src/campaigns/CMakeLists.txt": (
        "add_library(tarvex_campaigns STATIC uCampaign.cpp uCampaign.h)\n"
        "target_link_libraries(tarvex_campaigns PUBLIC tarvex_data)\n"
        "add_library(tarvex_campaigns_ui STATIC fCampaigns.cpp uComandosCampaign.cpp)\n"
        "target_link_libraries(tarvex_campaigns_ui PUBLIC tarvex_campaigns\n"
        "                      Qt6::Widgets)\n"),
    "src/campaigns/uCampaign.h": '#include "data/dBase.h"\n',
    "src/campaigns/uCampaign.cpp": '#include "campaigns/uCampaign.h"\n',
    "src/campaigns/fCampaigns.h": '#include "campaigns/uCampaign.h"\n',
    "src/campaigns/fCampaigns.cpp": '#include "fCampaigns.h"\n',
    "src/campaigns/fDialogo.h": "",
    "src/campaigns/uComandosCampaign.cpp": '#include "campaigns/fCampaigns.h"\n',
    "src/shell/CMakeLists.txt": (
        "add_library(tarvex_shell STATIC uComandos.cpp)\n"
        "target_link_libraries(tarvex_shell PUBLIC tarvex_campaigns_ui)\n"
        "add_executable(tarvex main.cpp)\n"
        "target_link_libraries(tarvex PRIVATE tarvex_shell)\n"),
    "src/shell/uComandos.h": "",
    "src/shell/uComandos.cpp": '#include "shell/uComandos.h"\n#include "campaigns/fCampaigns.h"\n',
    "src/shell/main.cpp": '#include "shell/uComandos.h"\n',
    "companion/CMakeLists.txt": (
        "add_library(tarvex01 SHARED tarvex01.cpp dEmpresa.cpp)\n"
        "target_link_libraries(tarvex01 PRIVATE tarvex_data)\n"),
    "companion/tarvex01.cpp": '#include "dEmpresa.h"\n#include "data/dBase.h"\n',
    "companion/dEmpresa.h": "",
    "companion/dEmpresa.cpp": '#include "dEmpresa.h"\n',
    "updater/CMakeLists.txt": (
        "add_executable(suu suu.cpp)\ntarget_link_libraries(suu PRIVATE tarvex_common)\n"),
    "updater/suu.cpp": '#include "common/uRutas.h"\n',
}

# (what the case shows, the files it changes, the texts the faults must hold; none: no fault)
CASOS = [
    ("the clean tree", {}, []),
    ("two headers including each other", {
        "src/data/uGral.h": '#include "data/dBase.h"\n',
        "src/data/dBase.h": '#include "common/uRutas.h"\n#include "uGral.h"\n',
    }, ["ciclo de includes entre src/data/dBase, src/data/uGral",
        "src/data/dBase.h -> src/data/uGral.h", "src/data/uGral.h -> src/data/dBase.h"]),
    ("a cycle through the .cpp files only", {
        "src/data/uGral.cpp": '#include "data/uGral.h"\n#include "data/dBase.h"\n',
    }, ["ciclo de includes entre src/data/dBase, src/data/uGral",
        "src/data/dBase.cpp -> src/data/uGral.h", "src/data/uGral.cpp -> src/data/dBase.h"]),
    ("a cycle of three units", {
        "src/data/uGral.cpp": '#include "data/uGral.h"\n#include "data/uTabla.h"\n',
        "src/data/uTabla.h": "",
        "src/data/uTabla.cpp": '#include "data/dBase.h"\n',
    }, ["ciclo de includes entre src/data/dBase, src/data/uGral, src/data/uTabla"]),
    ("an include up the layers", {
        "src/common/uRutas.cpp": '#include "uRutas.h"\n#include "data/uGral.h"\n',
    }, ["src/common/uRutas.cpp (tarvex_common) incluye src/data/uGral.h (tarvex_data), "
        "que no está debajo de él"]),
    ("an include of a lower library the target does not link", {
        "src/grid/uGridModelo.h": '#include "common/uRutas.h"\n',
    }, ["src/grid/uGridModelo.h (tarvex_grid) incluye src/common/uRutas.h (tarvex_common), "
        "que tarvex_grid no enlaza"]),
    ("a forward declaration of a class of a library above", {
        "src/common/uRutas.h": '#include "logging/uLog.h"\nclass TPersonas;\n',
    }, ["src/common/uRutas.h (tarvex_common) declara TPersonas, definida en src/data/uGral.h "
        "(tarvex_data), que no está debajo de él"]),
    ("a link up the layers", {
        "src/data/CMakeLists.txt": (
            "add_library(tarvex_data STATIC dBase.cpp uGral.cpp)\n"
            "target_link_libraries(tarvex_data PUBLIC tarvex_common PRIVATE tarvex_campaigns)\n"),
    }, ["tarvex_data enlaza tarvex_campaigns, que no está debajo de él"]),
    ("a logic unit including a window header of its own area", {
        "src/campaigns/uCampaign.cpp": '#include "campaigns/uCampaign.h"\n#include "fDialogo.h"\n',
    }, ["la unidad lógica src/campaigns/uCampaign.cpp incluye la ventana src/campaigns/fDialogo.h",
        "src/campaigns/uCampaign.cpp (tarvex_campaigns) incluye src/campaigns/fDialogo.h "
        "(tarvex_campaigns_ui)"]),
    ("a header alone of a folder without a library belongs to the folder's program", {
        "updater/uOpciones.h": '#include "data/dBase.h"\n',
        "updater/suu.cpp": '#include "common/uRutas.h"\n#include "uOpciones.h"\n',
    }, ["updater/uOpciones.h (suu) incluye src/data/dBase.h (tarvex_data), que suu no enlaza"]),
    ("the companion including what it does not link", {
        "companion/dEmpresa.cpp": '#include "dEmpresa.h"\n#include "shell/uComandos.h"\n',
    }, ["companion/dEmpresa.cpp (tarvex01) incluye src/shell/uComandos.h (tarvex_shell), "
        "que tarvex01 no enlaza"]),
]


def escribir(raiz, archivos):
    for ruta, texto in archivos.items():
        destino = os.path.join(raiz, ruta)
        os.makedirs(os.path.dirname(destino), exist_ok=True)
        with open(destino, "w", encoding="utf-8") as f:
            f.write(texto)


class RevisarEstructura(unittest.TestCase):
    def revisar(self, cambios, **opciones):
        with tempfile.TemporaryDirectory() as raiz:
            escribir(raiz, {**LIMPIO, **cambios})
            return revisar_estructura.revisar(raiz, **opciones)

    def test_casos(self):
        for nombre, cambios, esperadas in CASOS:
            with self.subTest(nombre):
                fallas = self.revisar(cambios)
                if not esperadas:
                    self.assertEqual(fallas, [])
                texto = "\n".join(fallas)
                for esperada in esperadas:
                    self.assertIn(esperada, texto)

    def test_un_include_conocido_no_cuenta_para_los_ciclos(self):
        cambios = CASOS[1][1]
        conocidos = {("src/data/uGral.h", "src/data/dBase.h")}
        self.assertEqual(self.revisar(cambios, ciclos_conocidos=conocidos), [])
        # Only that line is excused: the other direction still closes the cycle.
        conocidos = {("src/data/dBase.cpp", "src/data/uGral.h")}
        self.assertNotEqual(self.revisar(cambios, ciclos_conocidos=conocidos), [])


if __name__ == "__main__":
    unittest.main()

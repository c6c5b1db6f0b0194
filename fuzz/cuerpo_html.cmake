tarvex_fuzzer(cuerpo_html SOURCES fuzz_cuerpo_html.cpp LIBS tarvex_editor)

tarvex_fuzzer(limites_html SOURCES fuzz_limites_html.cpp LIBS tarvex_editor)

tarvex_fuzzer(texto SOURCES fuzz_texto.cpp LIBS tarvex_platform)

tarvex_fuzzer(empresas SOURCES fuzz_empresas.cpp LIBS tarvex_data)

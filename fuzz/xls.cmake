tarvex_fuzzer(xls SOURCES fuzz_xls.cpp LIBS tarvex_platform)

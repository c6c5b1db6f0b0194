pkg_check_modules(TARVEX_FUZZ_LIBZIP REQUIRED IMPORTED_TARGET libzip)
tarvex_fuzzer(xlsx SOURCES fuzz_xlsx.cpp LIBS tarvex_platform PkgConfig::TARVEX_FUZZ_LIBZIP)

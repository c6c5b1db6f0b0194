# The import of a workbook and the export of companies, each beside its anchor (openpyxl's
# read-only read, bare libxlsxwriter calls).
pkg_check_modules(TARVEX_BENCH_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
# The workbooks to import are written as a zip of their own parts.
pkg_check_modules(TARVEX_BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
add_executable(bench-transfer ${CMAKE_CURRENT_LIST_DIR}/transfer/bench_transfer.cpp)
target_link_libraries(bench-transfer PRIVATE tarvex_transfer tarvex_data PkgConfig::TARVEX_BENCH_XLSXWRITER
                      PkgConfig::TARVEX_BENCH_LIBZIP)
add_dependencies(bench-transfer gen-directory)

# bench-entradas: the cost of hostile inputs (see bench/entradas/bench_entradas.cpp). Each case
# is a bench/entradas/caso_*.cpp file.
file(GLOB TARVEX_BENCH_CASOS_ENTRADA CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/entradas/caso_*.cpp)
add_executable(bench-entradas ${CMAKE_CURRENT_LIST_DIR}/entradas/bench_entradas.cpp
                              ${TARVEX_BENCH_CASOS_ENTRADA})
target_include_directories(bench-entradas PRIVATE ${CMAKE_CURRENT_LIST_DIR}/entradas)
target_compile_definitions(bench-entradas PRIVATE
    TARVEX_BENCH_BIN_DIR="${TARVEX_BIN_DIR}" TARVEX_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(bench-entradas PRIVATE tarvex_editor_ui tarvex_transfer_ui tarvex_transfer
                                             tarvex_campaigns tarvex_data tarvex_platform
                                             Qt6::Widgets)
add_dependencies(bench-entradas tarvex_dist)

# The synthetic company directory and the load of the company data set from it.
add_executable(gen-directory ${CMAKE_CURRENT_LIST_DIR}/data/gen_directory.cpp)
target_link_libraries(gen-directory PRIVATE tarvex_platform)
target_compile_definitions(gen-directory PRIVATE TARVEX_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")

add_executable(bench-carga ${CMAKE_CURRENT_LIST_DIR}/data/bench_carga.cpp)
target_link_libraries(bench-carga PRIVATE tarvex_data)

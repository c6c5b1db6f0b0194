# The main window over a synthetic directory: opening until the grid shows its first screen,
# the selection and its texts, the selection list and the recipients of the mail command.
add_executable(bench-principal ${CMAKE_CURRENT_LIST_DIR}/shell/bench_principal.cpp)
target_link_libraries(bench-principal PRIVATE tarvex_shell)
target_compile_definitions(bench-principal PRIVATE TARVEX_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")

# The commands that change the selected companies (rating, colour, delete) and "Eliminar correos",
# each step beside the full reading of the companies it replaces.
add_executable(bench-filas ${CMAKE_CURRENT_LIST_DIR}/shell/bench_filas.cpp)
target_link_libraries(bench-filas PRIVATE tarvex_shell)
target_compile_definitions(bench-filas PRIVATE TARVEX_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")

# The main window over a synthetic directory: opening until the grid shows its first screen,
# the selection and its texts, the selection list and the recipients of the mail command.
add_executable(bench-principal ${CMAKE_CURRENT_LIST_DIR}/shell/bench_principal.cpp)
target_link_libraries(bench-principal PRIVATE tarvex_shell)
target_compile_definitions(bench-principal PRIVATE TARVEX_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")

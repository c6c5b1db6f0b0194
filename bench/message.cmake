# "Enviar correo" over a synthetic directory: the message editor opened with the recipients of
# 20,000 companies, its "Enviar" until the campaign file is written, and the same campaign saved
# directly.
add_executable(bench-enviar ${CMAKE_CURRENT_LIST_DIR}/message/bench_enviar.cpp)
target_link_libraries(bench-enviar PRIVATE tarvex_shell)
target_compile_definitions(bench-enviar PRIVATE TARVEX_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")
add_dependencies(bench-enviar gen-directory tarvex_dist)

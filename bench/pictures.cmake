# Turning and resizing a 4,000 × 3,000 photo beside the same bare QImage calls, and how long the
# web-picture dialog's window stalls while a picture downloads from a local server.
add_executable(bench-pictures ${CMAKE_CURRENT_LIST_DIR}/pictures/bench_pictures.cpp)
target_link_libraries(bench-pictures PRIVATE tarvex_editor_ui)
target_compile_definitions(bench-pictures PRIVATE
    TARVEX_SERVIDOR_IMAGENES="${CMAKE_SOURCE_DIR}/tests/pictures/servidor_imagenes.py")

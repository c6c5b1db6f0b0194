# The HTML editor's check of outside HTML: the scan of size and nesting over large texts, and
# what the text engine takes to load the most the editor accepts.
add_executable(bench-html ${CMAKE_CURRENT_LIST_DIR}/editor/bench_html.cpp)
target_link_libraries(bench-html PRIVATE tarvex_editor)

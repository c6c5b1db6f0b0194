# The banded grid over a synthetic directory of 100,000 and 1,000,000 companies.
add_executable(bench-grid ${CMAKE_CURRENT_LIST_DIR}/grid/bench_grid.cpp)
target_link_libraries(bench-grid PRIVATE tarvex_widgets)

# Showing the campaigns list (300 campaigns of 5,000 recipients) and the delivery log of a campaign
# of 100,000 recipients, on the offscreen platform.
add_executable(bench-bitacora ${CMAKE_CURRENT_LIST_DIR}/campaigns_ui/bench_bitacora.cpp)
target_link_libraries(bench-bitacora PRIVATE tarvex_campaigns_ui)
add_dependencies(bench-bitacora tarvex_dist)
target_compile_definitions(bench-bitacora PRIVATE TARVEX_BIN_DIR_BENCH="${TARVEX_BIN_DIR}")

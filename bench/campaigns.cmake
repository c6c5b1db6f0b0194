# Saving and loading a campaign of 100,000 recipients, against a plain bulk insert of the same rows.
add_executable(bench-campaigns ${CMAKE_CURRENT_LIST_DIR}/campaigns/bench_campaigns.cpp)
target_link_libraries(bench-campaigns PRIVATE tarvex_campaigns)
add_dependencies(bench-campaigns tarvex_dist)

# The new-account wizard's detection against loopback servers reached through the guessed host
# name: ports 25 and 587 silent, implicit TLS on 465.
add_executable(bench-asistente ${CMAKE_CURRENT_LIST_DIR}/accounts/bench_asistente.cpp)
target_link_libraries(bench-asistente PRIVATE tarvex_accounts_ui)
target_compile_definitions(bench-asistente PRIVATE
    TARVEX_SMTP_SERVER_BENCH="${CMAKE_SOURCE_DIR}/tests/accounts/smtp_server.py")

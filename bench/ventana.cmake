# The main window on a real X display, driven through XTest (scripts/bench-ventana runs it under
# Xvfb). Built only where the X and XTest development files are installed.
find_package(X11 QUIET)
if(X11_FOUND AND X11_Xtst_FOUND)
    add_executable(bench-ventana ${CMAKE_CURRENT_LIST_DIR}/ventana/bench_ventana.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/ventana/EntradaX.cpp)
    target_include_directories(bench-ventana PRIVATE ${X11_INCLUDE_DIR} ${X11_Xtst_INCLUDE_PATH})
    target_link_libraries(bench-ventana PRIVATE tarvex_shell ${X11_Xtst_LIB} ${X11_LIBRARIES})
    target_compile_definitions(bench-ventana PRIVATE TARVEX_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")
else()
    message(STATUS "bench-ventana not built: the X11 and XTest development files are missing "
                   "(scripts/bench-ventana installs them)")
endif()

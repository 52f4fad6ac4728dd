# x11 back end: presenting a full-HD frame to an X window (a private Xvfb when DISPLAY is unset).
velmor_bench(display_present ${CMAKE_CURRENT_LIST_DIR}/display_present.cpp DEPS velmor_display)
target_sources(bench_display_present PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp)
target_include_directories(bench_display_present PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/x11)

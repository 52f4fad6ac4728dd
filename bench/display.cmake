# x11 back end: presenting a full-HD frame to an X window (a private Xvfb when DISPLAY is unset).
velmor_bench(display_present ${CMAKE_CURRENT_LIST_DIR}/display_present.cpp
             DEPS velmor_display velmor_gdiplus velmor_xvfb)

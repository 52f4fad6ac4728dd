# Drawing layer: a full K-line scene into an off-screen bitmap, then blitted to a window buffer.
velmor_bench(gdiplus_scene ${CMAKE_CURRENT_LIST_DIR}/gdiplus_scene.cpp DEPS velmor_gdiplus)

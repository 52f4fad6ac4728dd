# Window library: building a 200-control layout from the archive, relayout and full repaint
# of a 1280x800 window of 200 controls.
velmor_bench(dui_layout ${CMAKE_CURRENT_LIST_DIR}/dui_layout.cpp DEPS velmor_dui PkgConfig::VELMOR_ZIP)

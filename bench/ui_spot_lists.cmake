# The spot trade panel: 1,000 open orders filled into the list, a pushed order change to its
# repainted row, a page of rows scrolled, a balance change to the repainted account bar; on the
# headless back end.
velmor_bench(ui_spot_lists ${CMAKE_CURRENT_LIST_DIR}/ui_spot_lists.cpp
             DEPS velmor_ui_spot velmor_app velmor_spot velmor_model velmor_dui velmor_gdiplus velmor_win32 velmor_core)
target_compile_definitions(bench_ui_spot_lists PRIVATE VELMOR_SKIN_DIR="${CMAKE_SOURCE_DIR}/skin")

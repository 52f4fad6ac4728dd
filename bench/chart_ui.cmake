# The market board: a pushed ticker reaching its repainted row, and 200 tickers in one loop
# turn (painted once), on the headless back end.
velmor_bench(chart_ui_board ${CMAKE_CURRENT_LIST_DIR}/chart_ui_board.cpp
             DEPS velmor_chartui velmor_model velmor_store velmor_dui velmor_gdiplus velmor_win32 velmor_core)
target_compile_definitions(bench_chart_ui_board PRIVATE VELMOR_SKIN_DIR="${CMAKE_SOURCE_DIR}/skin")

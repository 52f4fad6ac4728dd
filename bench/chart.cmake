# Chart engine: full repaints of one K-line pane with two sub-charts and of the four-pane
# layout at 1920 x 1080, a tick that rewrites the newest bar, a cross-hair move, a zoom step,
# and saving and loading the six frames' templates.
# Side by side, lightweight-charts in Debian's headless Chromium (bench/lightweight-charts/fetch
# puts the npm package into build/lightweight-charts; for the benchmark only): a full repaint at
# the same size, a last-bar update and a cross-hair move, each to the end of the peer's raster,
# printed as ratios after the benchmarks.
velmor_bench(chart_paint ${CMAKE_CURRENT_LIST_DIR}/chart_paint.cpp DEPS velmor_chart velmor_indicators velmor_model
             velmor_store velmor_core velmor_gdiplus velmor_win32 velmor_testsupport)
target_compile_definitions(bench_chart_paint PRIVATE VELMOR_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}")

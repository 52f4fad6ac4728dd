# Indicator engine: all 23 indicators from scratch over 1,024 bars, one rewritten and one
# appended bar; the 13 that TA-Lib also has, side by side with its C core (fetched by
# bench/talib/fetch into build/talib; built here for the benchmark only).
velmor_bench(indicators_eval ${CMAKE_CURRENT_LIST_DIR}/indicators_eval.cpp DEPS velmor_indicators)

set(talib ${CMAKE_SOURCE_DIR}/build/talib)
if(EXISTS ${talib}/src/ta_func/ta_SMA.c)
  file(GLOB talib_srcs ${talib}/src/ta_func/*.c ${talib}/src/ta_common/*.c)
  add_library(bench_talib STATIC EXCLUDE_FROM_ALL ${talib_srcs})
  target_include_directories(bench_talib SYSTEM PUBLIC ${talib}/include
                             PRIVATE ${talib}/src/ta_common ${talib}/src/ta_func)
  target_compile_options(bench_talib PRIVATE -w)
  target_link_libraries(bench_indicators_eval PRIVATE bench_talib)
  target_compile_definitions(bench_indicators_eval PRIVATE VELMOR_WITH_TALIB)
else()
  message(STATUS "TA-Lib source not in build/talib (bench/talib/fetch): indicators_eval runs without it")
endif()

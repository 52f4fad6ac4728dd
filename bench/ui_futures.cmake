# The futures windows on the headless display: a ticker revaluing 40 positions to the
# repainted position list, a keystroke in the order window to its repainted texts, opening the
# order window, 1,000 open orders filled into their list and one pushed change repainted.
if(TARGET velmor_ui_futures)
  velmor_bench(ui_futures ${CMAKE_CURRENT_LIST_DIR}/ui_futures.cpp
               DEPS velmor_ui_futures velmor_ui_spot velmor_app velmor_tasks velmor_futures velmor_rest velmor_dui
                    velmor_win32)
  velmor_use_skin(bench_ui_futures)
endif()

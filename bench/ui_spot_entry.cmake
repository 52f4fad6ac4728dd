# Spot order entry on the headless display: a keystroke in an entry field to its validated,
# repainted texts; switching the order kind of the sell page; opening the spot order window.
if(TARGET velmor_ui_spot)
  velmor_bench(ui_spot_entry ${CMAKE_CURRENT_LIST_DIR}/ui_spot_entry.cpp
               DEPS velmor_ui_spot velmor_app velmor_tasks velmor_dui velmor_win32)
  velmor_use_skin(bench_ui_spot_entry)
endif()

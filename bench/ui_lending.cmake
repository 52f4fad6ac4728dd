# The loan lists on the headless display: a thousand borrows filled into a page, one borrow's
# change repainted.
if(TARGET velmor_ui_spot)
  velmor_bench(ui_lending ${CMAKE_CURRENT_LIST_DIR}/ui_lending.cpp
               DEPS velmor_ui_spot velmor_app velmor_spot velmor_dui velmor_win32)
  velmor_use_skin(bench_ui_lending)
endif()

# Core runtime: Handler posts to the UI thread, and the worker pool.
velmor_bench(core_handler ${CMAKE_CURRENT_LIST_DIR}/core_handler.cpp DEPS velmor_core)
velmor_bench(core_executor ${CMAKE_CURRENT_LIST_DIR}/core_executor.cpp DEPS velmor_core)
# Floors, ceils and cuts at fixed places, against the text rounded to nearest.
velmor_bench(core_numbers ${CMAKE_CURRENT_LIST_DIR}/core_numbers.cpp DEPS velmor_core)

# Local store: the start-up load of every table, and price-alert evaluation on a ticker.
find_package(SQLite3 REQUIRED)
velmor_bench(store_load ${CMAKE_CURRENT_LIST_DIR}/store_load.cpp DEPS velmor_model velmor_testsupport SQLite::SQLite3)
velmor_bench(store_alerts ${CMAKE_CURRENT_LIST_DIR}/store_alerts.cpp DEPS velmor_model)

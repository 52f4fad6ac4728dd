# Application tasks: the data layer's start-up over five databases of 10,000 rows each.
find_package(SQLite3 REQUIRED)
velmor_bench(tasks_startup ${CMAKE_CURRENT_LIST_DIR}/tasks_startup.cpp
             DEPS velmor_root velmor_tasks velmor_model velmor_store velmor_win32 velmor_testsupport SQLite::SQLite3)

# Application tasks: the data layer's start-up over five databases of 10,000 rows each.
velmor_bench(tasks_startup ${CMAKE_CURRENT_LIST_DIR}/tasks_startup.cpp DEPS velmor_tasks)

# The application shell: the program's own cold start to its splash on X11, and its start-up
# over five databases of 10,000 rows, each run a fresh process of the release program.
find_package(SQLite3 REQUIRED)
if(TARGET velmor)
  velmor_bench(app_start ${CMAKE_CURRENT_LIST_DIR}/app_start.cpp DEPS velmor_xvfb velmor_store velmor_core SQLite::SQLite3)
  add_dependencies(bench_app_start velmor)
  target_compile_definitions(bench_app_start PRIVATE VELMOR_PROGRAM="$<TARGET_FILE:velmor>")
endif()

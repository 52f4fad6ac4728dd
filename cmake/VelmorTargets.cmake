# Helpers shared by every folder's CMakeLists.txt.

# velmor_include_scope(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
# Lets <target> include the files of each source folder by their usual path ("core/Handler.h")
# and nothing else of the tree. There is no include path to the source root: the target's
# include directory in the build tree holds one symlink per folder it exposes, so a library
# sees only its own folder and those of what it links (with PUBLIC or INTERFACE, what links
# it sees the folders too).
function(velmor_include_scope target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "velmor_include_scope(${target}): no folder ${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# velmor_unity_exclusions(<sources...>)
# In a unity build (CMAKE_UNITY_BUILD, which the CI flavours use to compile in about half the
# time) the sources of one target are compiled a batch at a time in one translation unit. Xlib's
# headers define macros (Status, None, Bool, True, Success …) that break every file after them in a
# batch, so a source that includes them is compiled on its own.
function(velmor_unity_exclusions)
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} x11 REGEX "#include <X11/" LIMIT_COUNT 1)
    if(x11)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# velmor_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [EXCLUDE <files...>])
# A static library of every .cpp file in the calling folder (not its subfolders), less the
# excluded ones (an executable's main, say). DEPS are what the folder's headers include (its
# users see them too); PRIVATE_DEPS are what only its sources use.
function(velmor_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  velmor_unity_exclusions(${srcs})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    velmor_include_scope(${target} PUBLIC ${folder})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    velmor_include_scope(${target} INTERFACE ${folder})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS} Threads::Threads)
  endif()
endfunction()

# velmor_test(<name> [DEPS <targets...>] [TIMEOUT <s>] [TSAN])
# One test program of every .cpp file in the calling folder, run by CTest as one test. It may
# include its own folder ("tests/store/...") and what it links: the libraries under test and
# the fixtures of tests/support.
# Each test program runs with its own VELMOR_HOME so that no test touches the user's files.
# TSAN marks a suite that exercises threads: the ThreadSanitizer flavour runs only those. The
# other suites still exist there as targets (so a folder may add sources or definitions to its
# suite) but are left out of the default build and of CTest.
function(velmor_test name)
  cmake_parse_arguments(ARG "TSAN" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  velmor_unity_exclusions(${srcs})
  add_executable(test_${name} ${srcs})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  velmor_include_scope(test_${name} PRIVATE ${folder})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  if(VELMOR_TSAN AND NOT ARG_TSAN)
    set_target_properties(test_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  # The suite's application folder exists before it runs, as a user's would after set-up.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "VELMOR_HOME=${CMAKE_BINARY_DIR}/testhome/${name};VELMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# velmor_bench(<name> <source> [DEPS <targets...>])
function(velmor_bench name src)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${src})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

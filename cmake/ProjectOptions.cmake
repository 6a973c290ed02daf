# Warning and sanitizer flags for the project's own targets (not for third-party code).
add_library(gloamtide_options INTERFACE)
target_compile_options(gloamtide_options INTERFACE -Wall -Wextra -Wpedantic)
if(GLOAMTIDE_WERROR)
  target_compile_options(gloamtide_options INTERFACE -Werror)
endif()
if(GLOAMTIDE_SANITIZE)
  target_compile_options(gloamtide_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(gloamtide_options INTERFACE -fsanitize=address,undefined)
endif()
if(GLOAMTIDE_FUZZ)
  # Every own target is instrumented for coverage; only fuzz targets link libFuzzer's main.
  target_compile_options(gloamtide_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(gloamtide_options INTERFACE -fsanitize=address,undefined)
endif()
add_custom_target(fuzzers)

# gloamtide_test(NAME SOURCES... LIBS ... [PREFIX text]): a GoogleTest executable registered with CTest;
# PREFIX tells apart the tests of an executable built again from the same sources.
function(gloamtide_test name)
  cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main gloamtide_options)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 TEST_PREFIX "${ARG_PREFIX}")
endfunction()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt, in name order,
# skipping the ones listed after the call. Lets each subsystem own its folder's build file.
function(gloamtide_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT child IN_LIST ARGN AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# gloamtide_fuzzer(NAME SOURCES... LIBS... CORPUS dir [FUZZ_ARGS flags...]): a fuzz target
# (LLVMFuzzerTestOneInput). With GLOAMTIDE_FUZZ it is a libFuzzer program, run over its corpus with the
# FUZZ_ARGS flags (such as a limit on one allocation); otherwise the corpus driver runs it once over each
# file. Either way CTest runs it over its corpus once, as a regression test.
function(gloamtide_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;FUZZ_ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gloamtide_options)
  add_dependencies(fuzzers ${name})
  if(GLOAMTIDE_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${ARG_FUZZ_ARGS} ${ARG_CORPUS})
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/common/fuzz/corpus_driver.cpp)
    add_test(NAME ${name}_corpus COMMAND ${name} ${ARG_CORPUS})
  endif()
  set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 120)
endfunction()

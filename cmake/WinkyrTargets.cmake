# Small helpers that give every folder the same shape of target.
#
#   winkyr_core_library(<name> [DEPS ...] [SYSTEM_DEPS ...])
#       Static library of the current folder's *.cpp / *.h (no Qt allowed).
#   winkyr_ui_library(<name> [DEPS ...] [SYSTEM_DEPS ...] [EXCLUDE file ...])
#       Static library of Qt widgets for a folder's window part (ui/ sibling); EXCLUDE leaves
#       files of the folder out (app/ keeps main.cpp for the executable).
#   winkyr_backend_library(<name> [DEPS ...])
#       Platform backend library (the only non-UI place that may use Qt).
#   winkyr_testing_library(<name> [DEPS ...])
#       Test-support library of a testing/ folder (recording backends, fixtures): linked only by
#       tests, tools, benchmarks and other test-support libraries.
#   winkyr_test(<folder> [DEPS ...] [READER_FUZZ] [DISPLAY filter] [THREADS file_test.cpp ...])
#       The GoogleTest programs of tests/<folder>/*.cpp, labelled <folder>. DISPLAY names (as a
#       --gtest_filter) the tests that need an X display: where xvfb-run is found they are left out
#       of the tests run on the offscreen platform, and the folder runs them under xvfb-run itself
#       (see tests/app), so that no test skips for want of a display. Files listed after
#       THREADS (tests that start threads: workers, monitors, forms run from a worker) form a second
#       program, test_<folder>_threads, whose tests also carry the label `threads`; the
#       ThreadSanitizer preset builds and runs only those. Other *.cpp files that are not
#       *_test.cpp (shared fixtures) go into both programs. READER_FUZZ adds the bounded mutation
#       runner of file readers (tests/common/readerfuzz.h) with its counting operator new. Sets
#       WINKYR_TEST_TARGETS in the caller.
#   winkyr_benchmark(<name> SOURCES ... [DEPS ...])
#       One Google Benchmark program.
#
# tests/layout checks the layering from a manifest of every target the build defines (its
# layer, folder and links), written by winkyr_write_layout_manifest at the end of the top level.

function(_winkyr_collect_sources out_sources out_headers)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${out_sources} ${_src} PARENT_SCOPE)
  set(${out_headers} ${_hdr} PARENT_SCOPE)
endfunction()

function(_winkyr_library name layer)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  _winkyr_collect_sources(_src _hdr)
  foreach(_excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${_excluded})
  endforeach()
  if(_src OR ARG_EXTRA_SOURCES)
    add_library(${name} STATIC ${_src} ${ARG_EXTRA_SOURCES})
    set(_scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(_scope INTERFACE)
  endif()
  if(_hdr)
    target_sources(${name} ${_scope} FILE_SET HEADERS BASE_DIRS ${CMAKE_SOURCE_DIR} FILES ${_hdr})
  endif()
  target_include_directories(${name} ${_scope} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} ${_scope} ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  # Seen only by the library's own header check (VERIFY_INTERFACE_HEADER_SETS), which asks whether
  # each public header compiles alone and never links its objects: no optimisation, debug
  # information or sanitizers, whatever the preset.
  target_compile_options(${name} INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${name}_verify_interface_header_sets>:-O0;-g0;-fno-sanitize=all>")
  set_target_properties(${name} PROPERTIES WINKYR_LAYER ${layer})
endfunction()

function(winkyr_core_library name)
  _winkyr_library(${name} core ${ARGN})
endfunction()

function(winkyr_backend_library name)
  _winkyr_library(${name} backend ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

function(winkyr_testing_library name)
  _winkyr_library(${name} testing ${ARGN})
endfunction()

function(winkyr_ui_library name)
  _winkyr_library(${name} ui ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
endfunction()

# One test program of `sources` for tests/<folder>, its tests labelled `labels`; the tests that
# match `DISPLAY` are not discovered.
function(_winkyr_test_program name folder labels)
  cmake_parse_arguments(ARG "" "DISPLAY" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(all_tests ${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${WINKYR_TEST_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TARGET stage_data)
    add_dependencies(${name} stage_data)
  endif()
  set(_home ${CMAKE_BINARY_DIR}/testhome/${name})
  # The environment comes through `cmake -E env` as the program's launcher: a list-valued
  # ENVIRONMENT property does not survive gtest_discover_tests, which splits it at each ';'.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;KYR_HOME=${WINKYR_STAGE_DIR};XDG_DATA_HOME=${_home}/data;XDG_CONFIG_HOME=${_home}/config;QT_QPA_PLATFORM=offscreen;WINKYR_SOURCE_DIR=${CMAKE_SOURCE_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp;TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
  set(_filter "")
  if(ARG_DISPLAY)
    set(_filter TEST_FILTER "-${ARG_DISPLAY}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    ${_filter}
    PROPERTIES LABELS ${folder})
  # gtest_discover_tests splits every list in its PROPERTIES, so further labels are set by a
  # script that CTest reads after the discovered tests (their names are in <name>_TESTS).
  list(REMOVE_ITEM labels ${folder})
  if(labels)
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${_script}
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${folder};${labels}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
  endif()
endfunction()

function(winkyr_test folder)
  cmake_parse_arguments(ARG "READER_FUZZ" "DISPLAY" "DEPS;THREADS" ${ARGN})
  # Without xvfb-run the display tests stay among the others, where they show as skipped.
  find_program(XVFB_RUN xvfb-run)
  set(_display "")
  if(XVFB_RUN AND ARG_DISPLAY)
    set(_display DISPLAY ${ARG_DISPLAY})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_READER_FUZZ)
    list(APPEND _src ${CMAKE_SOURCE_DIR}/tests/common/readerfuzz.cpp)
    list(REMOVE_DUPLICATES _src)
  endif()
  string(REPLACE "/" "_" _name "test_${folder}")
  set(_threaded "")
  foreach(_file IN LISTS ARG_THREADS)
    list(APPEND _threaded ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
  endforeach()
  set(_support ${_src})
  list(FILTER _support EXCLUDE REGEX "_test\\.cpp$")
  set(_plain ${_src})
  if(_threaded)
    list(REMOVE_ITEM _plain ${_threaded})
  endif()
  set(_targets "")
  if(NOT _plain STREQUAL _support)
    _winkyr_test_program(${_name} ${folder} ${folder} SOURCES ${_plain} DEPS ${ARG_DEPS} ${_display})
    list(APPEND _targets ${_name})
  endif()
  if(_threaded)
    _winkyr_test_program(${_name}_threads ${folder} "${folder};threads" SOURCES ${_threaded} ${_support}
                         DEPS ${ARG_DEPS} ${_display})
    list(APPEND _targets ${_name}_threads)
    add_dependencies(threads_tests ${_name}_threads)
  endif()
  set(WINKYR_TEST_TARGETS ${_targets} PARENT_SCOPE)
endfunction()

function(winkyr_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(all_benchmarks ${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

function(_winkyr_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _winkyr_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Writes every library and program of the build for the layout test, one line each:
# name|layer|folder|links. The layer is the one the helpers above gave (core, backend, ui,
# testing), else test, bench or tool by the folder, program for other executables and system
# for other libraries; links are the target's direct links, generator expressions unwrapped.
function(winkyr_write_layout_manifest)
  _winkyr_targets_below(${CMAKE_SOURCE_DIR} _targets)
  set(_text "")
  foreach(t IN LISTS _targets)
    get_target_property(_type ${t} TYPE)
    if(_type STREQUAL "UTILITY" OR _type STREQUAL "OBJECT_LIBRARY" OR t MATCHES "_verify_interface_header_sets$")
      continue()
    endif()
    get_target_property(_dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR} ${_dir})
    get_target_property(_layer ${t} WINKYR_LAYER)
    if(NOT _layer)
      if(_folder MATCHES "^tests(/|$)")
        set(_layer test)
      elseif(_folder MATCHES "^bench(/|$)")
        set(_layer bench)
      elseif(_folder MATCHES "^tools(/|$)")
        set(_layer tool)
      elseif(_type STREQUAL "EXECUTABLE")
        set(_layer program)
      else()
        set(_layer system)
      endif()
    endif()
    set(_links "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _links ${_direct})
      endif()
    endif()
    get_target_property(_interface ${t} INTERFACE_LINK_LIBRARIES)
    if(_interface)
      list(APPEND _links ${_interface})
    endif()
    list(TRANSFORM _links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    list(FILTER _links EXCLUDE REGEX "^\\$<")
    list(REMOVE_DUPLICATES _links)
    string(REPLACE ";" " " _links "${_links}")
    if(_folder STREQUAL "")
      set(_folder ".")
    endif()
    string(APPEND _text "${t}|${_layer}|${_folder}|${_links}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layout/targets.txt "${_text}")
endfunction()

# Small helpers that give every folder the same shape of target.
#
#   winkyr_core_library(<name> [DEPS ...] [SYSTEM_DEPS ...])
#       Static library of the current folder's *.cpp / *.h (no Qt allowed).
#   winkyr_ui_library(<name> [DEPS ...] [SYSTEM_DEPS ...] [EXCLUDE file ...])
#       Static library of Qt widgets for a folder's window part (ui/ sibling); EXCLUDE leaves
#       files of the folder out (app/ keeps main.cpp for the executable).
#   winkyr_backend_library(<name> [DEPS ...])
#       Platform backend library (the only non-UI place that may use Qt).
#   winkyr_test(<folder> [DEPS ...] [READER_FUZZ])
#       One GoogleTest program of tests/<folder>/*.cpp. READER_FUZZ adds the bounded mutation
#       runner of file readers (tests/common/readerfuzz.h) with its counting operator new.
#   winkyr_benchmark(<name> SOURCES ... [DEPS ...])
#       One Google Benchmark program.
#
# Every library records its layer and links for tests/layout, which checks that
# links only go downwards.

set_property(GLOBAL PROPERTY WINKYR_TARGETS "")

function(_winkyr_collect_sources out_sources out_headers)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${out_sources} ${_src} PARENT_SCOPE)
  set(${out_headers} ${_hdr} PARENT_SCOPE)
endfunction()

function(_winkyr_register target layer)
  set_property(GLOBAL APPEND PROPERTY WINKYR_TARGETS ${target})
  set_property(GLOBAL PROPERTY WINKYR_LAYER_${target} ${layer})
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY WINKYR_FOLDER_${target} ${_rel})
  set_property(GLOBAL PROPERTY WINKYR_DEPS_${target} ${ARGN})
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
  _winkyr_register(${name} ${layer} ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
endfunction()

function(winkyr_core_library name)
  _winkyr_library(${name} core ${ARGN})
endfunction()

function(winkyr_backend_library name)
  _winkyr_library(${name} backend ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

function(winkyr_ui_library name)
  _winkyr_library(${name} ui ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
endfunction()

function(winkyr_test folder)
  cmake_parse_arguments(ARG "READER_FUZZ" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_READER_FUZZ)
    list(APPEND _src ${CMAKE_SOURCE_DIR}/tests/common/readerfuzz.cpp)
    list(REMOVE_DUPLICATES _src)
  endif()
  string(REPLACE "/" "_" _name "test_${folder}")
  add_executable(${_name} ${_src})
  target_link_libraries(${_name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${_name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TARGET stage_data)
    add_dependencies(${_name} stage_data)
  endif()
  set(_home ${CMAKE_BINARY_DIR}/testhome/${_name})
  # The environment comes through `cmake -E env` as the program's launcher: a list-valued
  # ENVIRONMENT property does not survive gtest_discover_tests, which splits it at each ';'.
  set_target_properties(${_name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;KYR_HOME=${WINKYR_STAGE_DIR};XDG_DATA_HOME=${_home}/data;XDG_CONFIG_HOME=${_home}/config;QT_QPA_PLATFORM=offscreen;WINKYR_SOURCE_DIR=${CMAKE_SOURCE_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
  gtest_discover_tests(${_name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    PROPERTIES LABELS ${folder})
endfunction()

function(winkyr_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Writes each library's layer, folder and links for the layout test.
function(winkyr_write_layout_manifest)
  get_property(_targets GLOBAL PROPERTY WINKYR_TARGETS)
  set(_text "")
  foreach(t IN LISTS _targets)
    get_property(_layer GLOBAL PROPERTY WINKYR_LAYER_${t})
    get_property(_folder GLOBAL PROPERTY WINKYR_FOLDER_${t})
    get_property(_deps GLOBAL PROPERTY WINKYR_DEPS_${t})
    string(REPLACE ";" " " _deps "${_deps}")
    string(APPEND _text "${t}|${_layer}|${_folder}|${_deps}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layout/targets.txt "${_text}")
endfunction()

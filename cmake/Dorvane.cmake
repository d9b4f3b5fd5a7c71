# Helpers shared by every folder: sources are picked up by glob so that a new
# file needs no edit of the build files. dorvane_finish(), called once at the end
# of the top-level file, gives every target of the project the shared precompiled
# headers and the install rules, so a new library or program needs nothing more
# than its add_library / add_executable / dorvane_test.

include(GNUInstallDirs)

# Where an installed tree keeps the project's own shared libraries, out of the
# system's library folder; programs find them through their RUNPATH.
set(DORVANE_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/dorvane")

function(dorvane_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# dorvane_split_sources(MACRO name SOURCES files... USING out NOT_USING out)
# Splits sources by whether the macro can change what they compile to: whether it
# is named in the source or in a project header it includes (directly or not).
# Those that do not use it can be compiled once for two builds that differ only
# in that macro. Editing a file of the sources' folders runs the configuration
# again, so that the split follows the code.
function(dorvane_split_sources)
  cmake_parse_arguments(S "" "MACRO;USING;NOT_USING" "SOURCES" ${ARGN})
  set(_using "")
  set(_not_using "")
  set(_folders "")
  foreach(_source IN LISTS S_SOURCES)
    get_filename_component(_folder "${_source}" DIRECTORY)
    list(APPEND _folders "${_folder}")
    set(_pending "${_source}")
    set(_seen "")
    set(_uses OFF)
    while(_pending AND NOT _uses)
      list(POP_FRONT _pending _file)
      if(_file IN_LIST _seen)
        continue()
      endif()
      list(APPEND _seen "${_file}")
      file(READ "${_file}" _text)
      string(FIND "${_text}" "${S_MACRO}" _at)
      if(NOT _at EQUAL -1)
        set(_uses ON)
        break()
      endif()
      get_filename_component(_here "${_file}" DIRECTORY)
      string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" _includes "${_text}")
      foreach(_include IN LISTS _includes)
        string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" _name "${_include}")
        foreach(_base IN ITEMS "${_here}" "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
          if(EXISTS "${_base}/${_name}")
            get_filename_component(_resolved "${_base}/${_name}" ABSOLUTE)
            list(APPEND _pending "${_resolved}")
            break()
          endif()
        endforeach()
      endforeach()
    endwhile()
    if(_uses)
      list(APPEND _using "${_source}")
    else()
      list(APPEND _not_using "${_source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _folders)
  foreach(_folder IN LISTS _folders)
    file(GLOB _watched CONFIGURE_DEPENDS "${_folder}/*.cpp" "${_folder}/*.hpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_watched})
  endforeach()
  set(${S_USING} ${_using} PARENT_SCOPE)
  set(${S_NOT_USING} ${_not_using} PARENT_SCOPE)
endfunction()

# How ctest runs the test programs: one test per case, each in its own process (the
# default, for picking single cases with -R), or, with DORVANE_TESTS_PER_PROGRAM, one
# test per program that runs all its cases in one process, or per part of it for
# programs split into SHARDS parts (GoogleTest's sharding) so that ctest can run the
# parts side by side. A program's cases then share its start-up and what its
# fixtures make once per program; each case still starts on a fresh container root.
option(DORVANE_TESTS_PER_PROGRAM "Register one ctest test per test program (or per shard of it)" OFF)
# The bound of a whole program's test, or a shard's.
set(DORVANE_PROGRAM_TIMEOUT 300 CACHE STRING "Seconds a test program (or a shard) may take under ctest")

# dorvane_test(NAME target DIR dir LINKS libs... [DEFINES defs...] [SOURCES files...] [TIMEOUT seconds]
#              [SHARDS parts] [PER_CASE])
# The program's sources are DIR's *.cpp, or SOURCES when given. An OBJECT library
# made with dorvane_test_objects may be among LINKS: its compiled sources join the
# program. Each case may take TIMEOUT seconds (120 unless given). With
# DORVANE_TESTS_PER_PROGRAM the program is one test, or SHARDS tests when given,
# unless PER_CASE keeps it at one test per case (a program whose cases mostly run
# other programs, or one whose cases do not yet all pass in one process).
function(dorvane_test)
  cmake_parse_arguments(T "PER_CASE" "NAME;DIR;TIMEOUT;SHARDS" "LINKS;DEFINES;SOURCES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  if(T_SOURCES OR "SOURCES" IN_LIST T_KEYWORDS_MISSING_VALUES)
    set(_srcs ${T_SOURCES})
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  endif()
  add_executable(${T_NAME} ${_srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${T_DIR})
  if(T_DEFINES)
    target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINES})
  endif()
  set_property(TARGET ${T_NAME} PROPERTY DORVANE_TEST ON)
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ${DORVANE_UNITY_TESTS}
                                              UNITY_BUILD_BATCH_SIZE ${DORVANE_UNITY_BATCH})
  if(DORVANE_UNITY_TESTS)
    # A batched source is no longer the main file, so GCC warns about fixtures in
    # anonymous namespaces as if they were in a header.
    target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT DORVANE_TESTS_PER_PROGRAM OR T_PER_CASE)
    gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT})
  elseif(T_SHARDS EQUAL 1)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${DORVANE_PROGRAM_TIMEOUT})
  else()
    math(EXPR _last "${T_SHARDS} - 1")
    foreach(_index RANGE ${_last})
      math(EXPR _part "${_index} + 1")
      set(_test "${T_NAME}.part${_part}of${T_SHARDS}")
      add_test(NAME ${_test} COMMAND ${T_NAME})
      set_tests_properties(${_test} PROPERTIES TIMEOUT ${DORVANE_PROGRAM_TIMEOUT}
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${_index}")
    endforeach()
  endif()
endfunction()

# dorvane_test_objects(NAME target SOURCES files... LINKS libs... [DEFINES defs...])
# Test sources compiled once, as a test program's are, for several test programs
# to link (see dorvane_split_sources).
function(dorvane_test_objects)
  cmake_parse_arguments(T "" "NAME" "LINKS;DEFINES;SOURCES" ${ARGN})
  add_library(${T_NAME} OBJECT ${T_SOURCES})
  # Built as the programs' own sources are: position-independent executable code.
  set_target_properties(${T_NAME} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${T_NAME} PRIVATE -fPIE)
  target_link_libraries(${T_NAME} PUBLIC ${T_LINKS} GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(T_DEFINES)
    target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINES})
  endif()
  set_property(TARGET ${T_NAME} PROPERTY DORVANE_TEST ON)
endfunction()

# dorvane_resources(IDENTIFIER bundle-identifier DIR folder)
# A bundle's resource folder: installed as share/dorvane/<identifier>, and laid
# out the same way at the top of the build tree (a link to the source folder), so
# that programs and tests find it beside them either way.
function(dorvane_resources)
  cmake_parse_arguments(R "" "IDENTIFIER;DIR" "" ${ARGN})
  if(NOT R_IDENTIFIER OR NOT IS_DIRECTORY "${R_DIR}")
    message(FATAL_ERROR "dorvane_resources needs IDENTIFIER and an existing DIR")
  endif()
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/share/dorvane")
  file(CREATE_LINK "${R_DIR}" "${PROJECT_BINARY_DIR}/share/dorvane/${R_IDENTIFIER}" SYMBOLIC)
  install(DIRECTORY "${R_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/dorvane/${R_IDENTIFIER}")
endfunction()

# ---- precompiled headers ----------------------------------------------------
# The standard and library headers nearly every source includes, parsed once per
# build instead of once per source. Two precompiled headers, as GCC only takes
# one built with the same position-independence and definitions: one for
# libraries (-fPIC) and one for test programs (-fPIE, with GoogleTest). Adding a
# header that few sources use makes every source slower to start, so the lists
# hold only what most of them include anyway.
# Test programs compile their sources in batches (one translation unit per batch),
# which shares the parsing and the template code of the headers they all include.
option(DORVANE_UNITY_TESTS "Compile each test program's sources in batches" ON)
option(DORVANE_UNITY_LIBRARIES "Compile each library's sources in batches" ON)
set(DORVANE_UNITY_BATCH 16 CACHE STRING "Test sources per batch (0: one batch per program)")
option(DORVANE_PCH "Precompile the widely used standard and library headers" ON)

set(DORVANE_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <chrono> <cmath> <compare> <concepts> <condition_variable> <cstddef>
  <cstdint> <deque> <exception> <filesystem> <fstream> <functional> <iterator> <limits> <map> <memory>
  <mutex> <optional> <set> <sstream> <stdexcept> <string> <string_view> <thread> <type_traits>
  <unordered_map> <utility> <variant> <vector>
  <nlohmann/json.hpp>)
set(DORVANE_TEST_PCH_HEADERS ${DORVANE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

function(_dorvane_pch_carriers)
  set(_source "${PROJECT_BINARY_DIR}/dorvane_pch.cpp")
  if(NOT EXISTS "${_source}")
    file(WRITE "${_source}" "// Carries the shared precompiled headers.\n")
  endif()
  add_library(dorvane_pch OBJECT "${_source}")
  target_link_libraries(dorvane_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(dorvane_pch PRIVATE ${DORVANE_PCH_HEADERS})
  if(TARGET GTest::gtest)
    add_library(dorvane_test_pch OBJECT "${_source}")
    # Flags as a test program's sources get them.
    set_target_properties(dorvane_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(dorvane_test_pch PRIVATE -fPIE)
    target_link_libraries(dorvane_test_pch PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    target_precompile_headers(dorvane_test_pch PRIVATE ${DORVANE_TEST_PCH_HEADERS})
  endif()
endfunction()

function(_dorvane_targets out dir)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _dorvane_targets(_more "${_sub}")
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# A target that sets its own precompiled headers keeps them; one whose flags must
# differ from its kind's (GCC then rejects the shared header, an error under
# -Werror) sets the target property DORVANE_PCH to OFF.
function(_dorvane_use_pch target carrier)
  get_target_property(_own ${target} PRECOMPILE_HEADERS)
  get_target_property(_reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(_wanted ${target} DORVANE_PCH)
  if(_own OR _reused OR (DEFINED _wanted AND NOT _wanted STREQUAL "_wanted-NOTFOUND" AND NOT _wanted)
     OR NOT TARGET ${carrier})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${carrier})
endfunction()

function(dorvane_finish)
  if(DORVANE_PCH)
    _dorvane_pch_carriers()
  endif()
  _dorvane_targets(_all "${PROJECT_SOURCE_DIR}")
  foreach(_target IN LISTS _all)
    if(_target MATCHES "^dorvane_(test_)?pch$")
      continue()
    endif()
    get_target_property(_type ${_target} TYPE)
    get_target_property(_dir ${_target} SOURCE_DIR)
    get_target_property(_test ${_target} DORVANE_TEST)
    file(RELATIVE_PATH _where "${PROJECT_SOURCE_DIR}" "${_dir}")
    set(_shipped ON)
    if(_where MATCHES "^(tests|bench)(/|$)")
      set(_shipped OFF)
    endif()

    get_target_property(_unity ${_target} DORVANE_UNITY)
    if(DORVANE_UNITY_LIBRARIES AND NOT _test AND NOT _unity STREQUAL "OFF"
       AND _type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      set_target_properties(${_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DORVANE_UNITY_BATCH})
      # As for the test programs: a batched source is not the main file.
      target_compile_options(${_target} PRIVATE -Wno-subobject-linkage)
    endif()

    if(DORVANE_PCH)
      if(_test)
        _dorvane_use_pch(${_target} dorvane_test_pch)
      elseif(_type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
        _dorvane_use_pch(${_target} dorvane_pch)
      endif()
    endif()

    if(_shipped AND _type STREQUAL "SHARED_LIBRARY")
      set_target_properties(${_target} PROPERTIES INSTALL_RPATH "$ORIGIN")
      install(TARGETS ${_target} LIBRARY DESTINATION "${DORVANE_INSTALL_LIBDIR}")
    elseif(_shipped AND _type STREQUAL "EXECUTABLE")
      file(RELATIVE_PATH _libs "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${DORVANE_INSTALL_LIBDIR}")
      set_target_properties(${_target} PROPERTIES INSTALL_RPATH "$ORIGIN/${_libs}")
      install(TARGETS ${_target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    endif()
  endforeach()
endfunction()

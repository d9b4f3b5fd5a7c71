# Helpers shared by every folder: sources are picked up by glob so that a new
# file needs no edit of the build files.

function(dorvane_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# dorvane_test(NAME target SOURCES_DIR dir LINKS libs... [DEFINES defs...])
function(dorvane_test)
  cmake_parse_arguments(T "" "NAME;DIR" "LINKS;DEFINES" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  add_executable(${T_NAME} ${_srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${T_DIR})
  if(T_DEFINES)
    target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINES})
  endif()
  gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# Full debug info is about half of a test source's compile time (the expanded test macros
# and fixtures); line tables are enough for stack traces and the sanitizers' reports. The
# system's own libraries keep full debug info.
option(VX_TEST_FULL_DEBUG_INFO "Full debug info in the test programs' own sources" OFF)

# vx_add_test(<name> SOURCES ... LIBS ...)
# One test program per area. Every test runs with a private registry folder and the
# offscreen Qt platform, so nothing reads or writes the user's real configuration.
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vx_testsupport GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT VX_TEST_FULL_DEBUG_INFO)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;VYX_REGISTRY=${PROJECT_BINARY_DIR}/test-registry;LANG=C.UTF-8")
endfunction()

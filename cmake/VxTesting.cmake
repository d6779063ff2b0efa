find_package(GTest REQUIRED)
include(GoogleTest)

# Full debug info is about half of a test source's compile time (the expanded test macros
# and fixtures); line tables are enough for stack traces and the sanitizers' reports. The
# system's own libraries keep full debug info.
option(VX_TEST_FULL_DEBUG_INFO "Full debug info in the test programs' own sources" OFF)
# The test programs' own sources are compiled with -O1: -O2 adds a fifth to a third to
# their compile time and buys nothing there, since the code under test comes from the
# system's libraries, which keep the build type's optimisation.

# vx_add_test(<name> SOURCES ... LIBS ...)
# One test program per area. Every test runs with a private registry folder and the
# offscreen Qt platform, so nothing reads or writes the user's real configuration.
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vx_testsupport GTest::gtest GTest::gtest_main)
  if(NOT VX_TEST_FULL_DEBUG_INFO)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
  if(VYX_SANITIZE)
    # Sanitized, a test source compiles in half the time at -O0 without the fuzzers'
    # coverage counters, which serve no purpose in a test's own code; the sanitizers check
    # it as well at -O0.
    target_compile_options(${name} PRIVATE -O0)
    if(VYX_FUZZ)
      target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
  else()
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;VYX_REGISTRY=${PROJECT_BINARY_DIR}/test-registry;LANG=C.UTF-8")
endfunction()

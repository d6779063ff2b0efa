# Sanitizer and fuzzing builds.
#
#   -DVYX_SANITIZE=ON  everything (platform libraries, system code, modules, tools, tests)
#                      with AddressSanitizer and UndefinedBehaviorSanitizer; undefined
#                      behaviour stops the program (-fno-sanitize-recover=all).
#   -DVYX_FUZZ=ON      clang only: everything gets libFuzzer's coverage instrumentation
#                      (-fsanitize=fuzzer-no-link) and each fuzz target is also linked
#                      with libFuzzer (fuzz_<target>). With VYX_SANITIZE in the same
#                      folder, one build serves the sanitizer suite and the fuzzers.
#
# sanitize.sh and tools/fuzz.sh use clang 14 for both; g++ 12 works for VYX_SANITIZE too.
option(VYX_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VYX_FUZZ "Link the fuzz targets with libFuzzer (clang only)" OFF)

if(VYX_SANITIZE)
  set(vx_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${vx_sanitize_flags})
  add_link_options(${vx_sanitize_flags})
  # g++'s flow analysis sees through the sanitizer checks badly and reports unset members
  # inside the standard library (<regex>'s std::function); clang has no such warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(VYX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VYX_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # The sanitizer runtime also answers the coverage callbacks of programs that are not
  # linked with libFuzzer (tests, tools, the host).
  if(NOT VYX_SANITIZE)
    message(FATAL_ERROR "VYX_FUZZ needs VYX_SANITIZE")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# clang links the sanitizer runtimes into executables only; a shared library or module
# leaves their symbols to the executable that loads it, which every executable of a
# sanitized build is. "--no-undefined" on a module cannot hold then.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (VYX_SANITIZE OR VYX_FUZZ))
  set(VX_MODULE_NO_UNDEFINED "")
else()
  set(VX_MODULE_NO_UNDEFINED "LINKER:--no-undefined")
endif()

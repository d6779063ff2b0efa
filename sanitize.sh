#!/usr/bin/env bash
# The sanitizer suite: builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan and runs the whole test suite there, with leak checking. Undefined
# behaviour stops the program, like a memory error.
#
# The compiler is clang 14: one build serves the suite and the fuzzers (it carries
# libFuzzer's coverage instrumentation and links the fuzz targets; tools/fuzz.sh uses the
# same folder). -O1 keeps the build fast and the stacks readable; assertions stay on.
# Extra arguments go to ctest; JOBS sets the parallel jobs, BUILD_DIR the folder.
set -euo pipefail
cd "$(dirname "$0")"
ROOT="$(pwd)"

tools/packages.sh clang-14 libclang-rt-14-dev

BUILD_DIR="${BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
tools/sanitize/configure.sh "$BUILD_DIR"
cmake --build "$BUILD_DIR" -j "$JOBS"
echo "[ci] sanitizer build: $SECONDS s"
SECONDS=0

# The programs are sanitized themselves, so nothing is preloaded: subprocesses that are
# not ours (python3 with ezdxf) run as they always do and ignore these variables.
# intercept_tls_get_addr=0: clang 14's record of the dynamic TLS blocks (those of modules the
# host loads with dlopen) holds ranges that are no memory under this glibc, and the leak
# check's tracer then dies scanning them ("Tracer caught signal 11", LeakSanitizer's fatal
# error at the exit of a cadhost run that loads VyxCut); which run meets it moves with the
# layout of the code. Without the record those blocks are heap blocks like any other.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$ROOT/tools/sanitize/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# Drawings of a third-party parts library for the corpus test (skipped when not fetched).
tools/librecad_korpus.sh "$BUILD_DIR"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 900 "$@"
echo "[ci] sanitizer tests: $SECONDS s"

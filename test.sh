#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds everything and runs the whole
# test suite with CTest. Extra arguments go to ctest; JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"

tools/packages.sh

BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
# A unity build: most of a source's compile time is parsing the same headers.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_UNITY_BUILD=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
echo "[ci] normal build: $SECONDS s"
SECONDS=0
# Drawings of a third-party parts library for the corpus test (skipped when not fetched).
tools/librecad_korpus.sh "$BUILD_DIR"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 900 "$@"
echo "[ci] normal tests: $SECONDS s"

#!/usr/bin/env bash
# Builds the system and starts the host program with the VyxCut modules loaded.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
if [ ! -x "$BUILD_DIR/bin/cadhost" ]; then
  echo "The host program (cadhost) is not built yet; there is nothing to run." >&2
  exit 1
fi
exec "$BUILD_DIR/bin/cadhost" "$@"

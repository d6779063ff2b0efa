#!/usr/bin/env bash
# Configures the clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the
# libFuzzer instrumentation in the given folder (sanitize.sh and tools/fuzz.sh share it).
# The benchmarks are left out: no test runs them, and timing sanitized code means nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B "$1" -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DVYX_SANITIZE=ON -DVYX_FUZZ=ON -DVX_BENCHMARKS=OFF -DVX_UNITY_BUILD=ON

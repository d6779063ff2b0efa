#!/usr/bin/env bash
# tools/alone_check.sh [--update] [--all] [--only REGEX] [build folder]
#
# Checks that every source compiles on its own, as the default build compiles it. The
# unity build of CI compiles sources in batches, where a source may lean on what a
# neighbour in its batch included or defined; this check compiles each source by itself.
#
# It configures the default (not unity) build with clang 14 in the build folder (default
# build-alone), with the benchmarks, and runs the Qt code generators, whose output sources
# include. Then tools/alone_check.py compiles with -fsyntax-only each source that the
# record tools/alone_checked.txt does not already hold with the same inputs (the
# compiler, the header packages, the command and every file of the project it includes),
# and a few recorded ones drawn at random, as many at a time as there are cores.
#   --update   writes the record anew (run it before a commit that touches sources or
#              headers, and commit the record: CI then compiles only what changed)
#   --all      compiles every source, whatever the record holds
#   --only RE  only the sources whose paths match RE (the record is left as it is)
#
# Why clang and -fsyntax-only: compiling every source alone, as the default build does,
# costs about three times the unity build; clang's front end alone checks the same in a
# little less than that, and both compilers read the same standard library and Qt
# headers, so what a source fails to include fails with either. Warnings stay errors.
# Why a record: even so, every source alone took 4,300 s of processor time (71 minutes,
# 36 on two cores), more than CI on two cores can spare; a source whose inputs are those
# of a passed check compiles as it did then. With the record up to date, the check costs
# the configuration, the code generators and the few sources drawn again.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
py=()
B=""
while (($#)); do
  case "$1" in
    --update|--all) py+=("$1") ;;
    --only) py+=("$1" "$2"); shift ;;
    *) B="$1" ;;
  esac
  shift
done
B="${B:-build-alone}"
case "$B" in /*) ;; *) B="$ROOT/$B" ;; esac
"$ROOT/tools/packages.sh" clang-14 >/dev/null
start=$SECONDS
mkdir -p "$B"
cmake -S "$ROOT" -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O0" "-DCMAKE_C_FLAGS=-O0" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVX_UNITY_BUILD=OFF -DVX_BENCHMARKS=ON \
  >"$B/configure.log" 2>&1 || { cat "$B/configure.log"; echo "alone_check: configure failed"; exit 2; }
# The Qt code generators of every target, run directly: their ninja targets would first
# build every library the target links, which the check does not need (nothing else
# generates a header).
find "$B" -path '*/CMakeFiles/*_autogen.dir/AutogenInfo.json' -print0 |
  xargs -0 -r -P "$(nproc)" -I{} sh -c 'cd "$(dirname "$(dirname "$(dirname "$1")")")" && cmake -E cmake_autogen "$1" None' sh {} \
  >"$B/generate.log" 2>&1 || { tail -50 "$B/generate.log"; echo "alone_check: the code generators failed"; exit 2; }
python3 "$ROOT/tools/alone_check.py" "$B" --root "$ROOT" "${py[@]}"
rc=$?
echo "[ci] alone check: $((SECONDS - start)) s"
exit $rc

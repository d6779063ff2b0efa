#!/usr/bin/env bash
# tools/unity_check.sh <source folder> <compiler: gcc|clang> [regex of source paths to check]
# Checks that every target compiles as a unity build whatever its batches: configures
# <source folder>/build-u-<compiler> as a unity build with ALL sources of a target in
# one batch (the strictest check: any two sources of a target meet), runs the Qt code
# generators and builds the precompiled headers, then compiles each unity file whose
# sources match the regex with -fsyntax-only (as many at a time as there are cores) and
# prints the errors. Exit 0 when there are none.
set -uo pipefail
wt=$(cd "$1" && pwd) comp=$2 re=${3:-.}
B="$wt/build-u-$comp"
mkdir -p "$B"
if [ "$comp" = clang ]; then cc=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVYX_SANITIZE=ON -DVYX_FUZZ=ON -DVX_BENCHMARKS=OFF)
else cc=(); fi
cmake -S "$wt" -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O0 -DVX_UNITY_BUILD=ON -DVX_UNITY_BATCH_SIZE=0 "${cc[@]}" >"$B/configure.log" 2>&1 || { echo "configure failed: $B/configure.log"; exit 2; }
gen=$(ninja -C "$B" -t targets all 2>/dev/null | grep -oE '^[A-Za-z0-9_]+_autogen:' | tr -d : | sort -u)
[ -n "$gen" ] && ninja -C "$B" $gen >/dev/null 2>&1
# The precompiled headers too: clang reads the one of its target with every source.
pch=$(ninja -C "$B" -t targets all 2>/dev/null | grep -oE '^[^:]+cmake_pch\.hxx\.pch' | sort -u)
[ -n "$pch" ] && ninja -C "$B" $pch >/dev/null 2>&1
python3 - "$B" "$re" >"$B/unity.cmds" <<'PY'
import json,re,sys,os
B,rx=sys.argv[1],re.compile(sys.argv[2])
for e in json.load(open(os.path.join(B,'compile_commands.json'))):
    f=e['file']
    if '/Unity/' not in f: continue
    srcs=[m for m in re.findall(r'#include "([^"]+)"',open(f).read())]
    if not any(rx.search(s) for s in srcs): continue
    cmd=re.sub(r' -o \S+',' -o /dev/null',e['command'])
    cmd=re.sub(r' -MD -MT \S+ -MF \S+','',cmd)
    print(f"cd {e['directory']} && {cmd} -fsyntax-only 2>&1 | grep -E 'error' | head -60")
PY
n=$(wc -l <"$B/unity.cmds")
out=$(xargs -d '\n' -P "$(nproc)" -I{} bash -c '{}' <"$B/unity.cmds" 2>&1)
if [ -n "$out" ]; then echo "$out"; echo "unity_check: errors in the $n unity files checked"; exit 1; fi
echo "unity_check: $n unity files, no errors"

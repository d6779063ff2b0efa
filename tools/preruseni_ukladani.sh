#!/usr/bin/env bash
# Kills a process that saves a large project at many random moments and checks after
# each kill that the project file is the old or the new one, whole, and that the backups
# are whole: the crash test of test_cut with more kills than the suite's 200.
#
#   tools/preruseni_ukladani.sh [kills (default 2000)] [build folder (default build)]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-2000}"
build="${2:-build}"
binary="$build/bin/test_cut"
[ -x "$binary" ] || { echo "build $binary first (cmake --build $build --target test_cut)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VYX_REGISTRY="$work" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 VYX_POCET_PRERUSENI="$kills" \
    "$binary" --gtest_filter='BezpecneUkladaniTest.AKillAtAnyMomentOfASave*'

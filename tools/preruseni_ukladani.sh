#!/usr/bin/env bash
# Kills processes that save at many random moments, with more kills than the suite's:
#  - a large project (test_cut): after each kill the project file is the old or the new
#    one, whole, and the backups are whole;
#  - a large drawing (test_host, about 128 MB unless VYX_ENTIT_VYKRESU says how many
#    entities): after each kill the drawing is the old or the new one, whole, and the
#    open that follows leaves no stray file beside it.
#
#   tools/preruseni_ukladani.sh [project kills (default 2000)] [build folder (default build)]
#                               [drawing kills (default 100)]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-2000}"
build="${2:-build}"
drawingKills="${3:-100}"
for binary in "$build/bin/test_cut" "$build/bin/test_host"; do
    [ -x "$binary" ] || { echo "build $binary first (cmake --build $build --target $(basename "$binary"))"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VYX_REGISTRY="$work" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 VYX_POCET_PRERUSENI="$kills" \
    "$build/bin/test_cut" --gtest_filter='BezpecneUkladaniTest.AKillAtAnyMomentOfASave*'
VYX_REGISTRY="$work" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 VYX_POCET_PRERUSENI_VYKRESU="$drawingKills" \
    VYX_ENTIT_VYKRESU="${VYX_ENTIT_VYKRESU:-1100000}" \
    "$build/bin/test_host" --gtest_filter='DrawingFiles.AKillAtAnyMomentOfASave*'

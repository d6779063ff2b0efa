#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a given time:
#
#   tools/fuzz.sh <target> <seconds> [libFuzzer options...]
#   tools/fuzz.sh --list
#
# Builds the target in the clang sanitizer build (build-asan, shared with sanitize.sh),
# starts from the seeds (tests/fuzz/corpus/<target>) and the regression inputs
# (tests/fuzz/regressions/<target>), and keeps new corpus entries in a scratch folder
# (FUZZ_SCRATCH, default a fresh folder under /dev/shm or /tmp), never in the repository.
# An input that crashes, hangs (10 s) or allocates too much (1 GB at once, 2 GB in all)
# is saved under build-asan/fuzz-artifacts/<target>/. At the end the executions and the
# corpus size are printed. Exit status: libFuzzer's (0 when nothing was found).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build-asan}"
# Every target of tests/fuzz/CMakeLists.txt.
TARGETS=(dxf registry archive catalogue catalogue_table lisp script linetype shape linetype_conversion
         bedding body model_base network xsit route tables project dib profile_paths terrain
         ordevo)
TARGETS+=(render)
TARGETS+=(autotrasa height_text)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${TARGETS[@]}"
  exit 0
fi
if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh <target> <seconds> [libFuzzer options...]   (targets: tools/fuzz.sh --list)" >&2
  exit 2
fi
TARGET="$1"
SECONDS_TO_RUN="$2"
shift 2
if ! printf '%s\n' "${TARGETS[@]}" | grep -qx "$TARGET"; then
  echo "unknown target $TARGET (targets: ${TARGETS[*]})" >&2
  exit 2
fi

tools/packages.sh clang-14 libclang-rt-14-dev
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  tools/sanitize/configure.sh "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --target "fuzz_$TARGET" -j "${JOBS:-$(nproc)}"

if [ -z "${FUZZ_SCRATCH:-}" ]; then
  base=/tmp
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
  FUZZ_SCRATCH="$(mktemp -d "$base/vyxfuzz-$TARGET-XXXXXX")"
fi
mkdir -p "$FUZZ_SCRATCH"
ARTIFACTS="$ROOT/$BUILD_DIR/fuzz-artifacts/$TARGET"
mkdir -p "$ARTIFACTS"
SEEDS="$ROOT/tests/fuzz/corpus/$TARGET"
REGRESSIONS="$ROOT/tests/fuzz/regressions/$TARGET"
DICT=()
if [ -f "$ROOT/tests/fuzz/dict/$TARGET.dict" ]; then DICT=("-dict=$ROOT/tests/fuzz/dict/$TARGET.dict"); fi
READ_ONLY=("$SEEDS")
if [ -d "$REGRESSIONS" ]; then READ_ONLY+=("$REGRESSIONS"); fi

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
# The suite's suppressions (sanitize.sh): memory that a system library keeps for the life
# of the process is no finding of ours at the end of a run either.
export LSAN_OPTIONS="suppressions=$ROOT/tools/sanitize/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
export VYX_REGISTRY="$FUZZ_SCRATCH/registry"
mkdir -p "$VYX_REGISTRY"
LOG="$FUZZ_SCRATCH/fuzz.log"
echo "fuzzing $TARGET for $SECONDS_TO_RUN s; new corpus entries in $FUZZ_SCRATCH/corpus"
mkdir -p "$FUZZ_SCRATCH/corpus"
touch "$LOG.start"
set +e
"$BUILD_DIR/bin/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=10 \
  -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$ARTIFACTS/" "${DICT[@]}" "$@" \
  "$FUZZ_SCRATCH/corpus" "${READ_ONLY[@]}" 2>&1 | tee "$LOG"
status=${PIPESTATUS[0]}
set -e

# The last count libFuzzer printed: its final statistics, or the last status line of -fork.
runs="$( (grep -o 'stat::number_of_executed_units: [0-9]*' "$LOG" || grep -o '^#[0-9]*' "$LOG" || true) |
        tail -1 | tr -d '#' | awk '{print $NF}')"
echo
echo "target:     $TARGET"
echo "executions: ${runs:-unknown}"
echo "corpus:     $(find "$FUZZ_SCRATCH/corpus" -type f | wc -l) new entries in $FUZZ_SCRATCH/corpus," \
     "$(find "${READ_ONLY[@]}" -type f | wc -l) seeds and regression inputs"
echo "findings:   $(find "$ARTIFACTS" -type f -newer "$LOG.start" | wc -l) new file(s) in $ARTIFACTS"
exit "$status"

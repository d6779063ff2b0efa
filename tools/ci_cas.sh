#!/usr/bin/env bash
# Times CI (.ci/run) on a fresh clone, as CI runs it, on a given number of cores.
#
#   tools/ci_cas.sh [-c cores] [-w ccache-folder] [-k] [commit]
#
#   -c N   run on the first N cores the machine gives this process (taskset); default all
#   -w D   use the compiler cache in folder D (warm when a run filled it before); default a
#          new empty cache, so the run is cold, as on a new machine
#   -k     keep the clone (and the new cache) in the printed folder
#   commit the commit to clone; default HEAD of this checkout
#
# Prints the log's phase marks (test.sh and sanitize.sh print "[ci] <phase>: N s") and
# the whole time; the full log is kept in the work folder on failure or with -k.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

cores="" cache="" keep=0
while getopts "c:w:k" opt; do
  case $opt in
    c) cores="$OPTARG" ;;
    w) cache="$OPTARG" ;;
    k) keep=1 ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
commit="${1:-HEAD}"
commit="$(git -C "$ROOT" rev-parse --verify "$commit^{commit}")" || exit 2

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ci-cas.XXXXXX")"
git clone -q --no-local "$ROOT" "$WORK/vyx" && git -C "$WORK/vyx" checkout -q "$commit" || exit 2
if [ -z "$cache" ]; then
  cache="$WORK/ccache"
fi
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"

# The first N cores of those this process may use.
pin=()
if [ -n "$cores" ]; then
  mapfile -t allowed < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
  if ((cores > ${#allowed[@]})); then
    echo "ci_cas: only ${#allowed[@]} cores here" >&2
    exit 2
  fi
  list="$(IFS=,; echo "${allowed[*]:0:cores}")"
  pin=(taskset -c "$list")
fi

echo "ci_cas: $(git -C "$ROOT" log -1 --format='%h %s' "$commit")"
echo "ci_cas: cores ${cores:-all ($(nproc))}, compiler cache $cache, log $WORK/ci.log"
start=$(date +%s)
(cd "$WORK/vyx" && CI=true CCACHE_DIR="$cache" "${pin[@]}" bash .ci/run) >"$WORK/ci.log" 2>&1
rc=$?
end=$(date +%s)
grep '^\[ci\]' "$WORK/ci.log"
grep -E '^[0-9]+% tests passed|tests failed out of' "$WORK/ci.log"
echo "ci_cas: exit $rc after $((end - start)) s"
if ((rc == 0 && keep == 0)); then
  rm -rf "$WORK"
else
  echo "ci_cas: kept $WORK"
fi
exit $rc

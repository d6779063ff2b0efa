#!/bin/bash
# Arguments on the command line change nothing, Qt's own options neither: with the window
# system named in the environment (one that does not exist), "-platform minimal" on the
# command line is not taken, and the program stops at once for want of a window system
# instead of running on the one its command line names.
set -u
program="$1"
slozka=$(mktemp -d)
trap 'rm -rf "$slozka"' EXIT
vystup=$(HOME="$slozka" VYX_REGISTRY="$slozka/registr" QT_QPA_PLATFORM=vyx_zadna_platforma \
         timeout 60 "$program" -platform minimal -reverse -style fusion 2>&1)
kod=$?
if [ "$kod" -eq 124 ]; then
    echo "the program ran on the window system its command line named"
    exit 1
fi
if ! grep -q "vyx_zadna_platforma" <<<"$vystup"; then
    echo "the program did not ask for the window system of its environment (exit $kod):"
    echo "$vystup"
    exit 1
fi
echo "ok"

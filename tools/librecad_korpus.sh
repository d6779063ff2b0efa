#!/usr/bin/env bash
# Fetches the drawings of the Debian package librecad-data (a third-party parts library)
# into <build folder>/librecad-data, for the test LibrecadCorpus.*. Only the package's
# files are unpacked; nothing is installed. When the package cannot be fetched (no
# network, no apt), the folder stays absent and the test is skipped.
set -uo pipefail

BUILD_DIR="${1:?build folder}"
TARGET="$BUILD_DIR/librecad-data"
[ -d "$TARGET/usr/share/librecad" ] && exit 0

mkdir -p "$BUILD_DIR"
WORK="$(mktemp -d "$BUILD_DIR/librecad-data.XXXXXX")" || exit 0
trap 'rm -rf "$WORK"' EXIT
if ( cd "$WORK" && apt-get download librecad-data >/dev/null 2>&1 ) &&
   deb="$(ls "$WORK"/librecad-data_*.deb 2>/dev/null | head -n 1)" && [ -n "$deb" ] &&
   dpkg-deb -x "$deb" "$WORK/unpacked" 2>/dev/null; then
    rm -rf "$TARGET"
    mv "$WORK/unpacked" "$TARGET"
    echo "librecad-data: $(find "$TARGET" -name '*.dxf' | wc -l) drawings in $TARGET"
else
    echo "librecad-data could not be fetched; its test will be skipped" >&2
fi
exit 0

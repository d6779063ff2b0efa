#!/usr/bin/env bash
# Builds what it runs (the host program, the modules, the catalogue editor and their data;
# not the tests) and starts the host program with VyxCut and VyxCInit loaded, as
# installed from the build tree: the machine hive of the registry names the build's data folder as the
# install folders and a folder of the user's as the data folders.
#
#   ./run.sh [drawing.dxf]                                   the window (needs a display)
#   ./run.sh --script file.scr [--open in.dxf] [--save out.dxf]   headless, no display
#   ./run.sh vuvuvadaz                                       the pipe-catalogue editor (needs a display)
#
# Without --script the host opens its window: the drawing, the command line (type VC for
# the main dialog), picking with the mouse. With --script it runs headless: every script
# line is a command, a LISP call in parentheses, or an answer to the current prompt, and
# the first failing line stops it with a non-zero exit. The host runs in the folder run.sh
# was started from: file names are taken from there, and the window's Soubor > Otevřít
# opens there while the drawing has no folder of its own.
set -euo pipefail
# Where the user works: the host opens its file dialogs there (--start-dir) and takes the
# drawing and file names given here relative to it.
START_DIR="$(pwd)"
cd "$(dirname "$0")"
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
# The Debian packages the build needs, when missing (as root, or with sudo).
tools/packages.sh
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Only what runs: the host program, the modules, the catalogue editor and their data.
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vx_program
BUILD="$(cd "$BUILD_DIR" && pwd)"

export VYX_REGISTRY="${VYX_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/pilverando}"
DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}/pilverando"
mkdir -p "$VYX_REGISTRY" "$DATA_HOME/VyxCut/MENU" "$DATA_HOME/LIN"
# Linetypes and their shapes live in the shared data folder.
cp -u "$ROOT"/data/LIN/* "$DATA_HOME/LIN/" 2>/dev/null || true
# VyxCut's partial menu, which VyxCInit loads into the profile.
cp -u "$ROOT"/data/MENU/VyxCut.mns "$DATA_HOME/VyxCut/MENU/"
cat > "$VYX_REGISTRY/HKLM.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Pilverando]
"CommonInstallPath"="$BUILD/data/"
"CommonDataPath"="$DATA_HOME/"

[HKEY_LOCAL_MACHINE\\Software\\Pilverando\\VyxCut]
"InstallPath"="$BUILD/data/"
"DataPath"="$DATA_HOME/VyxCut/"
REG

if [ "${1:-}" = vuvuvadaz ]; then
  # The pipe-catalogue editor: the standard catalogue from the build, the user's in the data folder.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display for the catalogue editor's window" >&2
    exit 2
  fi
  exec "$BUILD/bin/Vuvuvadaz"
fi

windowed=1
for arg in "$@"; do
  case "$arg" in --script|--render) windowed=0 ;; esac
done
if [ "$windowed" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display for the window; run headless with: ./run.sh --script file.scr [--open in.dxf] [--save out.dxf]" >&2
  exit 2
fi
cd "$START_DIR"
exec "$BUILD/bin/cadhost" --start-dir "$START_DIR" --load "$BUILD/lib/VyxCut.so" --load "$BUILD/lib/VyxCInit.so" "$@"

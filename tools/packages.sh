#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, and any further
# packages named as arguments, when they are missing (as root, or with sudo).
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config ccache lld
          qt6-base-dev qt6-translations-l10n libxcb1-dev libicu-dev libfreetype-dev
          fonts-liberation fonts-dejavu-core
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          python3 python3-ezdxf
          xvfb xdotool
          "$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

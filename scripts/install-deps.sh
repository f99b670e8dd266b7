#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with, when any
# of them is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-serialport-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev
  fp-compiler
  # The window end-to-end test: an X server, input and screenshots.
  xvfb xdotool imagemagick python3
  # The checks of the files shipped for other programs: XML, desktop
  # entries, AppStream metadata.
  libxml2-utils desktop-file-utils appstream
  # The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
  # Qt's own French texts for the French edition.
  qt6-translations-l10n
  # Window placement under a real window manager.
  openbox x11-utils
  # The package and the files made for other programs, checked by their own
  # tools: the .deb (lintian), AppStream metadata, desktop entries, XML, the
  # MIME type database and manual pages.
  lintian appstream desktop-file-utils libxml2-utils shared-mime-info man-db file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

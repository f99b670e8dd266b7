#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Its data files
# (e2.rom, RTC.ram, sm.ini) live beside the built program unless --data-dir
# DIR is given; the first start copies e2.rom from the factory image the
# build writes to build/share/kelvamqt, and later builds never replace it.
# Extra arguments are passed to kelvamqt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/kelvamqt" "$@"

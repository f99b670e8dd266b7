#!/usr/bin/env bash
# Builds the Debian package (build/kelvamqt_VERSION_ARCH.deb) and checks it
# with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
nice cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
nice cmake --build build -j"$(nproc)"
(cd build && cpack -G DEB)
lintian --fail-on error build/kelvamqt_*.deb

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: the full
# build (Qt window tests on the offscreen platform included), then the Qt-free
# tests again built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then a few seconds of every fuzz target (skipped where clang is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

# Includes run one way down the layers of the sources.
"$root/scripts/check-layers.sh"

build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

sanitize=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=Debug -DKELVA_WITH_QT=OFF -DKELVA_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build "$sanitize" -j"$jobs" --target kelva_tests kelvamqt-headless factory_e2 compressed_docs
(cd "$sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

# Fuzz smoke runs: every target's kept findings replayed, then 3 seconds of
# fuzzing each (scripts/fuzz.sh prints a notice and skips without clang).
FUZZ_JOBS=$jobs FUZZ_FRESH=1 "$root/scripts/fuzz.sh" "${FUZZ_SMOKE_SECONDS:-3}"

#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs
# each for SECONDS (default 60) on a copy of its seed corpus, after replaying
# its kept findings. A finding stops with the crash input written to
# build-fuzz/findings/<target>/; keep it in fuzz/regressions/<target>/ once
# the fault is mended.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# FUZZ_JOBS=N runs N targets at once (default 1); FUZZ_FRESH=1 starts from
# the seed corpus alone instead of the corpus grown by earlier runs. Without
# clang the script prints a notice and does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-1}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "notice: clang++ is not installed; the fuzz targets are skipped"
  exit 0
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVA_FUZZ=ON -DKELVA_WITH_QT=OFF -DKELVA_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target kelva_fuzz_targets

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in "$root"/fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

run_one() {
  local name=$1
  local program=$build/fuzz/fuzz-$name
  local regressions=$root/fuzz/regressions/$name
  local work=$build/corpus/$name
  # A smoke run starts from the seeds alone, not from what longer runs found.
  if [[ -n ${FUZZ_FRESH:-} ]]; then
    work=$build/corpus-fresh/$name
    rm -rf "$work"
  fi
  local findings=$build/findings/$name
  mkdir -p "$work" "$findings"
  if [[ -d $regressions ]] && compgen -G "$regressions/*" >/dev/null; then
    "$program" -runs=0 "$regressions"/* >"$build/logs/$name.replay.log" 2>&1 || {
      echo "$name: a kept finding fails again (see $build/logs/$name.replay.log)"
      return 1
    }
  fi
  local started=$SECONDS status=0
  "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$name.log" | tail -1)
  if ((status == 0)); then
    echo "$name: $((SECONDS - started)) s, ${execs:-?} inputs, no finding"
  else
    echo "$name: FINDING after $((SECONDS - started)) s, ${execs:-?} inputs (see $build/logs/$name.log and $findings/)"
    return 1
  fi
}

mkdir -p "$build/logs"
status=0
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status

#!/usr/bin/env bash
# Lists every #include that runs against the layer order of the sources and
# fails when there is one. A file may include its own layer and any layer
# below it; the order, top to bottom:
#   shell, headless, devtools -> flight -> link -> instrument/app -> instrument/menus
#   -> instrument/display -> instrument/core -> hardware -> common, text
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

# Rank of a path below src/ (higher runs on top).
rank_of() {
  case "$1" in
    shell/*|headless/*|devtools/*|tools/*) echo 9 ;;
    flight/*) echo 8 ;;
    link/*) echo 7 ;;
    instrument/app/*) echo 6 ;;
    instrument/menus/*) echo 5 ;;
    instrument/display/*) echo 4 ;;
    instrument/core/*) echo 3 ;;
    hardware/*) echo 2 ;;
    common/*|text/*) echo 1 ;;
    *) echo 0 ;;
  esac
}

bad=0
while IFS= read -r line; do
  file=${line%%:*}
  target=$(sed -E 's/.*#include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:}")
  [[ -e $target ]] || continue          # system or generated header
  from=$(rank_of "$file")
  to=$(rank_of "$target")
  if ((to > from)); then
    echo "upward include: $file -> $target"
    bad=$((bad + 1))
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' --include='*.inc' -E '^[[:space:]]*#include[[:space:]]*"' . | sed 's|^\./||; s|:[0-9]*:|:|')

if ((bad)); then
  echo "$bad include(s) run against the layer order" >&2
  exit 1
fi
echo "layers: no upward include"

#!/usr/bin/env bash
# Checks every file the project ships for another program with that
# program's own tool: each XML file (the FlightGear protocol, MIME type and
# AppStream files) with xmllint, each desktop entry with
# desktop-file-validate, AppStream metadata with appstreamcli besides.
# Picks the files up by name under data/ and tools/, so a new one is checked
# without being listed here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

for tool in xmllint desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

bad=0
checked=0
while IFS= read -r -d '' file; do
  checked=$((checked + 1))
  case $file in
    *.metainfo.xml|*.appdata.xml)
      xmllint --noout "$file" && appstreamcli validate --no-net "$file" >/dev/null || { echo "bad: $file" >&2; bad=$((bad + 1)); } ;;
    *.xml)
      xmllint --noout "$file" || { echo "bad: $file" >&2; bad=$((bad + 1)); } ;;
    *.desktop)
      # desktop-file-validate exits 0 on warnings: a warning is taken as a
      # fault too (hints are advice and pass).
      out=$(desktop-file-validate "$file" 2>&1) && status=0 || status=$?
      if ((status)) || grep -qE ': (error|warning):' <<<"$out"; then
        echo "$out" >&2; echo "bad: $file" >&2; bad=$((bad + 1))
      fi ;;
  esac
done < <(find data tools -type f \( -name '*.xml' -o -name '*.desktop' \) -print0 | sort -z)

if ((checked == 0)); then
  echo "no shipped XML or desktop file found under data/ and tools/" >&2
  exit 1
fi
if ((bad)); then
  echo "$bad shipped file(s) failed their check" >&2
  exit 1
fi
echo "shipped files: $checked checked, all well-formed and valid"

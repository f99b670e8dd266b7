#!/usr/bin/env bash
# A rebuild never replaces the user's e2.rom in the build folder: the first
# start of the built program (its plain command line, no --data-dir) seeds
# e2.rom from the build's factory image; a setting is changed; the factory
# image is made again as after a change of the instrument's core; the
# setting is still there, and a second start keeps it.
#
#   rebuild_keeps_user_e2.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
factory=$build/share/kelvamqt/e2.rom
work=$(mktemp -d /tmp/kelva-rebuild-XXXXXX)
# The build folder's own data files are the developer's: kept and put back.
saved=()
for name in e2.rom RTC.ram sm.ini; do
  if [[ -e $build/$name ]]; then mv "$build/$name" "$work/$name.saved"; saved+=("$name"); fi
done
restore() {
  rm -f "$build/e2.rom" "$build/RTC.ram" "$build/sm.ini"
  for name in "${saved[@]}"; do mv "$work/$name.saved" "$build/$name"; done
  rm -rf "$work"
}
trap restore EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# No serial port of this machine: as a user would set it in sm.ini.
printf '[Ports]\nCOM1=%s/no-port\nUSB=off\n' "$work" > "$build/sm.ini"
printf 'wait 0.5\nclose\n' > "$work/start.txt"
"$build/kelvamqt-headless" "$work/start.txt" > "$work/first.log" 2>&1 || fail "first start: $(cat "$work/first.log")"
cmp -s "$factory" "$build/e2.rom" || fail "the first start is not on the factory panel"

# A setting: item 1 taken off the panel in the designer's move mode.
cat > "$work/change.txt" <<'SCRIPT'
menu Button1Click
wait 3
menu Showpaneldesignaid1Click
click TForm8.Button2
set TForm8.ListBox1 1
set TForm8.RadioGroup1 0
click TForm8.Button2
wait 0.1
close
SCRIPT
"$build/kelvamqt-headless" "$work/change.txt" > "$work/change.log" 2>&1 || fail "change: $(cat "$work/change.log")"
cmp -s "$factory" "$build/e2.rom" && fail "the setting did not reach e2.rom"
cp "$build/e2.rom" "$work/changed.rom"

# The core changed: the generator is newer than the factory image, so the
# build makes the image again.
before=$(stat -c %Y "$factory")
sleep 1
touch "$build/kelva-make-factory-e2"
cmake --build "$build" --target factory_e2 > "$work/build.log" 2>&1 || fail "rebuild: $(cat "$work/build.log")"
after=$(stat -c %Y "$factory")
[[ $before != "$after" ]] || fail "the rebuild did not make the factory image again"
cmp -s "$work/changed.rom" "$build/e2.rom" || fail "the rebuild replaced the user's e2.rom"

"$build/kelvamqt-headless" "$work/start.txt" > "$work/second.log" 2>&1 || fail "second start: $(cat "$work/second.log")"
cmp -s "$work/changed.rom" "$build/e2.rom" || fail "the setting is gone after the rebuild"
echo "the user's e2.rom survived the rebuild"

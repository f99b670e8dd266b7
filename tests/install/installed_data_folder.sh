#!/usr/bin/env bash
# The installed headless runner, started by a normal user with its plain
# command line (no --data-dir, no --no-serial), keeps its files in the
# user's data folder, seeded with the installed factory e2.rom, as the window
# program does; a COM port the user may not open names the device and why.
#
#   installed_data_folder.sh BUILD_DIR
# Needs root (to install and to become another user); skipped (77) without.
set -euo pipefail
build=$(cd "$1" && pwd)
if [[ $(id -u) != 0 ]] || ! command -v setpriv > /dev/null; then
  echo "skipped: needs root and setpriv"
  exit 77
fi
work=$(mktemp -d /tmp/kelva-installed-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
user=nobody
group=$(id -gn "$user")
mkdir -p "$work/home"
chown "$user:$group" "$work/home"
printf 'wait 1\nclose\n' > "$work/script.txt"
chmod 644 "$work/script.txt"

as_user() {
  (cd "$work/home" && setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -i HOME="$work/home" PATH=/usr/bin:/bin "$@")
}
for program in kelvamqt-headless kelvamqt-headless-fr; do
  status=0
  as_user "$work/prefix/bin/$program" "$work/script.txt" > "$work/$program.log" 2>&1 || status=$?
  [[ $status == 0 ]] || fail "$program exited $status: $(cat "$work/$program.log")"
  data=$work/home/.local/share/kelvamqt
  cmp -s "$work/prefix/share/kelvamqt/e2.rom" "$data/e2.rom" || fail "$program: e2.rom is not the factory image"
  [[ -s $data/RTC.ram && -s $data/sm.ini ]] || fail "$program: RTC.ram and sm.ini were not written in $data"
  ! grep -q "File error" "$work/$program.log" || fail "$program: $(cat "$work/$program.log")"
  [[ ! -e $work/prefix/bin/e2.rom ]] || fail "$program wrote into the installation"
done

# A serial port that a user outside the dialout group cannot open.
if [[ -e /dev/ttyS0 ]] && ! setpriv --reuid="$user" --regid="$group" --clear-groups test -r /dev/ttyS0 -a -w /dev/ttyS0; then
  grep -qxF '/dev/ttyS0: permission denied (is the user in the dialout group?)' "$work/kelvamqt-headless.log" ||
    fail "no reason for the COM port: $(cat "$work/kelvamqt-headless.log")"
fi
echo "the installed runner used $work/home/.local/share/kelvamqt"

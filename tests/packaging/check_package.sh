#!/usr/bin/env bash
# Checks a built Debian package as a lab computer would get it: unpacked into
# a scratch root, the program runs, finds its window module relative to
# itself, the launcher starts it in ~/kvt with the example materials, and the
# desktop entry and man page are valid.
#   check_package.sh build/package/kvt_VERSION_ARCH.deb VERSION
set -euo pipefail
deb=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

dpkg-deb -x "$deb" "$root"
kvt="$root/usr/bin/kvt"

# Run-time libraries only: the modules' (SDL, libpng; libchafa for the iTerm2
# images); kvt itself links libpng, zlib and terminfo in.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libchafa; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *-dev* ]] || fail "Depends names a development package: $depends"
[[ $(basename "$deb") == kvt_${version}_$(dpkg --print-architecture).deb ]] || fail "package file name $(basename "$deb")"

[ "$("$kvt" --version)" = "kvt $version" ] || fail "kvt --version: $("$kvt" --version 2>&1)"
[ -f "$root/usr/lib/kvt/kvt-iterm.so" ] || fail "the package lacks lib/kvt/kvt-iterm.so"

# The window module is found relative to the program (an SDL driver that does
# not exist fails only after the module has loaded), run from an empty folder.
mkdir -p "$scratch/elsewhere"
window=$(cd "$scratch/elsewhere" && SDL_VIDEODRIVER=nosuchdriver "$kvt" --backend window 2>&1 || true)
[[ $window == *"the window cannot be opened"* ]] || fail "window module not found: $window"

# The desktop launcher: a new user's first start makes ~/kvt with the
# examples, and the evaluation lists them.
home="$scratch/home"
mkdir -p "$home" "$scratch/snaps"
echo 'Down Enter snap list Esc Esc' |
  HOME="$home" "$root/usr/lib/kvt/kvt-desktop" --headless --keys - --snap-dir "$scratch/snaps" ||
  fail "launcher run ended with $?"
cmp -s "$home/kvt/KVT.DAT" "$root/usr/share/kvt/examples/KVT.DAT" || fail "~/kvt/KVT.DAT is not the examples"
grep -q "Voda 25 °C" "$scratch/snaps/list.txt" 2>/dev/null || fail "the evaluation list lacks the examples"
# A second start keeps the user's own file.
printf 'mine' > "$home/kvt/KVT.DAT"
echo 'Esc' | HOME="$home" "$root/usr/lib/kvt/kvt-desktop" --headless --keys - --snap-dir "$scratch/snaps" || true
[ "$(cat "$home/kvt/KVT.DAT")" = "mine" ] || fail "the launcher replaced the user's data file"

desktop="$root/usr/share/applications/kvt.desktop"
# Hints count too: two main categories would list the program twice in menus.
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
grep -qx 'Categories=Education;Physics;' "$desktop" || fail "categories: $(grep Categories "$desktop")"

# The licences of the program and of the fonts it embeds, in Debian's format.
copyright="$root/usr/share/doc/kvt/copyright"
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
  for licence in GPL-2+ console-fonts hershey-fonts; do
    grep -q "^License: $licence\$" "$copyright" || fail "copyright lacks the $licence licence text"
  done
else
  fail "no /usr/share/doc/kvt/copyright"
fi
exec_path=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
[ -x "$root$exec_path" ] || fail "the desktop entry starts $exec_path, which the package lacks"
# The second action, "Průzkum materiálu": the launcher with explore, on the user's ~/kvt/KVT.DAT.
action=$(sed -n '/^\[Desktop Action explore\]/,$s/^Exec=//p' "$desktop")
[ "$action" = "$exec_path explore" ] || fail "the explore action starts '$action'"
cp "$root/usr/share/kvt/examples/KVT.DAT" "$home/kvt/KVT.DAT"
echo 'snap explore Esc' |
  HOME="$home" "$root$exec_path" explore --headless --keys - --snap-dir "$scratch/snaps" ||
  fail "the explore action ended with $?"
grep -q '"view": "plane"' "$scratch/snaps/explore.json" 2>/dev/null || fail "the explore action showed no explore screen"
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/kvt.png"
  python3 - "$icon" "$size" <<'PY' || fail "icon $icon"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
width, height = struct.unpack('>II', data[16:24])
assert width == height == int(sys.argv[2]), (width, height)
PY
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/kvt.svg" ] || fail "no SVG icon"

warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/kvt.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "Package $(basename "$deb") checked."

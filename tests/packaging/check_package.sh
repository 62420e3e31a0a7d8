#!/usr/bin/env bash
# Checks a built Debian package as a lab computer would get it: lintian finds
# nothing to warn of, the program runs from a scratch root, finds its window
# module relative to itself, loads SQLite when it opens a lab file, the
# launcher starts it in ~/kvt with the example materials, and the desktop
# entry, AppStream metainfo, changelog and man page are valid.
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

# Debian's own checks, warnings included (root is allowed: CI runs as root).
lintian_output=$(lintian --allow-root --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian: $(grep -E '^[EW]:' <<<"$lintian_output" || echo "$lintian_output")"

# Run-time libraries only: the modules' (SDL; libchafa for the iTerm2 images;
# cairo and the DejaVu font for the figures) and those kvt loads on first use
# (SQLite, terminfo), which no binary links.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libchafa libcairo2 fonts-dejavu-core libsqlite3-0 libtinfo6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *-dev* ]] || fail "Depends names a development package: $depends"
# A program without libraries of its own has no maintainer scripts (no ldconfig).
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm|preinst|prerm|triggers' || true)
[ -z "$scripts" ] || fail "maintainer scripts: $scripts"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
address='^[^@<]+ <[^@>]+@[^@>]+\.[^@>]+>$'
[[ $maintainer =~ $address && $maintainer != *localhost* ]] ||
  fail "Maintainer is no name and address: $maintainer"
# The package's modules lie in its own folder, outside the loader's search path.
iterm=$(find "$root/usr/lib" -name kvt-iterm.so)
[[ $iterm == "$root"/usr/lib/*/kvt/kvt-iterm.so ]] || fail "kvt-iterm.so is not in lib/<multiarch>/kvt: ${iterm:-none}"
figures=$(find "$root/usr/lib" -name kvt-figures.so)
[[ $figures == "$root"/usr/lib/*/kvt/kvt-figures.so ]] || fail "kvt-figures.so is not in lib/<multiarch>/kvt: ${figures:-none}"
[[ $(basename "$deb") == kvt_${version}_$(dpkg --print-architecture).deb ]] || fail "package file name $(basename "$deb")"

[ "$("$kvt" --version)" = "kvt $version" ] || fail "kvt --version: $("$kvt" --version 2>&1)"

# SQLite is loaded by the first lab command (the package depends on it by name).
printf 'f,eps1,eps2\n100,10,1\n1000,9,2\n10000,8,1\n' >"$scratch/table.csv"
{ "$kvt" lab import --sample glass --lab "$scratch/lab.sqlite" "$scratch/table.csv" &&
  "$kvt" lab list --lab "$scratch/lab.sqlite" | grep -q glass; } >/dev/null 2>"$scratch/lab.err" ||
  fail "a lab file made and listed: $(cat "$scratch/lab.err")"

# The Czech messages are installed and found from the program's place.
[ -f "$root/usr/share/locale/cs/LC_MESSAGES/kvt.mo" ] || fail "no usr/share/locale/cs/LC_MESSAGES/kvt.mo"
czech=$(LANG=cs_CZ.UTF-8 "$kvt" check --key "$scratch/none.csv" "$scratch/none.csv" 2>&1 || true)
[[ $czech == *"nelze přečíst"* ]] || fail "no Czech messages under cs_CZ: $czech"

# The shell completions where each shell looks for them.
for completion in usr/share/bash-completion/completions/kvt usr/share/zsh/vendor-completions/_kvt \
  usr/share/fish/vendor_completions.d/kvt.fish; do
  grep -q 'lab' "$root/$completion" 2>/dev/null || fail "no completion $completion"
done

# The figure module too, from any folder.
mkdir -p "$scratch/elsewhere"
(cd "$scratch/elsewhere" && "$kvt" fit --auto --material 5 --data "$root/usr/share/kvt/examples/KVT.DAT" --picture fit.svg) \
  >/dev/null 2>"$scratch/figure.err" || [ $? -eq 4 ] || fail "a figure drawn: $(cat "$scratch/figure.err")"
head -c 5 "$scratch/elsewhere/fit.svg" 2>/dev/null | grep -q '<?xml' || fail "the figure module drew no SVG"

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

# The changelog names this version first; the metainfo is valid and names the desktop entry.
changelog="$root/usr/share/doc/kvt/changelog.gz"
head_line=$(gzip -dc "$changelog" 2>/dev/null | head -n 1)
[[ $head_line == "kvt ($version) "* ]] || fail "changelog starts '$head_line'"
metainfo="$root/usr/share/metainfo/kvt.metainfo.xml"
validation=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $validation"
grep -q '<launchable type="desktop-id">kvt.desktop</launchable>' "$metainfo" || fail "the metainfo names no kvt.desktop"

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

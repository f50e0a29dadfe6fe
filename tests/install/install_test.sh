#!/usr/bin/env bash
# cmake --install into a scratch prefix puts every file where a Linux game keeps it, and the
# installed tree, moved elsewhere afterwards, plays exactly as the build's runnable folder does:
# the executables find their data from their own folder, not from a path fixed at build time.
set -euo pipefail
build=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
fail() { echo "FAIL: $*"; exit 1; }
cd "$work/usr"
for exe in games/tessaro games/tessaro-pack games/tessaro-headless; do
  [ -x "$exe" ] || fail "$exe is missing"
done
for file in share/tessaro/pint share/tessaro/fest share/tessaro/tessaro.yav share/tessaro/readme.txt \
            share/tessaro/tessaro.png share/tessaro/licences/CC-BY-4.0.txt share/doc/tessaro/copyright \
            share/doc/tessaro/LICENSE; do
  [ -s "$file" ] || fail "$file is missing"
done
ls share/tessaro/*.scn >/dev/null || fail "no scene files"
for page in man6/tessaro.6 man1/tessaro-pack.1 man1/tessaro-headless.1; do
  zcat "share/man/$page.gz" | grep -q '^\.TH ' || fail "$page is not a compressed manual page"
done
zcat share/doc/tessaro/changelog.gz | head -n 1 | grep -q '^tessaro (' || fail "no changelog"
for size in 16 22 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x$size/apps/tessaro.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "$icon is not $size pixels square"
done
desktop=$(ls share/applications/*.desktop)
metainfo=$(ls share/metainfo/*.metainfo.xml)
[ "$(basename "$desktop" .desktop)" = "$(basename "$metainfo" .metainfo.xml)" ] ||
  fail "the desktop entry and the metainfo file are named apart"
grep -qx 'Exec=tessaro %F' "$desktop" || fail "the desktop entry does not pass files to tessaro"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $(basename "$desktop")"

# The same input from the build's folder and from the moved install: menu, new-puzzle dialog
# (the picture list), a started puzzle and the help pages (the readme).
cat >"$work/script.txt" <<'SCRIPT'
tick 2
shot menu.png
move 416 163
down 416 163
up 416 163
tick 2
shot new.png
state
move 448 334
down 448 334
up 448 334
tick 3
shot table.png
state
down 20 18
up 20 18
move 416 388
down 416 388
up 416 388
tick 2
shot help.png
state
SCRIPT
mkdir "$work/moved" "$work/from-build" "$work/from-install"
mv "$work/usr" "$work/moved/opt"
(cd "$work/from-build" && "$build/game/tessaro-headless" --seed 3 "$work/script.txt" >state.txt)
(cd "$work/from-install" && "$work/moved/opt/games/tessaro-headless" --seed 3 "$work/script.txt" >state.txt)
sed -n 1p "$work/from-build/state.txt" | grep -q '"screen":"new".*"pictureCount":[1-9]' ||
  fail "the build's run lists no pictures"
sed -n 3p "$work/from-build/state.txt" | grep -q '"screen":"help".*"helpLineCount":[1-9]' ||
  fail "the build's run shows no help text"
for f in state.txt menu.png new.png table.png help.png; do
  cmp -s "$work/from-build/$f" "$work/from-install/$f" || fail "the installed game differs from the build's in $f"
done

# Installed for everyone, the game folder cannot be written: a save lands in the player's folder
# under XDG_DATA_HOME, the open dialog lists it, and a picture pack dropped there is listed beside
# the installed ones, as is a photo put into its Pictures/. The game folder is left as it was.
opt=$work/moved/opt
chmod -R a-w "$opt/share/tessaro"
before=$(ls -lR "$opt/share/tessaro")
mkdir "$work/home"
player=$work/home/data/tessaro
run_installed() {  # SCRIPT-TEXT -> state lines
  printf '%s\n' "$1" >"$work/player.txt"
  (cd "$work/home" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$opt/games/tessaro-headless" --seed 3 "$work/player.txt")
}
click() { printf 'move %s %s\ndown %s %s\nup %s %s\ntick 3' "$1" "$2" "$1" "$2" "$1" "$2"; }
run_installed "tick 2
$(click 416 163)
$(click 448 334)
$(click 20 18)
$(click 416 276)
$(click 524 251)
state" >"$work/saved.txt"
# A puzzle of the default (large) table is saved as .prl, one of the classic table as .prp.
ls "$player"/*.prl "$player"/*.prp >/dev/null 2>&1 || ls "$player"/*.prl >/dev/null 2>&1 ||
  fail "no save in the player's folder: $(ls -A "$player" 2>&1)"
ls "$player"/*.prv >/dev/null 2>&1 || fail "no preview of the save in the player's folder"
[ "$(ls -lR "$opt/share/tessaro")" = "$before" ] || fail "the game wrote into its read-only folder"
opened=$(run_installed "tick 2
$(click 416 220)
state")
grep -q '"screen":"open".*"savedCount":1' <<<"$opened" || fail "the open dialog does not list the save"
convert -size 320x240 gradient:gold-navy "$work/own.jpg"
"$opt/games/tessaro-pack" pictures "$player/own.yav" "$work/own.jpg" >/dev/null || fail "tessaro-pack pictures failed"
mkdir "$player/Pictures"
cp "$work/own.jpg" "$player/Pictures/"
installed=$(sed -n 1p "$work/from-install/state.txt" | grep -o '"pictureCount":[0-9]*' | cut -d: -f2)
listed=$(run_installed "tick 2
$(click 416 163)
state")
grep -q "\"screen\":\"new\".*\"pictureCount\":$((installed + 2))," <<<"$listed" ||
  fail "the pack and the photo in the player's folder are not listed beside the $installed installed pictures"
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# The Debian package: built with CPack under Debian's name, its dependencies found by
# dpkg-shlibdeps, lintian, desktop-file-validate and appstreamcli content with it; unpacked, its
# game starts in an X server and draws its packaged data as the headless driver does.
set -euo pipefail
build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/../support/real_game.sh"
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli Xvfb xdotool xprop import compare; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/out/tessaro_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); CPack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
for dep in libsdl2-2.0-0 libc6 libfreetype6 libpng16-16 fonts-liberation2; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done

status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 || status=$?
echo "lintian:"
grep -v '^running with root' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings"

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
desktop-file-validate "$usr"/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
stray=$(cd "$work/root" && find . -type f | grep -Ev '^\./usr/(games|share/(tessaro|applications|metainfo|icons/hicolor|man/man[16]|doc/tessaro))/' || true)
[ -z "$stray" ] || fail "files outside the game's places: $stray"

menu_and_new_script >"$work/expected.txt"
# The wanted frames from the packaged data named outright, so that the game must find it itself.
"$build/game/tessaro-headless" --seed 1 --dir "$usr/share/tessaro" "$work/expected.txt" >/dev/null
start_x
start_game "$usr/games/tessaro"
# The window icon comes from the installed data as well; it may be set just after the window shows.
has_icon() { xprop -id "$window" _NET_WM_ICON | grep 'Icon (64 x 64)' >/dev/null; }  # reads it all: no SIGPIPE
wait_until 10 has_icon || fail "the window has no icon"
expect_menu_and_new
kill -0 "$game_pid" || { cat "$work/game.log"; fail "the game is gone"; }
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# End to end: the real game in a real X server with real input. The main menu appears, a new
# puzzle starts from the new-puzzle dialog, and the automatic assembly solves it. Each live screen
# is compared with the frame the headless driver draws for the same input. PATH_NAME picks how frames
# reach the screen: "surface" must load no OpenGL library, "gpu" goes through a renderer.
set -euo pipefail
game_dir=$(cd "${1:?usage: real_window_test.sh GAME_DIR [surface|gpu]}" && pwd)
present=${2:-surface}
work=$(mktemp -d)
cleanup() {
  kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the runnable folder without scene files, so that the solved table stays on screen.
mkdir "$work/game"
for f in "$game_dir"/*; do
  case "$f" in *.scn) ;; *) ln -s "$f" "$work/game/" ;; esac
done
rm -f "$work/game/tessaro" "$work/game/tessaro-headless"
cp "$game_dir/tessaro" "$game_dir/tessaro-headless" "$work/game/"

# What the screens must look like: the headless driver with the same input.
cat >"$work/expected.txt" <<SCRIPT
tick 2
shot $work/want-menu.png
move 416 163
down 416 163
up 416 163
tick 2
shot $work/want-new.png
move 448 334
down 448 334
up 448 334
tick 2
key a
tick 4000
shot $work/want-solved.png
state
SCRIPT
"$work/game/tessaro-headless" --seed 1 "$work/expected.txt" >"$work/expected.log"
grep -q '"largestGroup":160' "$work/expected.log" || { echo "headless run did not solve the puzzle"; exit 1; }

display=:$((300 + RANDOM % 500))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

TESSARO_PRESENT=$present "$work/game/tessaro" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Tessaro$' | head -n 1)
[ -n "$window" ] || { echo "no window titled Tessaro"; exit 1; }
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "800x600" ] || { echo "the window does not cover the screen: $geometry"; exit 1; }
uses_gl() { grep -q -E '/libGL(X)?[.]so' "/proc/$game_pid/maps"; }

shot() { import -display "$display" -window root "$work/$1.png"; }
# Pixels that differ by more than a little between a live screen and a wanted frame.
differing() { { compare -metric AE -fuzz 6% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | awk '{print int($1)}'; }
expect_like() {
  local live=$1 want=$2 limit=$3 n
  n=$(differing "$live" "$want")
  echo "$live: $n pixels differ from $want (limit $limit)"
  [ "$n" -le "$limit" ] || { echo "FAIL: $live does not show what $want shows"; exit 1; }
}

sleep 1
shot live-menu
expect_like live-menu want-menu 2000
case $present in
  surface) ! uses_gl || { echo "FAIL: the surface path loaded OpenGL"; exit 1; } ;;
  gpu) uses_gl || { echo "FAIL: the gpu path drew without a renderer"; exit 1; } ;;
esac

xdotool mousemove 416 163 click 1
sleep 1
shot live-new
expect_like live-new want-new 2000

xdotool mousemove 448 334 click 1
sleep 1
shot live-play
n=$(differing live-play want-new)
[ "$n" -gt 20000 ] || { echo "FAIL: the puzzle did not start"; exit 1; }

xdotool key a
solved=no
for _ in $(seq 120); do
  sleep 1
  shot live-solved
  if [ "$(differing live-solved want-solved)" -le 4000 ]; then solved=yes; break; fi
done
expect_like live-solved want-solved 4000
[ "$solved" = yes ]
kill -0 "$game_pid" || { echo "FAIL: the game is gone"; cat "$work/game.log"; exit 1; }
echo "1 passed, 0 failed"

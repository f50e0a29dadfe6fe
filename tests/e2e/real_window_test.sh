#!/usr/bin/env bash
# End to end: the real game in a real X server with real input. The main menu appears, a new
# puzzle starts from the new-puzzle dialog, and the automatic assembly solves it. Each live screen
# is compared with the frame the headless driver draws for the same input. The second argument picks
# how frames reach the screen: "surface" must load no OpenGL library, "gpu" goes through a renderer.
set -euo pipefail
game_dir=$(cd "${1:?usage: real_window_test.sh GAME_DIR [surface|gpu]}" && pwd)
export TESSARO_PRESENT=${2:-surface}
. "$(dirname "$0")/../support/real_game.sh"

# A copy of the runnable folder without scene files: a solved puzzle then plays the default
# celebration, which ends on a still frame.
. "$(dirname "$0")/../support/game_copy.sh"
game_copy "$game_dir" "$work/game" '*.scn'
# The classic table, whose 800 x 600 frames the headless driver draws alike (the large table is
# measured in a real window by bench/desktop-large).
printf 'tessaro table 1\ntable classic\npieces 240\n' >"$work/game/table-kind.txt"

# What the screens must look like: the headless driver with the same input.
{ menu_and_new_script; cat <<SCRIPT; } >"$work/expected.txt"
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
grep -q '"screen":"scene".*"scenePlaying":true' "$work/expected.log" ||
  { echo "headless run did not solve the puzzle (no celebration)"; exit 1; }

start_x
start_game "$work/game/tessaro"

expect_menu_and_new
if grep -q -E '/libGL(X)?[.]so' "/proc/$game_pid/maps"; then gl=yes; else gl=no; fi
case $TESSARO_PRESENT/$gl in
  surface/yes) echo "FAIL: the surface path loaded OpenGL"; exit 1 ;;
  gpu/no) echo "FAIL: the gpu path drew without a renderer"; exit 1 ;;
esac

xdotool mousemove 448 334 click 1
# The table replaces the dialog: most of the screen changes.
left_dialog() { shot live-play && [ "$(differing live-play want-new)" -gt 20000 ]; }
wait_until 20 left_dialog || { echo "FAIL: the puzzle did not start"; exit 1; }

xdotool key a
# The assembly takes a minute of the game's timer; a screen taken and compared costs about 0.4 s of
# processor time, so this long wait looks twice a second.
poll=0.5 wait_until 120 looks_like live-solved want-solved 4000 || true
expect_like live-solved want-solved 4000
kill -0 "$game_pid" || { echo "FAIL: the game is gone"; cat "$work/game.log"; exit 1; }
echo "1 passed, 0 failed"

# Shell helpers for tests that run the real game in an X server. Sourcing makes $work, a scratch
# folder, and on exit stops the game and the server and removes $work.
work=$(mktemp -d)
cleanup() {
  kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Runs COMMAND until it succeeds, every 0.05 s (every $poll s if set), for at most SECONDS; false
# when time ran out.
wait_until() {  # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep "${poll:-0.05}"
  done
}

# An 800 x 600 X server on a display of its own, whose number the server picks among the free
# ones (so two runs never meet on one display); exports DISPLAY.
start_x() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_until 10 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
  display=:$(tr -d '\n' <"$work/display")
  export DISPLAY=$display
  answers() { xdpyinfo >/dev/null 2>&1; }
  wait_until 10 answers || { echo "Xvfb does not answer on $display"; exit 1; }
}

# Starts the game executable $1 (log in $work/game.log) and waits for its window over the screen;
# sets $game_pid and $window.
start_game() {
  "$1" >"$work/game.log" 2>&1 &
  game_pid=$!
  local geometry
  window=$(timeout 20 xdotool search --sync --name '^Tessaro$' | head -n 1)
  [ -n "$window" ] || { echo "no window titled Tessaro"; cat "$work/game.log"; exit 1; }
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  [ "$geometry" = "800x600" ] || { echo "the window does not cover the screen: $geometry"; exit 1; }
}

shot() { import -display "$display" -window root "$work/$1.png"; }
# Pixels that differ by more than a little between a live screen and a wanted frame.
differing() { { compare -metric AE -fuzz 6% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | awk '{print int($1)}'; }
expect_like() {
  local live=$1 want=$2 limit=$3 n
  n=$(differing "$live" "$want")
  echo "$live: $n pixels differ from $want (limit $limit)"
  [ "$n" -le "$limit" ] || { echo "FAIL: $live does not show what $want shows"; exit 1; }
}

# Headless driver input that draws the main menu into $work/want-menu.png and, after a click on
# New puzzle, the new-puzzle dialog into $work/want-new.png.
menu_and_new_script() {
  printf '%s\n' "tick 2" "shot $work/want-menu.png" "move 416 163" "down 416 163" "up 416 163" "tick 2" \
    "shot $work/want-new.png"
}
# Takes the live screen as $1 and tells whether it looks like the wanted frame $2, within $3 pixels.
looks_like() { shot "$1" && [ "$(differing "$1" "$2")" -le "$3" ]; }
# Waits up to 20 s (a loaded machine) for the live screen to look like the wanted frame $2, then
# judges it.
expect_soon() {
  wait_until 20 looks_like "$@" || true
  expect_like "$@"
}
# The same input on the live game: each screen must look like its wanted frame.
expect_menu_and_new() {
  expect_soon live-menu want-menu 2000
  xdotool mousemove 416 163 click 1
  expect_soon live-new want-new 2000
}

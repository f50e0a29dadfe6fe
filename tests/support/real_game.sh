# Shell helpers for tests that run the real game in an X server; source this after setting $work
# (a scratch folder). The caller's cleanup kills $game_pid and $xvfb_pid.

# An 800 x 600 X server on a display of its own; exports DISPLAY.
start_x() {
  display=:$((300 + RANDOM % 500))
  Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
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

#!/usr/bin/env bash
# Runs one headless script on a scratch copy of the game folder and compares every frame hash and
# state line it prints with the recorded ones. With --update it records them instead; a change that
# alters frames on purpose updates them and says so in its commit. Text is drawn with the fonts of
# fonts.conf only. A failed case writes its first differing frame as NAME.frameTICK.got.png into
# GOLDEN_OUT (default ./golden-failures); with GOLDEN_EXPECTED_GAME, a game folder built from the
# recorded version, the expected frame beside it as NAME.frameTICK.want.png.
#   run_golden.sh GAME_DIR NAME SCRIPT [--update] [DRIVER OPTIONS...]
set -euo pipefail
game_dir=$(cd "${1:?usage: run_golden.sh GAME_DIR NAME SCRIPT [--update] [OPTIONS...]}" && pwd)
name=${2:?}
script=$(cd "$(dirname "${3:?}")" && pwd)/$(basename "$3")
shift 3
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/expected/$name.txt

# The fonts of the frames: exactly the files fonts.conf lets through, none of the machine's others.
export FONTCONFIG_FILE=$here/fonts.conf
unset FONTCONFIG_PATH FONTCONFIG_SYSROOT
fonts=$(sed -n 's:^ *<glob>\(/[^*]*\)</glob>$:\1:p' "$FONTCONFIG_FILE")
missing=$(while read -r f; do [ -f "$f" ] || echo "$f"; done <<<"$fonts")
# fontconfig's own answer, where its tools are installed: exactly those files and no other.
if [ -z "$missing" ] && command -v fc-list >/dev/null; then
  offered=$(fc-list -f '%{file}\n' | sort -u)
  missing=$(comm -23 <(sort <<<"$fonts") <(echo "$offered"))
  extra=$(comm -13 <(sort <<<"$fonts") <(echo "$offered"))
  [ -z "$extra" ] || { echo "FAIL: $FONTCONFIG_FILE offers other fonts too:"; echo "$extra"; exit 1; }
fi
if [ -n "$missing" ]; then
  echo "FAIL: the golden frames need these fonts (fonts-liberation2, fonts-dejavu-core; scripts/setup installs them):"
  echo "$missing"
  exit 1
fi

# A fixed folder per case, the same on every machine whatever TMPDIR says: the game shows absolute
# paths (a screenshot's notice), so a random one would change the frames. Runs of the same case
# (from other checkouts too) take turns on it.
base=/tmp/tessaro-golden
mkdir -p "$base"
exec 9>"$base/$name.lock"
flock 9
work=$base/$name
rm -rf "$work"
mkdir "$work"
trap 'rm -rf "$work"' EXIT
# Only the generated data: the photo pack depends on what the machine has installed. Every run of
# the case (the compared one, a failed frame's dumps) is in the same folder, emptied first.
scratch() {  # GAME_DIR FOLDER
  rm -rf "$2"
  mkdir -p "$2"
  for f in pint tessaro.yav fest readme.txt; do ln -s "$1/$f" "$2/"; done
  for f in "$1"/*.scn; do ln -s "$f" "$2/"; done
  # The frames were recorded on the classic table, which a new puzzle is no longer given by default.
  printf 'tessaro table 1\ntable classic\npieces 240\n' >"$2/table-kind.txt"
}
drive() {  # GAME_DIR FOLDER [OPTIONS...]
  local game=$1 folder=$2
  shift 2
  (cd "$folder" && "$game/tessaro-headless" --seed 7 --dir "$folder" --frames "$@" "$script")
}
scratch "$game_dir" "$work/run"
drive "$game_dir" "$work/run" "$@" >"$work/got.txt"

if [ $update = 1 ]; then
  mkdir -p "$here/expected"
  cp "$work/got.txt" "$expected"
  echo "recorded $expected ($(grep -c '^frame' "$expected") frames)"
  exit 0
fi
if cmp -s "$work/got.txt" "$expected"; then exit 0; fi

echo "frames or states of $name differ from $expected; first differences:"
diff <(cut -c1-300 "$expected") <(cut -c1-300 "$work/got.txt") | head -20 || true
# The tick of the first line that differs, when it is a frame line (of this run, else of the record).
first=$(awk 'NR == FNR { want[NR] = $0; n = NR; next }
             $0 != want[FNR] || FNR > n { print FNR; exit }
             END { if (FNR < n) print FNR + 1 }' "$expected" "$work/got.txt" | head -n 1)
tick=""
if [ -n "$first" ]; then
  tick=$(sed -n "${first}s/^frame \([0-9]*\) .*/\1/p" "$work/got.txt")
  [ -n "$tick" ] || tick=$(sed -n "${first}s/^frame \([0-9]*\) .*/\1/p" "$expected")
fi
if [ -n "$tick" ]; then
  out=$(mkdir -p "${GOLDEN_OUT:-golden-failures}" && cd "${GOLDEN_OUT:-golden-failures}" && pwd)
  got=$out/$name.frame$tick.got.png
  rm -f "$got" "$out/$name.frame$tick.want.png"
  scratch "$game_dir" "$work/run"
  if drive "$game_dir" "$work/run" "$@" --dump-frame "$tick" "$got" >/dev/null; then
    echo "the frame of tick $tick as drawn now: $got"
  else
    echo "this build draws no new frame at tick $tick"
  fi
  if [ -n "${GOLDEN_EXPECTED_GAME:-}" ]; then
    want=$out/$name.frame$tick.want.png
    scratch "$(cd "$GOLDEN_EXPECTED_GAME" && pwd)" "$work/run"
    if drive "$GOLDEN_EXPECTED_GAME" "$work/run" "$@" --dump-frame "$tick" "$want" >"$work/want.txt" &&
       cmp -s "$work/want.txt" "$expected"; then
      echo "the frame of tick $tick as recorded: $want"
    else
      rm -f "$want"
      echo "GOLDEN_EXPECTED_GAME=$GOLDEN_EXPECTED_GAME does not give the recorded run; no expected frame"
    fi
  fi
fi
exit 1

#!/usr/bin/env bash
# Runs one headless script on a scratch copy of the game folder and compares every frame hash and
# state line it prints with the recorded ones. With --update it records them instead; a change that
# alters frames on purpose updates them and says so in its commit.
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
# Only the generated data: the photo pack depends on what the machine has installed.
for f in pint tessaro.yav fest readme.txt; do ln -s "$game_dir/$f" "$work/"; done
for f in "$game_dir"/*.scn; do ln -s "$f" "$work/"; done

(cd "$work" && "$game_dir/tessaro-headless" --seed 7 --dir "$work" --frames "$@" "$script") >"$work/got.txt"

if [ $update = 1 ]; then
  mkdir -p "$here/expected"
  cp "$work/got.txt" "$expected"
  echo "recorded $expected ($(grep -c '^frame' "$expected") frames)"
  exit 0
fi
if ! cmp -s "$work/got.txt" "$expected"; then
  echo "frames or states of $name differ from $expected; first differences:"
  diff <(cut -c1-300 "$expected") <(cut -c1-300 "$work/got.txt") | head -20
  exit 1
fi

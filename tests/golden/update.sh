#!/usr/bin/env bash
# Records the golden frames and states of every case again, with the fonts of fonts.conf as every
# golden run: update.sh GAME_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
grep -v '^#' "$here/cases.txt" | while read -r name script opts; do
  # shellcheck disable=SC2086
  "$here/run_golden.sh" "$1" "$name" "$here/$script" --update $opts
done

# A runnable copy of the game folder $1 at $2: its data linked, its executables copied (the game
# finds its data and the folder it writes beside its own executable), and nothing a game played
# there left behind (saves, the resume slot, settings, the lock, photos). Further arguments are
# name patterns to leave out too.
game_copy() {
  local from=$1 to=$2 f name skip
  shift 2
  mkdir -p "$to"
  for f in "$from"/*; do
    name=${f##*/}
    case "$name" in
      *.prp | *.prv | *.prt | *.prl | *.prf | table.resume* | large.resume* | settings.txt | table-kind.txt | tessaro.lock | Pictures | Screenshots | myphotos.*) continue ;;
    esac
    for skip in "$@"; do
      # shellcheck disable=SC2053
      [[ $name == $skip ]] && continue 2
    done
    case "$name" in
      tessaro | tessaro-headless) cp "$f" "$to/" ;;
      *) ln -s "$f" "$to/" ;;
    esac
  done
}

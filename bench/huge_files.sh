#!/usr/bin/env bash
# Starts the game beside two huge data files and prints, for each, the time
# from start to the window mapped and the peak resident memory:
#   - "Options.ini" of 100 MB of empty lines (no section: the start saves the
#     default options into it);
#   - "scores.lst" of 4 GB, sparse, with no line end at all.
# Usage: bench/huge_files.sh [program-folder]
#   (default: the Release build's program folder, built in build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
build=build/bench

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLBEX_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target Kolbex32 map_probe >/dev/null
program_folder=$(realpath "${1:-$build/Kolbex32}")

work=$(mktemp -d "/tmp/kolbex huge XXXXXX")
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -u "$fd" display_number
export DISPLAY=":$display_number"
export QT_LOGGING_RULES="*.warning=false" SDL_AUDIODRIVER=dummy

# case-name file size: a fresh copy of the program folder with one huge file.
run_case() {
  local name=$1 file=$2 folder="$work/$1"
  cp -r "$program_folder/." "$folder/"
  rm -f "$folder/scores.lst" "$folder/Options.ini"
  case $file in
    Options.ini) head -c 100000000 /dev/zero | tr '\0' '\n' >"$folder/$file" ;;
    scores.lst) truncate -s 4G "$folder/$file" ;;
  esac
  sync
  local result
  if result=$("$build/bench/map_probe" "$folder/Kolbex32" 2>"$work/probe.log"); then
    printf '%-36s %10s ms %10s kB\n' "$name" "${result% *}" "${result#* }"
  else
    printf '%-36s %s\n' "$name" "$(sed 's/^map_probe: //' "$work/probe.log")"
  fi
  rm -rf "$folder"
}

printf '%-36s %13s %13s\n' "Case" "to window" "peak memory"
run_case "Options.ini, 100 MB of empty lines" Options.ini
run_case "scores.lst, 4 GB sparse" scores.lst

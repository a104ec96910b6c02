#!/usr/bin/env bash
# Builds Release and prints the game's figures beside their goals: CPU share
# in a running game and idle, start-up time and peak memory against an empty
# Qt main window, the start beside huge data files, the cost of a board redraw
# and of one key to the screen; then two copies of the game saving one data
# file at the same moment, round after round; last, the game beside data files
# whose locks another process holds, beside a second copy of itself, and after
# one failed read of its options.
# Usage: bench/run.sh [build-dir]   (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/text_locale.sh
scripts/deps.sh bench
build=${1:-build/bench}
runs=5

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLBEX_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target Kolbex32 minimal_window map_probe draw_board_bench key_to_screen save_race \
  a11y_dump fail_first_read >/dev/null

work=$(mktemp -d "/tmp/kolbex bench XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private display; Xvfb reports its number once it accepts clients.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -u "$fd" display_number
export DISPLAY=":$display_number"
export QT_LOGGING_RULES="*.warning=false"

# The program runs from a copy of its folder, as a player's would.
cp -r "$build/Kolbex32/." "$work/"
game="$work/Kolbex32"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
cpu_share() {  # pid seconds -> percent of one core
  local before after
  before=$(cpu_ticks "$1")
  sleep "$2"
  after=$(cpu_ticks "$1")
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Start-up: alternate the two programs so that both see the same warm caches.
"$build/bench/map_probe" "$game" >/dev/null  # first start writes the data files
game_starts=() minimal_starts=()
for ((i = 0; i < runs; i++)); do
  game_starts+=("$("$build/bench/map_probe" "$game")")
  minimal_starts+=("$("$build/bench/map_probe" "$build/bench/minimal_window")")
done
game_map=$(printf '%s\n' "${game_starts[@]}" | cut -d' ' -f1 | median)
game_hwm=$(printf '%s\n' "${game_starts[@]}" | cut -d' ' -f2 | median)
minimal_map=$(printf '%s\n' "${minimal_starts[@]}" | cut -d' ' -f1 | median)
minimal_hwm=$(printf '%s\n' "${minimal_starts[@]}" | cut -d' ' -f2 | median)

# Start beside one huge data file, in a fresh copy of the program folder:
# 100 MB of empty lines as Options.ini (no section, so the start saves the
# defaults into it), or a 4 GB sparse scores.lst with no line end at all.
huge_start() {  # file -> "ms kB", or the probe's complaint on stderr
  local folder="$work/huge" status=0
  mkdir "$folder" && cp -r "$build/Kolbex32/." "$folder/"
  rm -f "$folder/scores.lst" "$folder/Options.ini"
  case $1 in
    Options.ini) head -c 100000000 /dev/zero | tr '\0' '\n' >"$folder/$1" ;;
    scores.lst) truncate -s 4G "$folder/$1" ;;
  esac
  sync
  "$build/bench/map_probe" "$folder/Kolbex32" || status=$?
  rm -rf "$folder"
  return "$status"
}
huge_figure() {  # file -> the figure for the table
  local result
  if result=$(huge_start "$1" 2>"$work/probe.log"); then
    echo "${result% *} ms, ${result#* } kB"
  else
    echo "(failed: $(sed 's/^map_probe: //' "$work/probe.log"))"
  fi
}
huge_options=$(huge_figure Options.ini)
huge_scores=$(huge_figure scores.lst)

# CPU share: 20 s idle between games, then 20 s of a game left to fall.
"$game" &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Kolbex32$' | head -n 1)
sleep 2
idle_cpu=$(cpu_share "$game_pid" 20)
xdotool windowfocus --sync "$window" key F1
sleep 1
game_cpu=$(cpu_share "$game_pid" 20)
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# Redraw cost from the core with its fakes; key-to-screen from the real
# window on Qt's offscreen platform.
draw=$("$build/bench/draw_board_bench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"DrawBoard\/8"/ { a = $4 } /^"DrawBoard\/180"/ { b = $4 } END { printf "%.1f %.1f", a, b }')
key_us=$(QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$build/bench/key_to_screen" "$work") || key_us="(failed)"

printf '\n%-44s %-14s %s\n' "Figure" "Kolbex32" "Reference / goal"
printf '%-44s %-14s %s\n' "CPU share of one core, game running (20 s)" "$game_cpu %" "goal <= 0.5 %"
printf '%-44s %-14s %s\n' "CPU share of one core, idle (20 s)" "$idle_cpu %" "goal <= 0.1 %"
printf '%-44s %-14s %s\n' "Start to window mapped (median of $runs)" "$game_map ms" \
  "minimal window $minimal_map ms, ratio $(ratio "$game_map" "$minimal_map") (goal <= 1.3)"
printf '%-44s %-14s %s\n' "Peak resident memory (VmHWM)" "$game_hwm kB" \
  "minimal window $minimal_hwm kB, ratio $(ratio "$game_hwm" "$minimal_hwm") (goal <= 1.3)"
printf '%-44s %-14s %s\n' "Start beside a 100 MB Options.ini" "$huge_options" "goal < 2000 ms, < 102400 kB"
printf '%-44s %-14s %s\n' "Start beside a 4 GB sparse scores.lst" "$huge_scores" "goal < 2000 ms, < 102400 kB"
printf '%-44s %-14s %s\n' "DrawBoard, 8 changed tiles" "${draw% *} us" "goal < 1000 us (frame 16700 us)"
printf '%-44s %-14s %s\n' "DrawBoard, all 180 tiles changed" "${draw#* } us" "goal < 1000 us (frame 16700 us)"
printf '%-44s %-14s %s\n' "Key to screen (Left, board repainted)" "$key_us us" "goal < 1000 us (frame 16700 us)"

printf '\nTwo copies saving one data file at the same moment, '
"$build/bench/save_race" 400 400
echo && bench/held_files.sh "$build/Kolbex32" "$build"

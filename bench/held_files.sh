#!/usr/bin/env bash
# Runs the built game on a private X display while another process holds the
# locks of its data files, and prints what the game made of it: the bytes of
# a file before and after, what the game asked and told on stderr, and how
# long the start, a game's end and an options save took. It prints what it
# saw and judges nothing.
# Usage: bench/held_files.sh <program-folder>   (the folder of Kolbex32 and Sound/)
set -euo pipefail
source "$(dirname "$0")/../scripts/text_locale.sh"

program_dir=${1:?usage: bench/held_files.sh <program-folder>}
[[ -x $program_dir/Kolbex32 ]] || { echo "held_files.sh: no Kolbex32 in $program_dir" >&2; exit 2; }

work=$(mktemp -d "/tmp/kolbex held XXXXXX")
xvfb_pid=""
game_pid=""
holders=()
release() {
  ((${#holders[@]})) || return 0
  kill -KILL "${holders[@]}" 2>/dev/null || true
  wait "${holders[@]}" 2>/dev/null || true
  holders=()
}
stop_game() {
  [[ -n $game_pid ]] || return 0
  kill "$game_pid" 2>/dev/null || true
  await 5 gone_process >/dev/null || kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
cleanup() {
  stop_game
  release
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
# Runs a probe every 50 ms until it succeeds, for at most <seconds>, and
# prints the time at which the successful probe began, then what it printed.
await() {  # seconds probe...
  local end=$(($(date +%s%N) + $1 * 1000000000)) at out
  shift
  for (( ; ; )); do
    at=$(now)
    if out=$("$@"); then
      echo "$at $out"
      return 0
    fi
    (($(date +%s%N) < end)) || return 1
    sleep 0.05
  done
}

# A private display; the server reports its number once it takes clients.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$fd" display_number || { echo "held_files.sh: Xvfb reported no display within 30 s" >&2; exit 1; }
exec {fd}<&-
export DISPLAY=":$display_number"
export QT_LOGGING_RULES="*.warning=false"

# --- Windows and the game's state ---------------------------------------------

# No window manager runs: the visible top-level windows are the game's own,
# and the script hands out the focus itself.
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
main_window() {
  local id
  for id in $(windows_named '^Kolbex32( - Paused)?$'); do
    [[ $(width_of "$id") == 567 ]] && echo "$id" && return 0
  done
  return 1
}
message_box() {
  local id
  for id in $(windows_named '^Kolbex32$'); do
    [[ $(width_of "$id") != 567 ]] && echo "$id" && return 0
  done
  return 1
}
name_box() {
  local id
  id=$(windows_named '^Morvane$' | head -n 1)
  [[ -n $id ]] && echo "$id"
}
options_dialog() {
  local id
  id=$(windows_named . | grep -vx "$main" | head -n 1)
  [[ -n $id ]] && echo "$id"
}
gone() { ! windows_named . | grep -qx "$1"; }
gone_process() { ! kill -0 "$game_pid" 2>/dev/null; }
paused() { [[ $(xdotool getwindowname "$main") == "Kolbex32 - Paused" ]]; }
focus() { timeout 5 xdotool windowfocus --sync "$1"; }

# With nothing to do the game's main thread waits in poll() for window
# events; while it waits for a lock it sleeps between tries. Three looks
# 20 ms apart tell a short pass through poll() from an idle window.
idle() {
  local _
  for _ in 1 2 3; do
    [[ $(cat "/proc/$game_pid/wchan" 2>/dev/null) == *poll* ]] || return 1
    sleep 0.02
  done
}
# The end of the high-score check after a game: the name box, or, when the
# score earns no place, the game idle again.
check_done() {
  local id
  if id=$(name_box); then
    echo "name $id"
  else
    idle || return 1
    if id=$(name_box); then echo "name $id"; else echo idle; fi
  fi
}

# --- Folders, files and holders -----------------------------------------------

real_table() {
  local entry
  for entry in Ann:900 Bob:800 Cid:700 Dan:600 Eve:500 Fay:400 Gus:300 Hal:200 Ivy:100 Jan:50; do
    printf '%s\r\n' "$entry"
  done
}
# Five real entries above five empty places, where a game of 0 points earns
# a place, and so a save.
half_table() {
  local entry
  for entry in Ann:900 Bob:800 Cid:700 Dan:600 Eve:500 None:0 None:0 None:0 None:0 None:0; do
    printf '%s\r\n' "$entry"
  done
}
options_text() {
  printf '[Kolbex32]\r\nStart Level=5\r\nLinien f\xfcllen=True\r\nSounds spielen=False\r\nSprache starten=EN\r\n'
}
fresh_folder() {  # name: a copy of the program folder, without data files
  folder="$work/$1"
  mkdir "$folder"
  cp -r "$program_dir/." "$folder/"
  rm -f "$folder/scores.lst" "$folder/Options.ini"
}
bytes_of() { echo "$(cat -v "$1" | paste -sd ' ') ($(wc -c <"$1") bytes)"; }

held() { ! flock -n -x "$1" true; }
hold() {  # -x|-s file: another process takes the file's lock and keeps it until released
  (exec 8<"$2" && flock -w 5 "$1" 8 && exec sleep 600) &
  holders+=("$!")
  await 5 held "$2" >/dev/null
}

launch() {  # folder log: the game, until its main window is mapped; sets start_up
  local start r
  start=$(now)
  (cd "$1" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec ./Kolbex32 >/dev/null 2>"$2") &
  game_pid=$!
  r=$(await 20 main_window) || return 1
  main=${r#* }
  start_up=$(elapsed "$start" "${r%% *}")
}
print_log() {  # log: the game's lines, with the temporary folder shortened
  if [[ -s $1 ]]; then
    awk -v dir="$work/" '{
      while ((i = index($0, dir)) > 0) $0 = substr($0, 1, i - 1) "<temp>/" substr($0, i + length(dir))
      print "     | " $0
    }' "$1"
  else
    echo "     (nothing)"
  fi
}
stopped() { echo "   stopped: $*"; }

# --- A game's end and an options save -----------------------------------------

# Each sets: end_box (F3 to the Game Over box), end_check (its Enter to the
# name box or the idle game), end_kind (name or idle), end_id (the name box).
end_game() {
  local t r
  focus "$main" && xdotool key F1 F2 || return 1
  await 10 paused >/dev/null || return 1
  t=$(now)
  xdotool key F3
  r=$(await 10 message_box) || return 1
  end_box=$(elapsed "$t" "${r%% *}")
  focus "${r#* }" || return 1
  t=$(now)
  xdotool key Return
  await 10 gone "${r#* }" >/dev/null || return 1
  r=$(await 15 check_done) || return 1
  end_check=$(elapsed "$t" "${r%% *}")
  read -r end_kind end_id <<<"${r#* }"
}
# Types a name into the name box; sets name_save, Enter to the idle game.
give_name() {  # name
  local t r
  focus "$end_id" && xdotool type "$1" || return 1
  t=$(now)
  xdotool key Return
  await 10 gone "$end_id" >/dev/null || return 1
  r=$(await 15 idle) || return 1
  name_save=$(elapsed "$t" "${r%% *}")
}
# Types <name> into the name box if the game asked for one; tells which.
answer() {  # name what
  if [[ $end_kind != name ]]; then
    echo "   $2: no name was asked"
    return 0
  fi
  give_name "$1" || { stopped "the name box did not take the name"; return 1; }
  echo "   $2: a name was asked; $1 typed"
}
# F4, then Enter on OK; sets options_save, Enter to the dialog gone.
options_ok() {
  local t r id
  focus "$main" && xdotool key F4 || return 1
  r=$(await 10 options_dialog) || return 1
  id=${r#* }
  focus "$id" || return 1
  t=$(now)
  xdotool key Return
  r=$(await 15 gone "$id") || return 1
  options_save=$(elapsed "$t" "${r%% *}")
  await 15 idle >/dev/null
}

# --- 1 and 2. A file held at the start, let go later ------------------------

# A fresh program folder with the real table and options, <file> held
# exclusively, and the game started beside it.
start_beside_held() {  # file
  fresh_folder "held $1"
  real_table >"$folder/scores.lst"
  options_text >"$folder/Options.ini"
  echo "   before: $(bytes_of "$folder/$1")"
  hold -x "$folder/$1" || { stopped "the holder did not get the lock within 5 s"; return 1; }
  launch "$folder" "$work/$1.log" || { stopped "no main window within 20 s"; return 1; }
}
# Stops the game and the holder, then shows <file> and what the game told.
show_after() {  # file
  release
  stop_game
  echo "   after:  $(bytes_of "$folder/$1")"
  echo "   stderr:"
  print_log "$work/$1.log"
}

echo "Kolbex32 from $program_dir, beside data files that another process holds"
echo
echo "1. scores.lst held exclusively from before the start until a game has ended"
scenario_scores() {
  start_beside_held scores.lst || return
  end_game || { stopped "the first game did not end within the deadlines"; return; }
  release
  answer Newbie "first game (0 points), ended while held, answered once the lock was let go" || return
  end_game || { stopped "the second game did not end within the deadlines"; return; }
  answer Second "second game (0 points), ended with the file free" || return
}
scenario_scores
show_after scores.lst

echo
echo "2. Options.ini held exclusively during the start, then let go; then F4 and Enter (OK)"
scenario_options() {
  start_beside_held Options.ini || return
  await 15 idle >/dev/null || { stopped "the game was not idle within 15 s of its start"; return; }
  release
  options_ok || { stopped "the options dialog did not open and close within the deadlines"; return; }
}
scenario_options
show_after Options.ini

# --- 3. Timings ---------------------------------------------------------------

# Game ends and options saves take turns, so that the figures show whether a
# wait for one file is still remembered after a wait for the other.
declare -A figure
rows=(start)
for round in 1 2; do rows+=("end_box $round" "end_check $round" "name_save $round" "options_save $round"); done
timings() {  # column holder...: figures of a run with the files held as told
  local column=$1 round
  shift
  fresh_folder "timings $column"
  half_table >"$folder/scores.lst"
  options_text >"$folder/Options.ini"
  while (($#)); do
    hold "$1" "$folder/$2" || { stopped "the holder of $2 did not get its lock within 5 s"; return; }
    shift 2
  done
  launch "$folder" "$work/timings $column.log" || { stopped "no main window within 20 s"; return; }
  figure[$column,start]=$start_up
  await 15 idle >/dev/null || { stopped "the game was not idle within 15 s of its start"; return; }
  for round in 1 2; do
    end_game || { stopped "game end $round did not finish within the deadlines"; return; }
    figure[$column,end_box $round]=$end_box
    if [[ $end_kind == name ]]; then
      figure[$column,end_check $round]="$end_check name box"
      give_name Timer || { stopped "the name box did not take the name"; return; }
      figure[$column,name_save $round]=$name_save
    else
      figure[$column,end_check $round]="$end_check idle"
    fi
    options_ok || { stopped "options save $round did not finish within the deadlines"; return; }
    figure[$column,options_save $round]=$options_save
  done
}

echo
echo "3. Timings, in seconds, polled every 50 ms"
timings a -x scores.lst -x Options.ini
release
stop_game
timings b -s scores.lst
release
stop_game

label() {
  case $1 in
    start) echo "game start to main window mapped" ;;
    "end_box "*) echo "game end ${1#* }: F3 to the Game Over box" ;;
    "end_check "*) echo "  its Enter to the name box, or to idle" ;;
    "name_save "*) echo "  name typed, its Enter to idle (the save)" ;;
    "options_save "*) echo "options ${1#* }: Enter on OK to the dialog gone" ;;
  esac
}
printf '   %-42s %-22s %s\n' "" "(a) both files held" "(b) scores.lst held"
printf '   %-42s %-22s %s\n' "" "exclusively" "shared"
for row in "${rows[@]}"; do
  printf '   %-42s %-22s %s\n' "$(label "$row")" "${figure[a,$row]:--}" "${figure[b,$row]:--}"
done
echo "   \"idle\": the game's main thread back in its wait for window events, no name asked"
echo "   stderr of (a):"
print_log "$work/timings a.log"
echo "   stderr of (b):"
print_log "$work/timings b.log"

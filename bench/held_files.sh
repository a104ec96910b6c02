#!/usr/bin/env bash
# Runs the built game on a private X display while another process holds the
# locks of its data files, beside a second copy of itself, or after one failed
# read, and prints what the game made of it: the bytes of a file before and
# after, what the game asked and told on stderr, what its high-score panel and
# options dialog showed, and how long the start, a game's end and an options
# save took. It prints what it saw and judges nothing.
# Usage: bench/held_files.sh <program-folder> [<build-folder>]
#   <program-folder>: the folder of Kolbex32 and Sound/.
#   <build-folder>: where tests/journey/a11y_dump (reads the window's captions)
#   and bench/libfail_first_read.so (one failed read) were built; by default
#   the program folder's parent. What needs a missing one is left out, and the
#   report says so.
set -euo pipefail
source "$(dirname "$0")/../scripts/text_locale.sh"

program_dir=${1:?usage: bench/held_files.sh <program-folder> [<build-folder>]}
[[ -x $program_dir/Kolbex32 ]] || { echo "held_files.sh: no Kolbex32 in $program_dir" >&2; exit 2; }
build_dir=${2:-$program_dir/..}
a11y_dump=$build_dir/tests/journey/a11y_dump
shim=$build_dir/bench/libfail_first_read.so

work=$(mktemp -d "/tmp/kolbex held XXXXXX")
xvfb_pid=""
game_pid=""
games=()    # every copy of the game still running
launch_env=()
holders=()
helpers=()  # the session bus and the accessibility bus launcher, in start order
shim_dir=""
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
  local rest=() pid
  for pid in "${games[@]}"; do [[ $pid == "$game_pid" ]] || rest+=("$pid"); done
  games=("${rest[@]}")
  game_pid=""
}
stop_games() {
  while ((${#games[@]})); do
    game_pid=${games[0]}
    stop_game
  done
}
# A process and all that it started, children first.
descendants() {  # pid
  local child
  for child in $(pgrep -P "$1" || true); do descendants "$child"; done
  echo "$1"
}
stop_helpers() {
  local i pid
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do
    for pid in $(descendants "${helpers[i]}"); do kill "$pid" 2>/dev/null || true; done
    wait "${helpers[i]}" 2>/dev/null || true
  done
  helpers=()
}
cleanup() {
  stop_games
  release
  stop_helpers
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  if [[ -n $shim_dir ]]; then rm -rf "$shim_dir"; fi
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
# and the script hands out the focus itself. Two copies of the game show
# windows of the same titles; each window tells the process it belongs to.
windows_named() { xdotool search --all --onlyvisible --pid "$game_pid" --name "$1" 2>/dev/null || true; }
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

# The game, with the environment in launch_env, until its main window is
# mapped; sets start_up. Copies launched before keep running.
launch() {  # folder log
  local start r
  start=$(now)
  (cd "$1" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec env "${launch_env[@]}" ./Kolbex32 >/dev/null 2>"$2") &
  game_pid=$!
  games+=("$game_pid")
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
# F4, until the options dialog shows; sets dialog.
open_options() {
  local r
  focus "$main" && xdotool key F4 || return 1
  r=$(await 10 options_dialog) || return 1
  dialog=${r#* }
}
# Enter on the open dialog's OK; sets options_save, Enter to the dialog gone.
confirm_options() {
  local t r
  focus "$dialog" || return 1
  t=$(now)
  xdotool key Return
  r=$(await 15 gone "$dialog") || return 1
  options_save=$(elapsed "$t" "${r%% *}")
  await 15 idle >/dev/null
}
# F4, then Enter on OK.
options_ok() { open_options && confirm_options; }

# --- 1 and 2. A file held at the start, let go later ------------------------

# A fresh program folder <name> with <table> as scores.lst and the options,
# and <file> held as <kind> says; shows <file> before.
folder_held() {  # name table -x|-s file
  fresh_folder "$1"
  "$2" >"$folder/scores.lst"
  options_text >"$folder/Options.ini"
  echo "   before: $(bytes_of "$folder/$4")"
  hold "$3" "$folder/$4" || { stopped "the holder did not get the lock within 5 s"; return 1; }
}
# The real table and options, <file> held exclusively, and the game started
# beside them.
start_beside_held() {  # file
  folder_held "held $1" real_table -x "$1" || return 1
  launch "$folder" "$work/$1.log" || { stopped "no main window within 20 s"; return 1; }
}
# Stops the game and the holder, then shows <file> and what the game told.
show_after() {  # file [log]
  release
  stop_game
  echo "   after:  $(bytes_of "$folder/$1")"
  echo "   stderr:"
  print_log "${2:-$work/$1.log}"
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

# --- Reading what the window shows --------------------------------------------

# The panel's and the dialog's captions, text boxes and check boxes are read
# through the game's accessibility objects, which a11y_dump walks on a private
# session bus. Only games launched with a11y_env take part.
a11y_bus=""
a11y_env=()
a11y_missing=""
a11y_up() {  # a11y_dump finds the accessibility bus (it exits 2 without one)
  local status=0
  DBUS_SESSION_BUS_ADDRESS=$a11y_bus timeout 10 "$a11y_dump" >/dev/null 2>&1 || status=$?
  ((status == 0 || status == 1))
}
start_a11y() {
  local fd tool
  for tool in "$a11y_dump" dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { a11y_missing="no $tool"; return 1; }
  done
  exec {fd}<> <(:)
  dbus-daemon --session --nofork --nopidfile --print-address="$fd" >/dev/null 2>&1 &
  helpers+=("$!")
  read -r -t 10 -u "$fd" a11y_bus || { a11y_missing="the session bus reported no address within 10 s"; return 1; }
  exec {fd}<&-
  DBUS_SESSION_BUS_ADDRESS=$a11y_bus /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  helpers+=("$!")
  await 10 a11y_up >/dev/null || { a11y_missing="no accessibility bus within 10 s"; a11y_bus=""; return 1; }
  a11y_env=("DBUS_SESSION_BUS_ADDRESS=$a11y_bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
}
# One line per object: "<depth> <role>\t<name>\t<x> <y> <w> <h>\t<value>";
# a hidden object has no size.
a11y() { DBUS_SESSION_BUS_ADDRESS=$a11y_bus timeout 30 "$a11y_dump" >"$work/a11y.txt" 2>/dev/null; }
panel_shown() {
  a11y && awk -F'\t' '$1 ~ / label$/ && $2 == "HIGHSCORE" && $3 !~ / 0 0$/ { found = 1 } END { exit !found }' \
    "$work/a11y.txt"
}
# The ten places as "name:score", from the labels after the panel's title.
panel_places() {
  awk -F'\t' '
    $1 ~ / label$/ && $2 == "HIGHSCORE" { depth = $1 + 0; on = 1; next }
    on && $1 + 0 == depth && $1 ~ / label$/ { v[++n] = $2; if (n == 20) exit }
    END { for (i = 1; i < n; i += 2) printf "%s%s:%s", (i > 1 ? " " : ""), v[i], v[i + 1]; print "" }' "$work/a11y.txt"
}
show_panel() {  # what
  if [[ -z $a11y_bus ]]; then
    echo "   panel $1: not read ($a11y_missing)"
  elif await 10 panel_shown >/dev/null; then
    echo "   panel $1: $(panel_places)"
  elif a11y; then
    echo "   panel $1: not shown within 10 s; its labels hold: $(panel_places)"
  else
    echo "   panel $1: not read (a11y_dump found no window)"
  fi
}
# The options dialog's boxes, top to bottom: the start level, the language,
# then the check boxes with their captions.
dialog_fields() {
  awk -F'\t' '
    $1 ~ /^1 dialog$/ && $2 == "Optionen" { on = 1; next }
    on && $1 + 0 <= 1 { on = 0 }
    on && $1 == "2 text" { split($3, b, " "); text[b[2]] = $4 }
    on && $1 == "2 check box" { checks = checks sprintf(", %s %s", $2, $4) }
    END {
      n = 0
      for (y in text) ys[++n] = y + 0
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (ys[j] < ys[i]) { t = ys[i]; ys[i] = ys[j]; ys[j] = t }
      printf "start level box \"%s\", language box \"%s\"%s\n", text[ys[1]], text[ys[2]], checks
    }' "$work/a11y.txt"
}
dialog_has() { a11y && grep -qP '^1 dialog\tOptionen\t' "$work/a11y.txt"; }
show_dialog() {  # what
  if [[ -z $a11y_bus ]]; then
    echo "   dialog $1: not read ($a11y_missing)"
  elif await 10 dialog_has >/dev/null; then
    echo "   dialog $1: $(dialog_fields)"
  else
    echo "   dialog $1: not read (a11y_dump found no options dialog within 10 s)"
  fi
}
level_box_is() { dialog_has && [[ $(dialog_fields) == "start level box \"$1\""* ]]; }

# --- 4. Two copies of the game ------------------------------------------------

start_a11y || true
echo
echo "4. Two copies from one program folder: A ends a game and keeps its name box open;"
echo "   B ends a game and saves Bea; then A saves Abe"
scenario_two_copies() {
  local a_pid a_main a_box
  fresh_folder "two copies"
  half_table >"$folder/scores.lst"
  options_text >"$folder/Options.ini"
  echo "   before: $(bytes_of "$folder/scores.lst")"
  launch "$folder" "$work/copy A.log" || { stopped "copy A showed no main window within 20 s"; return 1; }
  a_pid=$game_pid a_main=$main
  await 15 idle >/dev/null || { stopped "copy A was not idle within 15 s of its start"; return; }
  end_game || { stopped "copy A's game did not end within the deadlines"; return; }
  [[ $end_kind == name ]] || { stopped "copy A asked no name"; return; }
  a_box=$end_id
  echo "   copy A: game ended (0 points), its name box stays open"
  launch "$folder" "$work/copy B.log" || { stopped "copy B showed no main window within 20 s"; return; }
  await 15 idle >/dev/null || { stopped "copy B was not idle within 15 s of its start"; return; }
  end_game || { stopped "copy B's game did not end within the deadlines"; return; }
  answer Bea "copy B: game ended (0 points)" || return
  game_pid=$a_pid main=$a_main end_kind=name end_id=$a_box
  answer Abe "copy A: back at its name box" || return
}
scenario_two_copies || true
release
stop_games
echo "   after:  $(bytes_of "$folder/scores.lst")"
echo "   stderr of A:"
print_log "$work/copy A.log"
echo "   stderr of B:"
print_log "$work/copy B.log"

# The game in $folder, its window on the accessibility bus and with <env...>
# besides, until it is idle; says where it stopped otherwise.
launch_readable() {  # log env...
  local log=$1
  shift
  launch_env=("${a11y_env[@]}" "$@")
  launch "$folder" "$log" || { launch_env=(); stopped "no main window within 20 s"; return 1; }
  launch_env=()
  await 15 idle >/dev/null || { stopped "the game was not idle within 15 s of its start"; return 1; }
}

# --- 5. Saves that fail one after another ---------------------------------------

echo
echo "5. scores.lst held shared from before the start; games end with Qa, Qb, Qc;"
echo "   then the holder lets go, and a fourth game ends with Qd"
scenario_shared() {
  local name
  folder_held "shared scores" half_table -s scores.lst || return
  launch_readable "$work/shared.log" || return
  show_panel "at the start"
  for name in Qa Qb Qc; do
    end_game || { stopped "the game did not end within the deadlines"; return; }
    answer "$name" "game ended (0 points) with the file held" || return
    if [[ $end_kind == name ]]; then echo "     its Enter to idle (the save): $name_save s"; fi
    show_panel "after $name"
  done
  release
  echo "   the holder let go"
  end_game || { stopped "the fourth game did not end within the deadlines"; return; }
  answer Qd "game ended (0 points) with the file free" || return
  if [[ $end_kind == name ]]; then echo "     its Enter to idle (the save): $name_save s"; fi
  show_panel "after Qd"
}
scenario_shared || true
show_after scores.lst "$work/shared.log"

# --- 6. One failed read of Options.ini at the start ---------------------------

echo
echo "6. The first read of Options.ini at the start fails (EIO), every later one works;"
echo "   then F4 and Enter (OK)"
scenario_failed_read() {
  if [[ ! -f $shim ]]; then
    stopped "no $shim"
    return
  fi
  # LD_PRELOAD splits its list at blanks and colons.
  shim_dir=$(mktemp -d /tmp/kolbex-shim.XXXXXX)
  cp "$shim" "$shim_dir/"
  fresh_folder "failed read"
  real_table >"$folder/scores.lst"
  options_text >"$folder/Options.ini"
  echo "   before: $(bytes_of "$folder/Options.ini")"
  launch_readable "$work/failed read.log" "LD_PRELOAD=$shim_dir/${shim##*/}" || return
  open_options || { stopped "the options dialog did not open within 10 s"; return; }
  show_dialog "after F4"
  confirm_options || { stopped "the options dialog did not close within 15 s"; return; }
}
scenario_failed_read || true
show_after Options.ini "$work/failed read.log"

# --- 7. Options.ini held at the start, a level typed later ----------------------

echo
echo "7. Options.ini held exclusively during the start, then let go; then F4,"
echo "   3 typed over the start level, Enter (OK)"
scenario_level_typed() {
  folder_held "level typed" real_table -x Options.ini || return
  launch_readable "$work/level typed.log" || return
  release
  echo "   the holder let go"
  open_options || { stopped "the options dialog did not open within 10 s"; return; }
  show_dialog "after F4"
  # The box takes one character: the selection gives way to the 3.
  focus "$dialog" && xdotool key ctrl+a 3 || { stopped "the dialog took no keys"; return; }
  if [[ -n $a11y_bus ]]; then
    await 5 level_box_is 3 >/dev/null || { show_dialog "after 3 typed"; stopped "the box did not show 3 within 5 s"; return; }
    show_dialog "after 3 typed"
  else
    sleep 0.5
  fi
  confirm_options || { stopped "the options dialog did not close within 15 s"; return; }
}
scenario_level_typed || true
show_after Options.ini "$work/level typed.log"

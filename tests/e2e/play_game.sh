#!/usr/bin/env bash
# Plays one whole game on the built program under a private X server: F1,
# moves, turns and drops typed with xdotool until "Game Over", a name for the
# high-score table, then F5. On the way a paused board is read from a
# screenshot and checked, cell by cell, against the tile pictures.
# Usage: play_game.sh <program-folder> <board_check>
set -euo pipefail
source "$(dirname "$0")/../../scripts/text_locale.sh"

program_dir=$1
board_check=$2
work=$(mktemp -d "/tmp/kolbex e2e XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [[ -f $work/app.log ]] && sed 's/^/program: /' "$work/app.log" >&2
  exit 1
}

# The server picks a free display number and reports it when it is ready.
Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

mkdir "$work/program"
cp -r "$program_dir/." "$work/program/"
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$work/program/Kolbex32" >"$work/app.log" 2>&1 &
app_pid=$!

# Visible top-level windows by title; the main window is the one 567 wide.
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
main_window() {
  for id in $(windows_named '^Kolbex32( - Paused)?$'); do
    [[ $(width_of "$id") == 567 ]] && echo "$id" && return
  done
  return 0
}
message_box() {
  for id in $(windows_named '^Kolbex32$'); do
    [[ $(width_of "$id") != 567 ]] && echo "$id" && return
  done
  return 0
}
wait_for() {  # wait_for <function> <what>: echoes the window id
  local id=""
  for _ in $(seq 100); do
    id=$($1)
    [[ -n $id ]] && echo "$id" && return
    sleep 0.1
  done
  fail "no $2"
}
# No window manager runs, so the test hands out the focus itself.
focus() { timeout 5 xdotool windowfocus --sync "$1" || fail "cannot focus window $1"; }

main=$(wait_for main_window "main window")
eval "$(xdotool getwindowgeometry --shell "$main")"
# The board's inner area: (242, 42) of the client area, which lies below the menu bar.
board_x=$((X + 242))
board_y=$((Y + HEIGHT - 367 + 42))

focus "$main"
xdotool key F1
sleep 0.5

moves=("Left Left" "Right" "Up" "Right Right Up" "KP_Begin Left" "Left Left Left" "Right Right Right" "Up Up Left")
box=""
for piece in $(seq 0 80); do
  xdotool key ${moves[piece % ${#moves[@]}]}
  sleep 0.2
  if ((piece == 6)); then
    # P does nothing while the next piece is due, so it may take a second press.
    for _ in 1 2 3; do
      xdotool key p
      for _ in $(seq 15); do
        [[ $(xdotool getwindowname "$main") == "Kolbex32 - Paused" ]] && break 2
        sleep 0.1
      done
    done
    [[ $(xdotool getwindowname "$main") == "Kolbex32 - Paused" ]] || fail "P did not pause"
    import -window root "$work/paused.png"
    "$board_check" "$work/paused.png" "$board_x" "$board_y" || fail "the board on screen is not made of tiles"
    xdotool key p
  fi
  xdotool key Down
  sleep 0.5
  box=$(message_box)
  [[ -n $box ]] && break
done
[[ -n $box ]] || fail "the game did not end"

focus "$box"
xdotool key Return
name_box=$(wait_for "windows_named ^Morvane$" "name box")
focus "$name_box"
xdotool type "Tester"
xdotool key Return
first_place() { head -1 "$work/program/scores.lst"; }
for _ in $(seq 100); do
  [[ $(first_place) =~ ^Tester:[0-9]+ ]] && break
  sleep 0.1
done
[[ $(first_place) =~ ^Tester:[0-9]+ ]] || fail "the score was not saved: $(first_place)"

focus "$main"
xdotool key F5
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program still ran 5 s after F5"; fi
status=0
wait "$app_pid" || status=$?
app_pid=""
((status == 0)) || fail "the program ended with status $status"
echo "played a whole game: $(head -1 "$work/program/scores.lst" | tr -d '\r')"

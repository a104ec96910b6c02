#!/usr/bin/env bash
# The player's journey: the built program, copied into a fresh folder whose
# path holds a blank, on a private X display, driven with xdotool as a player
# would. Captions are read through the program's accessibility objects, the
# board and the preview from screenshots, pixel by pixel against the tiles.
# Usage: journey.sh <program-folder> <picdump> <board_check> <folder-of-a11y_dump-and-close_window>
set -euo pipefail
source "$(dirname "$0")/../../scripts/text_locale.sh"

if [[ -z ${JOURNEY_DISPLAY_READY:-} ]]; then
  # A private X display and session bus; the accessibility bus comes up on it.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
  read -r -t 30 -u "$fd" display_number || { echo "FAILED: Xvfb reported no display within 30 s" >&2; exit 1; }
  status=0
  DISPLAY=":$display_number" JOURNEY_DISPLAY_READY=1 dbus-run-session -- bash "$0" "$@" || status=$?
  exit "$status"
fi

program_dir=$1 picdump=$2 board_check=$3 tools=$4
work=$(mktemp -d "/tmp/kolbex journey XXXXXX")
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=("$!")
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_LOGGING_RULES="*.debug=false;qt.accessibility*=false"
export SDL_AUDIODRIVER=dummy

step() { echo "--- $*"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
check() {  # description command...
  local what=$1
  shift
  "$@" || fail "$what"
}
# Gives the window the focus and runs the rest of the xdotool chain on it
# (keys, typing), within 10 s.
on() {  # window [xdotool-command...]
  local target=$1
  shift
  timeout 10 xdotool windowfocus --sync "$target" "$@" || fail "xdotool did not focus window $target${*:+ and $*} within 10 s"
}
# Succeeds once the command does, trying for up to 5 s: the window answers
# keys in its own time.
eventually() {
  for _ in $(seq 25); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# --- Reference pictures and screen reading -----------------------------------

mkdir "$work/pictures"
"$picdump" "$work/pictures" >/dev/null
shot() { import -window root "$work/shot.png"; }

# The board as 18 lines of 10 cells: the tile value whose picture the cell
# shows exactly, or "?".
board() { { "$board_check" "$work/shot.png" "$board_x" "$board_y" || true; } | head -n 18 | tr . 0; }

# The piece type the preview shows exactly (its visible 96 x 56), or "none".
preview() {
  convert "$work/shot.png" -crop "96x56+$preview_x+$preview_y" +repage "$work/preview.png"
  for t in 1 2 3 4 5 6 7; do
    convert "$work/pictures/Next$t.png" -crop 96x56+0+0 +repage "$work/next.png"
    if [[ $(compare -metric AE "$work/preview.png" "$work/next.png" null: 2>&1) == 0 ]]; then
      echo "$t"
      return
    fi
  done
  echo none
}

# The filled cells of a board as "column,row" pairs.
cells() { awk '{ for (c = 1; c <= 10; c++) if (substr($0, c, 1) != "0") printf "%d,%d ", c, NR }' <<<"$1"; }
shifted() {  # cells dx dy
  local out="" cell
  for cell in $1; do out+="$((${cell%,*} + $2)),$((${cell#*,} + $3)) "; done
  echo "$out"
}

a11y() { "$tools/a11y_dump" >"$work/a11y.txt" 2>/dev/null; }
has() { a11y && grep -qF -- "$1" "$work/a11y.txt"; }
# The name of the label whose top-left corner lies at (x, y) of the client area.
label_at() {
  a11y
  awk -F'\t' -v at="$((client_x + $1)) $((client_y + $2))" '$1 ~ /label$/ && index($3, at " ") == 1 { print $2; exit }' \
    "$work/a11y.txt"
}
shown() {  # label name: visible on screen
  a11y && awk -F'\t' -v name="$1" '$1 ~ /label$/ && $2 == name && $3 !~ / 0 0$/ { found = 1 } END { exit !found }' \
    "$work/a11y.txt"
}
hidden() { ! shown "$1"; }
text_is() { a11y && awk -F'\t' -v text="$1" '$1 ~ / text$/ && $4 == text { found = 1 } END { exit !found }' "$work/a11y.txt"; }
label_is() { [[ $(label_at "$1" "$2") == "$3" ]]; }  # x y text
caption_is() { [[ $(xdotool getwindowname "$window") == "$1" ]]; }

click() {  # role name: a click in the middle of the visible object
  local x y
  read -r x y < <(awk -F'\t' -v role="$1" -v name="$2" '$1 ~ (" " role "$") && $2 == name && $3 !~ / 0 0$/ { split($3, b, " "); print b[1] + int(b[3] / 2), b[2] + int(b[4] / 2); exit }' "$work/a11y.txt")
  [[ -n ${x:-} ]] || fail "no $1 $2 on screen"
  timeout 10 xdotool mousemove --sync "$x" "$y" click 1 || fail "the pointer did not reach $1 $2 within 10 s"
}

# --- Running the program -------------------------------------------------------

game_pid=""
window=""
mapped_at=0
now_ms() { echo $(($(date +%s%N) / 1000000)); }
start() {  # folder [runner...]
  local folder=$1
  shift
  (cd / && exec "$@" "$folder/Kolbex32") &
  game_pid=$!
  pids+=("$game_pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kolbex32$' | head -n 1) || fail "the window never showed"
  mapped_at=$(now_ms)
  on "$window"
}
key() { on "$window" key --delay 40 "$@"; }
# A second top-level window with the given title: a message or input box.
box() {  # title [seconds]
  local id
  for _ in $(seq $((${2:-10} * 10))); do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      [[ $id != "$window" ]] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# The options dialog lies centred over the main window.
centred() {  # dialog
  local X Y WIDTH HEIGHT wx wy ww wh
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "options dialog at $X,$Y ${WIDTH}x$HEIGHT over the window at $wx,$wy ${ww}x$wh"
  ((X == wx + (ww - WIDTH) / 2 && Y == wy + (wh - HEIGHT) / 2))
}
type_into() {  # window text: types into the window's text box until it holds the text
  for _ in 1 2 3; do
    on "$1" key ctrl+a BackSpace type --delay 30 "$2"
    eventually text_is "$2" && return 0
  done
  return 1
}
ended_within() {  # seconds [status]: the program has ended in time, with status 0 unless told
  local deadline=$((SECONDS + $1 + 1)) status
  while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && return 1
  status=0
  wait "$game_pid" || status=$?
  ((status == ${2:-0}))
}
locate() {  # the client area, the board's and the preview's inner areas, on screen
  eventually has $'label\t' || fail "the program shows no accessibility objects"
  read -r client_x client_y < <(awk -F'\t' '$1 ~ /label$/ && $2 ~ /^(Vorschau|Next piece):$/ { split($3, b, " "); print b[1] - 416, b[2] - 40; exit }' "$work/a11y.txt")
  [[ -n ${client_x:-} ]] || fail "no preview caption among the accessibility objects"
  read -r board_x board_y < <(awk -F'\t' -v at="$((client_x + 240)) $((client_y + 40)) " '$1 ~ /frame$/ && index($3, at) == 1 { split($3, b, " "); print b[1] + (b[3] - 161) / 2, b[2] + (b[4] - 289) / 2; exit }' "$work/a11y.txt")
  read -r preview_x preview_y < <(awk -F'\t' -v at="$((client_x + 440)) $((client_y + 64)) " '$1 ~ /frame$/ && index($3, at) == 1 { split($3, b, " "); print b[1] + (b[3] - 96) / 2, b[2] + (b[4] - 56) / 2; exit }' "$work/a11y.txt")
  [[ -n ${board_x:-} && -n ${preview_x:-} ]] || fail "board or preview not where the window puts them"
}
board_colour_at_centre() {  # the colour in the middle of the board
  convert "$work/shot.png" -crop "1x1+$((board_x + 80))+$((board_y + 150))" -depth 8 txt:- | tail -n 1 |
    grep -o '#[0-9A-F]\{6\}'
}

for _ in 1 2 3 4 5 6 7 8 9 10; do printf 'None:0\r\n'; done >"$work/default.lst"
snapshot() { (cd "$1" && ls -lAR --time-style=full-iso . && md5sum scores.lst Options.ini); }

# --- 1. First start -----------------------------------------------------------

step "first start"
folder="$work/first start"
cp -r "$program_dir" "$folder"
rm -f "$folder/Options.ini" "$folder/scores.lst"
start "$folder"
locate
check "the client area is 567 x 367" grep -qP "^2 filler\t\t$client_x $client_y 567 367\t" "$work/a11y.txt"
check "scores.lst is the 80-byte default" cmp -s "$folder/scores.lst" "$work/default.lst"
check "Options.ini holds the defaults with DE" cmp -s "$folder/Options.ini" \
  <(printf '[Kolbex32]\r\nStart Level=0\r\nLinien f\xfcllen=False\r\nSounds spielen=False\r\nSprache starten=DE\r\n')
for caption_text in $'label\tVorschau:' $'menu item\tDatei' $'menu item\tNeues Spiel' $'menu item\tHilfe'; do
  check "German caption ${caption_text#*$'\t'}" grep -qF -- "$caption_text" "$work/a11y.txt"
done

# --- 2. The idle timer's panel --------------------------------------------------

step "high-score panel every 5.8 s"
# Sampled from the window's mapping on: the panel first covers the board 5.8 s
# after the window was made (a little before it mapped), then hides 5.8 s later.
shown_at="" hidden_at=""
while (($(now_ms) - mapped_at < 16000)) && [[ -z $hidden_at ]]; do
  shot
  t=$(($(now_ms) - mapped_at))
  if [[ $(board_colour_at_centre) == "#000000" ]]; then
    [[ -n $shown_at ]] && hidden_at=$t
  elif [[ -z $shown_at ]]; then
    shown_at=$t
    check "the panel lists the table" shown "None"
  fi
  sleep 0.1
done
echo "panel shown at ${shown_at:-never} ms, hidden at ${hidden_at:-never} ms"
check "the high-score panel covers the board 5.8 s after start" [ -n "$shown_at" ]
check "it does so no sooner than 4 s and no later than 7.5 s" eval "((shown_at >= 4000 && shown_at <= 7500))"
check "it hides 5.8 s later" eval "((hidden_at - shown_at >= 5000 && hidden_at - shown_at <= 6600))"

# --- 3. A game: piece, preview, moves, turn, pause, drop ----------------------

step "new game"
# F2, the Pause command, comes right behind F1, so that the game takes it
# before the first piece falls a row: the piece stays in rows 1 and 2.
key F1 F2
sleep 0.3
shot
first=$(board)
piece=$(cells "$first")
check "one piece of four tiles in rows 1-2, pixel-exact: $first" \
  [ "$(wc -w <<<"$piece")" == 4 -a -z "$(tr -d '0\n' <<<"$(sed -n '3,18p' <<<"$first")")" ]
type=$(tr -d '0\n' <<<"$first" | cut -c1)
check "all four tiles of one type" [ "$(tr -d '0\n' <<<"$first")" == "$type$type$type$type" ]
next=$(preview)
check "the preview shows a piece, pixel-exact" [ "$next" != none ]
echo "first piece: type $type; preview: type $next"
check "paused caption" eventually caption_is "Kolbex32 - Paused"
sleep 0.8
shot
check "the board stands still while paused" [ "$(board)" == "$first" ]

moved() {  # keys dx: resume, press, pause again; the piece moved by dx columns
  local before after
  before=$(cells "$(board)")
  key F2 "$1" F2
  sleep 0.3
  shot
  after=$(cells "$(board)")
  [[ $after == "$(shifted "$before" "$2" 0)" || $after == "$(shifted "$before" "$2" 1)" ]]
}
check "Left moves the piece 16 px" moved Left -1
check "Right moves the piece 16 px" moved Right 1

key F2
sleep 1.2  # two rows down, so that every piece type has room to turn
key F2
sleep 0.3
shot
before=$(cells "$(board)")
key F2 Up F2
sleep 0.3
shot
after=$(cells "$(board)")
if [[ $type == 7 ]]; then
  check "the square piece does not turn" [ "$after" == "$before" -o "$after" == "$(shifted "$before" 0 1)" ]
else
  check "Up turns the piece" [ "$after" != "$before" -a "$after" != "$(shifted "$before" 0 1)" ]
fi

key F2
sleep 0.2
check "running caption" eventually caption_is Kolbex32
key p
sleep 0.3
check "P pauses" eventually caption_is "Kolbex32 - Paused"
shot
paused=$(board)
sleep 1
shot
check "the board stands still under P" [ "$(board)" == "$paused" ]
key p
sleep 1.2
check "P resumes" eventually caption_is Kolbex32
shot
check "the piece falls again" [ "$(board)" != "$paused" ]
key Down
sleep 0.8
shot
check "Down drops the piece to the bottom row" [ "$(sed -n 18p <<<"$(board)")" != 0000000000 ]

# --- 4. Game over and the high-score entry -------------------------------------

step "drop until the game ends"
game_over=""
for _ in $(seq 150); do
  key Down
  sleep 0.2
  if game_over=$(xdotool search --onlyvisible --name '^Kolbex32$' | grep -vx "$window" | head -n 1) && [[ -n $game_over ]]; then
    break
  fi
done
[[ -n $game_over ]] || fail "the game never ended"
eventually has $'label\tGame Over' || fail "no Game Over box"
score=$(label_at 440 160)
[[ $score =~ ^[0-9]+$ ]] || fail "no score on the display: '$score'"
echo "game over with $score points"
on "$game_over" key Return
name_box=$(box Morvane) || fail "no name box titled Morvane"
type_into "$name_box" Journey || fail "the name box does not take the name"
xdotool key Return
printf 'Journey:%s\r\n' "$score" >"$work/expected.lst"
tail -c 72 "$work/default.lst" >>"$work/expected.lst"
eventually cmp -s "$folder/scores.lst" "$work/expected.lst" ||
  fail "scores.lst does not hold the name at place 1 with the score $score: $(head -c 40 "$folder/scores.lst" | od -c)"
check "the displays read 0 again" eventually label_is 440 160 0

# --- 5. Options, restart, start level 3 ------------------------------------------

step "options"
key F4
dialog=$(box Optionen) || fail "no options dialog"
check "the dialog loaded at the first start opens centred over the window" centred "$dialog"
eventually has $'dialog\tOptionen' || fail "the options dialog shows no accessibility objects"
on "$dialog" key --delay 40 ctrl+a 3 Tab Tab space Return
check "the options are written" eventually grep -q $'^Start Level=3\r$' "$folder/Options.ini"
check "sounds are on" grep -q $'^Sounds spielen=True\r$' "$folder/Options.ini"
key F5
check "Exit ends the program with status 0" ended_within 5

step "restart"
start "$folder"
locate
key F4
dialog=$(box Optionen) || fail "no options dialog after the restart"
check "the dialog loaded by the first F4 opens centred over the window" centred "$dialog"
eventually has $'dialog\tOptionen' || fail "the options dialog shows no accessibility objects"
check "the start level reads back" grep -qP "^2 text\t\t[0-9 ]+\t3$" "$work/a11y.txt"
check "the sounds read back" grep -qP "^2 check box\tSounds spielen\t[0-9 ]+\tchecked$" "$work/a11y.txt"
check "pre-filled rows stay off" grep -qP "^2 check box\tGefüllte Linien beim Start\t[0-9 ]+\tunchecked$" "$work/a11y.txt"
click "push button" Cancel
sleep 0.3

# --- 6. Language and about panel ------------------------------------------------

step "language and about"
key F8
check "F8 gives the English captions" eventually has $'label\tNext piece:'
check "English menus" grep -qF $'menu item\tNew Game' "$work/a11y.txt"
key F8
check "F8 again gives the German captions" eventually has $'label\tVorschau:'
key F7
check "F7 shows the about panel" eventually shown "Dorvu Morvane Version 1.1"
click "push button" OK
check "OK hides the about panel" eventually hidden "Dorvu Morvane Version 1.1"

step "Alt twice, then a game at start level 3"
key alt alt  # the menu bar takes the keyboard and gives it back
key F1
check "the new game starts at level 3" eventually label_is 440 288 3
key F2
sleep 0.3
shot
check "after the menu bar had the keyboard, Left moves the piece 16 px" moved Left -1

step "a lone Alt shows on the menu bar, and the next command ends it"
menu_bar() {  # name: the menu titles, just above the client area
  shot
  convert "$work/shot.png" -crop "120x18+$client_x+$((client_y - 18))" +repage "$work/$1.png"
}
menu_bar before_alt
key alt
menu_bar after_alt
check "Alt highlights the first menu title" \
  [ "$(compare -metric AE "$work/before_alt.png" "$work/after_alt.png" null: 2>&1)" != 0 ]
key F2
check "F2 resumes the game" eventually caption_is Kolbex32
key p
check "after Alt and F2, P pauses the game again" eventually caption_is "Kolbex32 - Paused"

# --- 7. Closing in the middle of a game -----------------------------------------

step "close during a game"
before=$(snapshot "$folder")
"$tools/close_window" "$window"
check "closing ends the program with status 0 within 2 s" ended_within 2
check "closing writes nothing" [ "$(snapshot "$folder")" == "$before" ]

step "SIGTERM during a game with sounds on"
start "$folder"
key F1
sleep 1  # the tune and the effects of the first fall steps
kill -TERM "$game_pid"
check "SIGTERM ends the program within 2 s" ended_within 2 $((128 + 15))

# --- 8. Read-only folder, damaged scores, no Sound folder, no audio device ------

step "hostile start"
folder="$work/read only"
cp -r "$program_dir" "$folder"
rm -rf "$folder/Sound" "$folder/Options.ini"
# 300 bytes of noise, the same at every run. printf's \x writes one byte in
# every locale, where gawk's %c writes a value above 127 as a character of two
# bytes under a UTF-8 locale.
RANDOM=8
for _ in $(seq 300); do
  printf -v hex %02x $((RANDOM % 256))
  printf '%b' "\\x$hex"
done >"$folder/scores.lst"
printf '[Kolbex32]\r\nStart Level=9\r\nSounds spielen=True\r\nSprache starten=DE\r\n' >"$folder/Options.ini"
chmod -R a-w "$folder"
runner=()
# Root writes anywhere; the program then runs as nobody.
if ((EUID == 0)); then runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent); fi
before=$(snapshot "$folder")
SDL_AUDIODRIVER=none QT_LINUX_ACCESSIBILITY_ALWAYS_ON= DBUS_SESSION_BUS_ADDRESS= start "$folder" "${runner[@]}"
key F1
sleep 1.5
shot
check "pieces fall" [ "$(cells "$(board)")" != "" ]
key Down
sleep 0.5
key F3
end_box=$(box Kolbex32) || fail "no Game Over box"
on "$end_box" key Return
if name_box=$(box Morvane 3); then
  on "$name_box" type --delay 30 "Nobody"
  xdotool key Return
fi
sleep 0.5
key F5
check "the program ends cleanly" ended_within 5
check "nothing in the read-only folder changed" \
  [ "$(snapshot "$folder")" == "$before" ]

echo "journey passed"

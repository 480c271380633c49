#!/usr/bin/env bash
# play_window.sh: the game started as a player starts it, in a window: panel under the pointer, New board, Esc.
#   play_window.sh GAME_DIR X11_TOOL
set -u
game_dir=$1 tool=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_dir.sh"
./quorvane >out 2>err &
app_pid=$!

retry find_window || fail "no window titled Quorvane"
focus

# Where the 4:3 picture lies in the window, and the window point of a screen pixel's middle.
read -r ww wh < <("$tool" size "$win") || fail "window size unknown"
if [ $((ww * 3)) -gt $((wh * 4)) ]; then ph=$wh pw=$((wh * 4 / 3)); else pw=$ww ph=$((ww * 3 / 4)); fi
left=$(((ww - pw) / 2)) top=$(((wh - ph) / 2))
wx() { echo $((left + (2 * $1 + 1) * pw / 640)); }
wy() { echo $((top + (2 * $1 + 1) * ph / 400)); }
colour_at() { "$tool" pixels "$win" "$(wx "$1")" "$(wy "$2")"; }
is() { [ "$(colour_at "$1" "$2")" = "$3" ]; }
is_not() { c=$(colour_at "$1" "$2") && [ "$c" != "$3" ]; }

white="255 255 255" background="0 0 170"
retry is 150 195 "$background" || fail "no play screen: ($(colour_at 150 195)) at the bottom"
retry test -s quorvane.tmp || fail "no current-game file"
is 288 150 "$background" || fail "the command panel is there before the pointer"

xdotool mousemove --window "$win" "$(wx 310)" "$(wy 150)"
retry is 288 150 "$white" || fail "the command panel did not appear: ($(colour_at 288 150))"
echo "command panel under the pointer"

cp quorvane.tmp first.tmp
xdotool mousemove --window "$win" "$(wx 300)" "$(wy 132)" click 1
retry is_not 300 124 "$white" || fail "no frame round New board"
echo "New board framed"
xdotool key --window "$win" Return
differs() { ! cmp -s quorvane.tmp first.tmp; }
retry differs || fail "Enter dealt no new board"
echo "new board dealt"

xdotool key --window "$win" Escape
sleep 0.2
xdotool key --window "$win" Return
gone() { ! kill -0 "$app_pid" 2>/dev/null; }
retry gone || fail "the game did not end after Esc and Enter"
wait "$app_pid"
status=$?
app_pid=''
[ $status -eq 0 ] || fail "exit status $status"
[ ! -e quorvane.tmp ] || fail "quorvane.tmp left behind"
echo "left with status 0, no current-game file"

# Killed, the game dies as any program does: no clean end, its board kept. (A background job of a
# script ignores SIGINT, so SIGTERM stands in for Ctrl+C here.)
./quorvane >out 2>err &
app_pid=$!
retry find_window || fail "no window the second time"
retry test -s quorvane.tmp || fail "no current-game file the second time"
kill -TERM "$app_pid"
retry gone || fail "SIGTERM did not end the game"
wait "$app_pid"
status=$?
app_pid=''
[ $status -eq 143 ] || fail "SIGTERM ended the game with status $status, as if it had been left"
[ -e quorvane.tmp ] || fail "SIGTERM deleted the current game"
echo "a kill is no close button"

#!/usr/bin/env bash
# play_window.sh: the game started as a player starts it, in a window: panel under the pointer, New board, Esc.
#   play_window.sh GAME_DIR WINDOW_PIXEL
set -u
game_dir=$1 tool=$2

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }

tmp=$(mktemp -d)
xvfb_pid='' game_pid=''
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in out err; do [ -f "$tmp/play/$f" ] && { echo "--- game std$f"; cat "$tmp/play/$f"; }; done
    exit 1
}

# Polls COMMAND until it succeeds, up to about 10 s.
retry() {
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}

# Xvfb picks a free display itself and tells us which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
display_known() { [ -s "$tmp/display" ]; }
retry display_known || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"
unset QUORVANE_SCRIPT QUORVANE_RECORD

mkdir "$tmp/play"
cp -r "$game_dir"/. "$tmp/play/"
rm -f "$tmp/play"/quorvane.*
cd "$tmp/play" || fail "no game directory"
./quorvane >out 2>err &
game_pid=$!

find_window() { win=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -n1); [ -n "$win" ]; }
retry find_window || fail "no window titled Quorvane"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# Where the 4:3 picture lies in the window, and the window point of a screen pixel's middle.
read -r ww wh < <("$tool" "$win" size) || fail "window size unknown"
if [ $((ww * 3)) -gt $((wh * 4)) ]; then ph=$wh pw=$((wh * 4 / 3)); else pw=$ww ph=$((ww * 3 / 4)); fi
left=$(((ww - pw) / 2)) top=$(((wh - ph) / 2))
wx() { echo $((left + (2 * $1 + 1) * pw / 640)); }
wy() { echo $((top + (2 * $1 + 1) * ph / 400)); }
colour_at() { "$tool" "$win" "$(wx "$1")" "$(wy "$2")"; }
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
gone() { ! kill -0 "$game_pid" 2>/dev/null; }
retry gone || fail "the game did not end after Esc and Enter"
wait "$game_pid"
status=$?
game_pid=''
[ $status -eq 0 ] || fail "exit status $status"
[ ! -e quorvane.tmp ] || fail "quorvane.tmp left behind"
echo "left with status 0, no current-game file"

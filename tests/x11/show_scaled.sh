#!/usr/bin/env bash
# show_scaled.sh: quorvane-db show --scale 3 of the board on the screen is the 960 x 720 window's own picture.
#   show_scaled.sh X11_TOOL GAME_DIR
set -u
tool=$1 game_dir=$2

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

fail() { echo "FAIL: $*"; [ -f "$tmp/g/err" ] && { echo "--- game stderr"; cat "$tmp/g/err"; }; exit 1; }

[ -x "$game_dir/quorvane" ] && [ -x "$game_dir/quorvane-db" ] || fail "no game or quorvane-db in '$game_dir'"
start_xserver 1600x1200x24   # room for the window's default three times 320 x 240
mkdir "$tmp/g" && cp "$game_dir"/quorvane "$game_dir"/*.dat "$tmp/g/" && cd "$tmp/g" || fail "no game directory"

./quorvane >out 2>err &
app_pid=$!
retry find_window || fail "the game opened no window"
[ "$("$tool" size "$win")" = "960 720" ] || fail "the window is $("$tool" size "$win"), not 960 720"
# The pointer rests at the screen's middle, over the board, far from the panels at the edges.
picture_shown() { [ "$("$tool" pixels "$win" 480 700)" != "0 0 0" ]; }
retry picture_shown || fail "the game drew nothing"
dealt() { [ -s quorvane.tmp ]; }
retry dealt || fail "the game wrote no current-game file"

"$game_dir/quorvane-db" show quorvane.tmp --scale 3 -o shown.png || fail "show --scale 3 failed"
shows_it() { "$tool" match "$win" shown.png >match.out; }
retry shows_it || { cat match.out; fail "the window does not show what show --scale 3 draws"; }
echo "show --scale 3: the window's own picture, pixel for pixel"

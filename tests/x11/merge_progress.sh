#!/usr/bin/env bash
# merge_progress.sh: a merge that takes long (its other file a pipe fed slowly) keeps its progress on the window.
#   merge_progress.sh X11_TOOL GAME_DIR
set -u
tool=$1 game_dir=$2

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

fail() { echo "FAIL: $*"; [ -f "$tmp/g/err" ] && { echo "--- game stderr"; cat "$tmp/g/err"; }; exit 1; }

# The number of white bytes in text rows FIRST..LAST (8 pixels each) of a grab: ink on the blue background.
ink_in_rows() {
    od -An -v -tu1 -j $(($2 * 8 * 960)) -N $((($3 - $2 + 1) * 8 * 960)) "$1" | tr -s ' ' '\n' | grep -c '^255$'
}
grab() { "$tool" grab "$win" "$tmp/$1.rgb" || fail "cannot read the window"; }

[ -x "$game_dir/quorvane" ] || fail "no game program in '$game_dir'"
start_xserver 1024x768x24
mkdir "$tmp/g" && cp "$game_dir"/quorvane "$game_dir"/*.dat "$tmp/g/" && cd "$tmp/g" || fail "no game directory"

# A board for the databases: the current-game file that a scripted start leaves behind.
printf 'clock 5\nwait 50\n' >deal.txt
QUORVANE_SCRIPT=deal.txt ./quorvane >/dev/null 2>&1
[ -s quorvane.tmp ] || fail "the scripted start dealt no board"
mv quorvane.tmp board.rec   # the windowed game writes its own
{ printf '\001\000'; cat board.rec; } >quorvane.db
cp quorvane.db own.db
mkfifo slow.db

./quorvane >out 2>err &
app_pid=$!
retry find_window || fail "the game opened no window"
focus
picture_shown() { [ "$("$tool" pixels "$win" 400 300)" != "0 0 0" ]; }
retry picture_shown || fail "the game drew nothing"
xdotool type --delay 60 'Mcc'
sleep 0.3
xdotool type --delay 60 'slow.db'
xdotool key Return

# The game opens the pipe for reading; 40 records are promised, each sent on its own.
exec 5>slow.db
printf '\050\000' >&5
sleep 0.3
grab g0
[ "$(ink_in_rows "$tmp/g0.rgb" 1 1)" -gt 0 ] || fail "\"Merging ...\" is not on the window while the merge waits"
[ "$(ink_in_rows "$tmp/g0.rgb" 4 4)" -eq 0 ] || fail "a record line before any record came"
for k in 1 2 3; do
    cat board.rec >&5
    sleep 0.3
    grab "g$k"
    [ "$(ink_in_rows "$tmp/g$k.rgb" 4 4)" -gt 0 ] || fail "no record line on the window after $k records"
    cmp -s "$tmp/g$((k - 1)).rgb" "$tmp/g$k.rgb" && fail "the window did not change after record $k"
done
for _ in $(seq 37); do cat board.rec; done >&5
exec 5>&-

merged() { [ -f quorvane.db- ] && cmp -s quorvane.db own.db; }
retry merged || fail "the merge did not end with the database and its backup"
cmp -s quorvane.db- own.db || fail "the backup is not the old database"
"$tool" close "$win"
wait "$app_pid"
status=$?
app_pid=''
[ $status -eq 0 ] || fail "closing the window ended the game with $status"
echo "merge progress: shown on the window while the merge waited for its records"

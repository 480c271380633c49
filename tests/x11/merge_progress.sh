#!/usr/bin/env bash
# merge_progress.sh: the merge on a real window: a FIFO refused at once; the progress lines drawn and kept.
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

# A FIFO named as the other file is refused at once with the bottom line's message: the game never
# waits on a writer that may not come.
xdotool type --delay 60 'Mcc'
sleep 0.3
xdotool type --delay 60 'slow.db'
xdotool key Return
sleep 0.5
grab fifo
[ "$(ink_in_rows "$tmp/fifo.rgb" 22 23)" -gt 0 ] || fail "no message at once for a FIFO"
xdotool key Return
sleep 0.3

# A merge of 40 records whose last is no deal stops with "file read error" under the progress lines
# it drew on the window: "Merging ...", "Copying database", "Merging record: 40 of 40".
{ printf '\050\000'; for _ in $(seq 39); do cat board.rec; done; printf '\007\000'; tail -c +3 board.rec; } >bad.db
xdotool type --delay 60 'M'   # the menu opens on the item chosen last
sleep 0.3
xdotool key Return
sleep 0.3
xdotool type --delay 60 'bad.db'
xdotool key Return
sleep 0.5
grab bad
for row in 1 3 4 22; do
    [ "$(ink_in_rows "$tmp/bad.rgb" $row $row)" -gt 0 ] || fail "text row $row is empty under the failed merge's message"
done
[ "$(ink_in_rows "$tmp/bad.rgb" 5 5)" -eq 0 ] || fail "\"Updating database\" for a merge that failed"
xdotool key Return
sleep 0.3
cmp -s quorvane.db own.db || fail "the failed merge changed the database"
[ -e quorvane.db- ] && fail "a backup of a merge that did not happen"
"$tool" close "$win"
wait "$app_pid"
status=$?
app_pid=''
[ $status -eq 0 ] || fail "closing the window ended the game with $status"
echo "merge progress: a FIFO refused at once; a failed merge's progress lines stay on the window under its message"

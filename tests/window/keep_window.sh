#!/usr/bin/env bash
# keep_window.sh: the window closed mid-game keeps the game for the next start; Esc and Yes end it.
#   keep_window.sh GAME_DIR X11_TOOL
set -u
game_dir=$1 tool=$2
. "$(dirname "${BASH_SOURCE[0]}")/game_dir.sh"

# The game with the keyboard alone (no pointer in the picture), its window in $win.
start() {
    ./quorvane -m "$@" >out 2>err &
    app_pid=$!
    retry find_window || fail "no window titled Quorvane"
    focus
}
gone() { ! kill -0 "$app_pid" 2>/dev/null; }
ended() {  # the game ends, with status 0
    retry gone || fail "the game did not end ($1)"
    wait "$app_pid"
    local status=$?
    app_pid=''
    [ $status -eq 0 ] || fail "exit status $status ($1)"
}
keys() { xdotool key --window "$win" "$@"; }
repeat() { local i; for ((i = 0; i < $2; i++)); do echo "$1"; done; }
grab() { "$tool" grab "$win" "$1"; }
steady() {  # two grabs apart agree: the screen is drawn
    grab "$tmp/a.rgb" && sleep 0.1 && grab "$1" && cmp -s "$tmp/a.rgb" "$1"
}
shows() { grab "$tmp/now.rgb" && cmp -s "$tmp/now.rgb" "$1"; }

start
retry test -s quorvane.tmp || fail "no current-game file"
# The first pair of an order that clears the board is free now: the cursor to each tile, Enter. About
# one deal in four cannot be cleared: then a new board, as a player would take.
first_pair() {
    read -r c1 r1 c2 r2 < <(./quorvane-db solve quorvane.tmp |
        sed -n '1s/^(\([0-9]*\),\([0-9]*\),[0-9]*) [0-9]*  (\([0-9]*\),\([0-9]*\),[0-9]*).*/\1 \2 \3 \4/p')
    [ -n "${r2:-}" ]
}
dealt_anew() { ! cmp -s quorvane.tmp dealt.tmp; }
for _ in $(seq 10); do
    first_pair && break
    cp quorvane.tmp dealt.tmp
    keys shift+n Return
    retry dealt_anew || fail "no new board"
done
[ -n "${r2:-}" ] || fail "no pair to take"
# shellcheck disable=SC2046
keys $(repeat Right "$c1") $(repeat Down "$r1") Return \
     $(repeat Right $(((c2 - c1 + 15) % 15))) $(repeat Down $(((r2 - r1 + 8) % 8))) Return \
     $(repeat Left "$c2") $(repeat Up "$r2")   # the cursor home, where the next start puts it
start_of() { head -c 1200 "$1"; }
live_of() { head -c 2400 "$1" | tail -c 1200; }
played() {  # the kept game is no longer its start
    [ "$(stat -c %s quorvane.run 2>/dev/null)" = 3554 ] && ! cmp -s <(start_of quorvane.run) <(live_of quorvane.run)
}
retry played || fail "no game in progress kept after a pair"
retry steady "$tmp/played.rgb" || fail "the screen did not settle"
cp quorvane.run played.run

"$tool" close "$win"
ended "window closed"
[ ! -e quorvane.tmp ] || fail "the current-game file outlived the run"
cmp -s quorvane.run played.run || fail "closing the window changed the game kept"
echo "closed mid-game: the game kept"

start -H   # hard boards from the next new board on; the game kept comes back
retry shows "$tmp/played.rgb" || fail "the next start shows another screen than the one closed"
cmp -s quorvane.tmp <(start_of played.run) || fail "the current-game file is not the kept game's start"
echo "the next start: the same board and counter"

# The session ending (a hang-up, a terminate) ends the game where it is; the game stays kept.
for sig in HUP TERM; do
    kill -"$sig" "$app_pid"
    retry gone || fail "SIG$sig did not end the game"
    wait "$app_pid" 2>/dev/null
    app_pid=''
    start
    retry shows "$tmp/played.rgb" || fail "after SIG$sig the next start shows another screen"
done
echo "a hang-up or a terminate: the same board at the next start"

keys Escape
sleep 0.2
keys Return
ended "Esc and Yes"
[ ! -e quorvane.run ] || fail "Esc and Yes kept the game"

start
retry steady "$tmp/new.rgb" || fail "the new start did not settle"
cmp -s "$tmp/new.rgb" "$tmp/played.rgb" && fail "after Esc and Yes the game came back"
retry test -s quorvane.run || fail "the new game is not kept"
cmp -s <(start_of quorvane.run) <(live_of quorvane.run) || fail "the new game is not a fresh deal"
"$tool" close "$win"
ended "the last close"
echo "Esc and Yes: the next start deals anew"

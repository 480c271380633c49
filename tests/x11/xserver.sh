# xserver.sh: sourced by the window tests: a private directory, a private X server, polling, the game's window.
#   The sourcing script defines fail MESSAGE and keeps the pid of the program it starts in app_pid;
#   both that program and the X server are stopped, and $tmp removed, however the script ends.

tmp=$(mktemp -d)
xvfb_pid='' app_pid=''
. "$(dirname "${BASH_SOURCE[0]}")/../support/kill_running.sh"
cleanup() {
    kill_running "$app_pid" "$xvfb_pid"
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# A window run is a player's run: neither replayed nor recorded unless the test says so.
unset QUORVANE_SCRIPT QUORVANE_RECORD

# Polls COMMAND until it succeeds, up to about 10 s.
retry() {
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}

# start_xserver WxHxD: skips the test (77) without Xvfb; Xvfb picks a free display itself and tells us which.
start_xserver() {
    command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
    command -v xdotool >/dev/null || fail "xdotool is not installed"
    # -noreset: by default the server resets whenever its last client leaves (each xdotool call,
    # or the game between two runs), and under load a program that connects meanwhile is refused.
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb_pid=$!
    retry display_known || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$tmp/display")"
}
display_known() { [ -s "$tmp/display" ]; }

# Sets win to the game's window, if there is one yet.
find_window() {
    win=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -n1)
    [ -n "$win" ]
}
focus() { xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"; }

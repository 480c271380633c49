#!/usr/bin/env bash
# measure.sh: start-up and idle cost of the windowed backend on a private X server.
#   measure.sh PROBE [SECONDS]         prints the first-frame time, resident memory and idle CPU share
#   measure.sh GAME_DIR [SECONDS]      the same idle figures for the game at rest on its play screen
set -u
probe=$1 seconds=${2:-10}
tmp=$(mktemp -d)
xvfb_pid='' probe_pid=''
trap '[ -n "$probe_pid" ] && kill $probe_pid 2>/dev/null; [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
unset QUORVANE_SCRIPT QUORVANE_RECORD

if [ -d "$probe" ]; then
    # The game itself, from a copy of its directory so its files land in the scratch space.
    cp "$probe"/quorvane "$probe"/*.dat "$tmp/"
    (cd "$tmp" && exec ./quorvane >"$tmp/out" 2>"$tmp/err") &
    probe_pid=$!
    sleep 2   # start-up, the first deal and drawing; then it waits for the player
else
    "$probe" >"$tmp/out" 2>"$tmp/err" &
    probe_pid=$!
    for _ in $(seq 200); do grep -qx ready "$tmp/out" && break; sleep 0.05; done
    grep '^first frame' "$tmp/err"
    sleep 1   # let start-up settle; the probe now polls keys and buttons like the game at a prompt
fi
cpu_ns() { awk '{print $1}' "/proc/$probe_pid/schedstat"; }
a=$(cpu_ns)
sleep "$seconds"
b=$(cpu_ns)
awk -v ns=$((b - a)) -v s="$seconds" 'BEGIN { printf "idle: %.1f ms of CPU in %d s (%.2f%% of a core)\n", ns / 1e6, s, ns / 1e7 / s }'
awk '/VmRSS/ { printf "resident: %d MB\n", $2 / 1024 }' "/proc/$probe_pid/status"

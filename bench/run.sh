#!/usr/bin/env bash
# run.sh: the game side by side with its floors, one line per figure: figure | ours | floor | ratio.
#   bench/run.sh [BUILD_DIR] [ROUNDS] [REST_SECONDS]      (defaults: build, 7, 60)
# The programs of a figure run interleaved, round after round, and each figure is the median of its
# rounds. Window figures run on a private Xvfb; the rest figures sum every thread of the process.
set -u
build=$(cd "${1:-build}" && pwd) || exit 2
rounds=${2:-7} rest=${3:-60}
game=$build/game watch=$build/bench/qv_xwatch floor=$build/bench/qv_floor bench=$build/bench/qv_bench
for f in "$game/quorvane" "$watch" "$floor"; do
    [ -x "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 2; }
done
for t in Xvfb xdotool; do command -v $t >/dev/null || { echo "missing $t (apt-get install xvfb xdotool)" >&2; exit 2; }; done

tmp=$(mktemp -d)
xvfb_pid='' pids=()
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/kill_running.sh"
cleanup() {
    kill_running "${pids[@]}" "$xvfb_pid"
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
unset QUORVANE_SCRIPT QUORVANE_RECORD

# Wide enough for the game's 960 x 720 window in the middle and the floor's beside it.
Xvfb -displayfd 3 -screen 0 3000x1200x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$tmp/display")"

# A fresh game directory per run, so that every start unpacks and deals as a player's first does.
fresh_game() {
    rm -rf "$tmp/g" && mkdir "$tmp/g" && cp "$game"/quorvane "$game"/*.dat "$tmp/g/"
}
median() { sort -g | awk '{v[NR] = $1} END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f\n", a / b }'; }
line() { printf '| %s | %s | %s | %s |\n' "$@"; }   # figure, ours, floor, ratio
value() { sed -n "s/^$1 //p" "$2"; }

sdl=$(dpkg-query -W -f '${Version}' libsdl2-2.0-0 2>/dev/null)
echo "$(date -u '+%Y-%m-%d %H:%M') UTC; $(nproc) cores of $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n1);" \
    "Linux $(uname -r); SDL ${sdl:-?}; $rounds rounds, rest figures over $rest s"
echo
echo "| figure | ours | floor | ratio |"
echo "|---|---|---|---|"

# ---- Start-up and close of the window: the game against the bare SDL2 program ------------------
: >"$tmp/game.fig"; : >"$tmp/floor.fig"
for r in $(seq "$rounds"); do
    for who in $( [ $((r % 2)) -eq 1 ] && echo "game floor" || echo "floor game"); do
        if [ "$who" = game ]; then
            fresh_game
            "$watch" window "$tmp/g" 500 "$tmp/g/quorvane" >>"$tmp/game.fig" || echo "game run $r failed" >&2
        else
            "$watch" window "$tmp" 500 "$floor" >>"$tmp/floor.fig" || echo "floor run $r failed" >&2
        fi
    done
done
for fig in first_picture_ms peak_rss_kb close_ms; do
    ours=$(value $fig "$tmp/game.fig" | median) base=$(value $fig "$tmp/floor.fig" | median)
    case $fig in
    first_picture_ms) name="exec to first picture, window (ms)" ;;
    peak_rss_kb) name="peak resident memory, window (kB)" ;;
    close_ms) name="close request to exit, window (ms)" ;;
    esac
    line "$name" "$ours" "$base" "$(ratio "$ours" "$base")"
done

# ---- At rest: wake-ups and CPU over REST_SECONDS, each screen beside the floor -------------------
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n + 0 }'; }
window_of() {  # PID: the window the process mapped
    local w
    for _ in $(seq 200); do
        w=$(xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.05
    done
    return 1
}
at_rest() {  # SCREEN SETUP: start the game and the floor, set the game's screen up, count while both rest
    local screen=$1 setup=$2 g f gw fw
    fresh_game
    # The browser wants a board in the database: a scripted win puts one there.
    [ "$setup" = browser ] && [ -n "$win" ] && (cd "$tmp/g" && QUORVANE_SCRIPT="$win" ./quorvane >/dev/null 2>&1)
    (cd "$tmp/g" && exec ./quorvane >/dev/null 2>&1) &
    g=$!
    "$floor" >/dev/null 2>&1 &
    f=$!
    pids=("$g" "$f")
    gw=$(window_of $g) && fw=$(window_of $f) || { echo "no window for the rest figures" >&2; return; }
    xdotool windowmove "$fw" 0 0
    sleep 1   # the first deal and drawing
    xdotool windowfocus --sync "$gw" 2>/dev/null
    # The game's window is 960 x 720; a screen pixel (x, y) lies at (3x, 3.6y).
    keys() { for k in "$@"; do xdotool key --window "$gw" "$k"; sleep 0.3; done; }
    case $setup in
    panel) xdotool mousemove --window "$gw" 930 540 ;;                       # the command panel
    confirm) xdotool mousemove --window "$gw" 930 540 && sleep 0.3 && xdotool mousemove --window "$gw" 900 475 click 1 ;;   # New board asks first
    menu) keys M ;;
    browser) keys M Down Return ;;
    options) keys P ;;
    help) keys F1 ;;
    esac
    sleep 2
    local g0 f0 gc0 fc0
    g0=$(wakeups $g) f0=$(wakeups $f) gc0=$(cpu_ns $g) fc0=$(cpu_ns $f)
    sleep "$rest"
    local gw1 fw1 gc1 fc1
    gw1=$(($(wakeups $g) - g0)) fw1=$(($(wakeups $f) - f0))
    gc1=$(awk -v n=$(($(cpu_ns $g) - gc0)) 'BEGIN { printf "%.2f", n / 1e9 }')
    fc1=$(awk -v n=$(($(cpu_ns $f) - fc0)) 'BEGIN { printf "%.2f", n / 1e9 }')
    kill_running "$g" "$f"
    wait "$g" "$f" 2>/dev/null
    pids=()
    line "wake-ups in $rest s at rest, $screen" "$gw1" "$fw1" "-"
    line "CPU in $rest s at rest, $screen (s)" "$gc1" "$fc1" "-"
}
win=''   # a script that wins a whole game, for the browser's board and the scripted-game figure
[ -x "$build/bench/qv_winscript" ] && "$build/bench/qv_winscript" >"$tmp/win.txt" && win="$tmp/win.txt"
at_rest "play screen" play
at_rest "start screen, pointer in a panel" panel
at_rest "a confirmation (New board)" confirm
at_rest "the database menu" menu
at_rest "the board browser" browser
at_rest "the options menu" options
at_rest "a help page" help

# ---- Headless runs: the process itself as the floor -----------------------------------------------
printf 'close\n' >"$tmp/close.txt"
: >"$tmp/true.fig"; : >"$tmp/usage.fig"; : >"$tmp/close.fig"; : >"$tmp/win.fig"
for r in $(seq $((rounds * 3))); do
    "$watch" run "$tmp" /bin/true >>"$tmp/true.fig"
    fresh_game
    "$watch" run "$tmp/g" "$tmp/g/quorvane" -? >>"$tmp/usage.fig"
    QUORVANE_SCRIPT="$tmp/close.txt" "$watch" run "$tmp/g" "$tmp/g/quorvane" >>"$tmp/close.fig"
    if [ -n "$win" ]; then
        fresh_game   # a new database each time: the win is recorded as a new board
        QUORVANE_SCRIPT="$win" "$watch" run "$tmp/g" "$tmp/g/quorvane" >>"$tmp/win.fig"
    fi
done
t=$(value run_ms "$tmp/true.fig" | median) u=$(value run_ms "$tmp/usage.fig" | median)
c=$(value run_ms "$tmp/close.fig" | median) w=$(value run_ms "$tmp/win.fig" | median)
line "quorvane -? against /bin/true (ms)" "$u" "$t" "$(ratio "$u" "$t")"
line "scripted run that starts and closes, against quorvane -? (ms)" "$c" "$u" "$(ratio "$c" "$u")"
line "a whole scripted game, start to win to exit, against quorvane -? (ms)" "$w" "$u" "$(ratio "$w" "$u")"
grep -qvx 'status 0' <(grep '^status' "$tmp/win.fig") && echo "a scripted game did not end with status 0" >&2

# ---- Inner procedures (Google Benchmark): each against its floor in the same binary -----------------
if [ -x "$bench" ]; then
    # Medians need at least three repetitions.
    "$bench" --benchmark_format=csv --benchmark_repetitions=$((rounds < 3 ? 3 : rounds)) --benchmark_report_aggregates_only=true \
        --benchmark_filter='^(BM_draw_full_board|BM_copy_screen|BM_RecordWin_NewBoard|BM_RecordWin_StoredLast|BM_ReadDatabaseOnce|BM_MergeHalf_HalfNew|BM_FloorHalf_HalfNew|BM_MergeFull_AllShared|BM_FloorFull_AllShared)(/|$)' \
        2>/dev/null >"$tmp/bench.csv"
    bench_median() {  # NAME: the real time of its median (names may carry /iterations:N/real_time)
        awk -F, -v n="$1" '$1 ~ "^\"" n "(/[^\"]*)?_median\"$" { print $3 + 0 }' "$tmp/bench.csv"
    }
    pair() {  # FIGURE OURS FLOOR
        local a b
        a=$(bench_median "$2") b=$(bench_median "$3")
        [ -n "$a" ] && [ -n "$b" ] && line "$1" "$a" "$b" "$(ratio "$a" "$b")" || line "$1" "TODO" "-" "-"
    }
    pair "redraw_board of a full board, against copying 64,000 bytes (ns)" BM_draw_full_board BM_copy_screen
    pair "recording a new win into 32,766 boards, against reading the file once (ms)" BM_RecordWin_NewBoard BM_ReadDatabaseOnce
    pair "recording a stored win (the last of 32,767), against reading the file once (ms)" BM_RecordWin_StoredLast BM_ReadDatabaseOnce
    # A merge may not pass 32,767 boards: two full databases half shared would, so the half case is
    # 16,384 own boards and a file of 32,767 that brings the other 16,383 (a full database written).
    pair "merge of two 32,767-board databases, all shared, against cat and cp (ms)" BM_MergeFull_AllShared BM_FloorFull_AllShared
    pair "merge of 16,384 boards with 32,767 bringing 16,383 new, against cat and cp (ms)" BM_MergeHalf_HalfNew BM_FloorHalf_HalfNew
else
    echo "no $bench (configure with -DQV_BENCH=ON): the inner-procedure figures are left out" >&2
fi

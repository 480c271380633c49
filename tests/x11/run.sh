#!/usr/bin/env bash
# run.sh: the windowed backend on a private X server: picture, keys, pointer, close, recording, the desktop's view.
#   run.sh window|fullscreen|nowm|bell|timed|record|nodisplay|deaddisplay|game|desktop PROBE X11_TOOL [GAME_DIR]
set -u
case=$1 probe=$2 tool=$3 game_dir=${4:-}
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

. "$src/tests/x11/xserver.sh"

fail() { echo "FAIL: $*"; [ -f "$tmp/out" ] && { echo "--- probe stdout"; cat "$tmp/out"; }; [ -f "$tmp/err" ] && { echo "--- probe stderr"; cat "$tmp/err"; }; exit 1; }

has_line() { grep -qx -- "$1" "$tmp/out"; }

expect_line() { retry has_line "$1" || fail "probe never printed '$1'"; }

# The window's close request, then the program's end: its exit status in $status.
close_and_wait() {
    "$tool" close "$win"
    wait "$app_pid"
    status=$?
    app_pid=''
}

# The probe in its window, shown and focused, its lines in $tmp/out.
start_probe() {
    "$probe" >"$tmp/out" 2>"$tmp/err" &
    app_pid=$!
    expect_line ready
    find_window || fail "no window titled Quorvane"
    focus
}

# The game itself in a directory of its own under $tmp, its window in $win.
start_game() {  # NAME [OPTIONS...]
    local dir=$tmp/$1
    shift
    [ -x "$game_dir/quorvane" ] || fail "no game program in '$game_dir'"
    mkdir "$dir" && cp "$game_dir"/*.dat "$dir/"
    (cd "$dir" && exec "$game_dir/quorvane" "$@" >"$tmp/out" 2>"$tmp/err") &
    app_pid=$!
    retry find_window || fail "the game opened no window"
}

# The probe's lines "stripe R G B" name the colours of its eight stripes, left to right.
pixel_is() {  # X Y "R G B"
    [ "$("$tool" pixels "$win" "$1" "$2")" = "$3" ]
}
check_pixel() {
    retry pixel_is "$1" "$2" "$3" || fail "pixel ($1, $2) is '$("$tool" pixels "$win" "$1" "$2")', not '$3'"
}
check_picture() {  # LEFT WIDTH HEIGHT: where the 4:3 picture lies in the window
    local left=$1 w=$2 h=$3 i=0
    while read -r _ r g b; do
        check_pixel $((left + (40 * i + 20) * w / 320)) $((h / 4)) "$r $g $b"
        i=$((i + 1))
    done < <(grep '^stripe ' "$tmp/out")
    check_pixel $((left + w / 2)) $((h * 3 / 4)) "$(grep '^bottom ' "$tmp/out" | cut -d' ' -f2-)"
}
click() {  # X Y "BUTTONS X Y": presses and releases button 1 and checks the driver's report
    xdotool mousemove --window "$win" "$1" "$2" click 1
    expect_line "buttons 1 at $3"
    expect_line "buttons 0 at $3"
}
key() {  # KEYSYM CODE...
    local sym=$1
    shift
    xdotool key "$sym"
    for code in "$@"; do expect_line "key $code"; done
}
geometry_is() {  # W H
    xdotool getwindowgeometry "$win" | grep -q "Geometry: $1x$2"
}
place() { xdotool getwindowgeometry "$win" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }

test_nodisplay() {
    env -u DISPLAY -u WAYLAND_DISPLAY "$probe" >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status -eq 2 ] || fail "without a display the probe ended with $status, not 2"
    grep -qx 'no picture' "$tmp/err" || fail "setting the mode did not fail"
    echo "no display: mode 13h refused"
}

test_deaddisplay() {
    # A display named but no server there: the game's own line stands alone, as with no display at all.
    [ -x "$game_dir/quorvane" ] || fail "no game program in '$game_dir'"
    no_server() { DISPLAY=":$1" "$tool" size 0 >/dev/null 2>&1; [ $? -eq 2 ]; }   # 2: no display opened
    local n=99
    until no_server $n; do n=$((n - 1)); [ $n -gt 50 ] || fail "no free display number"; done
    mkdir "$tmp/dead" && cp "$game_dir"/quorvane "$game_dir"/*.dat "$tmp/dead/"
    cd "$tmp/dead" || fail "no game directory"
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./quorvane >"$tmp/none.out" 2>"$tmp/none.err"
    [ $? -eq 2 ] || fail "without a display the game did not end with status 2"
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" ./quorvane >"$tmp/out" 2>"$tmp/err"
    [ $? -eq 2 ] || fail "with DISPLAY=:$n and no server the game did not end with status 2"
    tail -n1 "$tmp/err" | grep -q 'No MCGA Adapter detected\.$' || fail "no adapter message"
    cmp -s "$tmp/none.err" "$tmp/err" || { diff "$tmp/none.err" "$tmp/err"; fail "DISPLAY=:$n printed more than no display does"; }
    echo "dead display: the game's line alone"
}

test_game() {
    # The real program: play a little with keys and the mouse, then close; the replay
    # of the recording must end on the very screen the window showed.
    start_xserver 1600x1200x24
    QUORVANE_RECORD="$tmp/record.txt" start_game live -u
    mkdir "$tmp/replay" && cp "$game_dir"/*.dat "$tmp/replay/"
    focus
    picture_shown() { [ "$("$tool" pixels "$win" 480 700)" != "0 0 0" ]; }
    retry picture_shown || fail "the game drew nothing"
    xdotool key Right Right Down
    xdotool mousemove --window "$win" 470 330 click 1
    xdotool mousemove --window "$win" 520 300 click 1
    sleep 0.6   # a pause, as a player makes them: the recording keeps its real length
    xdotool key Right
    xdotool mousemove --window "$win" 300 400 click 1
    settled() {  # the recording stops growing: every event has reached the game
        local n
        n=$(wc -l <"$tmp/record.txt")
        sleep 0.3
        [ "$(wc -l <"$tmp/record.txt")" = "$n" ]
    }
    retry settled
    "$tool" grab "$win" "$tmp/live.rgb" || fail "cannot read the window"
    close_and_wait
    [ $status -eq 0 ] || fail "closing the game's window ended it with $status"
    # Replay with a dump of the screen just before the close, and hold it against the live window.
    sed 's/^close$/dump replay.bin\nclose/' "$tmp/record.txt" >"$tmp/replay.txt"
    (cd "$tmp/replay" && QUORVANE_SCRIPT="$tmp/replay.txt" "$game_dir/quorvane" -u >/dev/null 2>&1)
    status=$?
    [ $status -eq 0 ] || { cat "$tmp/replay.txt"; fail "the replay ended with $status"; }
    "$tool" compare "$tmp/live.rgb" "$tmp/replay/replay.bin" >"$tmp/compare" ||
        { cat "$tmp/record.txt"; cat "$tmp/compare"; fail "the replay ended on another screen"; }
    # The pause is there in real milliseconds (give or take the game's turns).
    local longest
    longest=$(sed -n 's/^wait //p' "$tmp/record.txt" | sort -n | tail -n1)
    [ "$longest" -ge 450 ] && [ "$longest" -le 2000 ] || { cat "$tmp/record.txt"; fail "the 0.6 s pause was recorded as wait $longest"; }
    echo "game: the recording replays to the same screen"
}

test_desktop() {
    # The desktop ties the game's window to its launcher by the class the entry names, and shows the
    # window's own icon: the tiles, with the task bar showing through around them.
    start_xserver 1280x1024x24
    local entry=$src/packaging/org.quorvane.Quorvane.desktop wm_class
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
    start_game desktop
    [ "$("$tool" class "$win")" = "$wm_class $wm_class" ] || fail "the window's WM_CLASS is '$("$tool" class "$win")', not $wm_class"
    local w h corners middle
    read -r w h corners middle < <("$tool" icon "$win" | awk '{ print $1, $2, $3 $4 $5 $6, $7 }') || fail "the window has no _NET_WM_ICON"
    [ "$w" -ge 32 ] && [ "$h" = "$w" ] || fail "the window's icon is $w x $h"
    [ "$corners $middle" = "0000 255" ] || fail "the icon's corners are not clear around an opaque middle: '$("$tool" icon "$win")'"
    close_and_wait
    [ $status -eq 0 ] || fail "closing the game's window ended it with $status"
    echo "desktop: WM_CLASS $wm_class as the entry expects, a ${w} x $h icon clear at its corners"
}

test_timed() {
    # A loop that waits on the delay, or reads the clock, between its questions is at work, not at
    # rest: with no input at all it must go on turning.
    start_xserver 1600x1200x24
    for mode in delay clock; do
        "$probe" $mode >"$tmp/out" 2>"$tmp/err" &
        app_pid=$!
        expect_line ready
        [ $mode = delay ] && expect_line "tick 5"
        [ $mode = clock ] && expect_line "second 3"
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null
        app_pid=''
    done
    echo "timed: loops that wait or read the clock keep turning"
}

test_window() {
    start_xserver 1600x1200x24
    start_probe
    local w h
    read -r w h < <(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=' | cut -d= -f2 | paste -sd' ')
    [ "$w $h" = "960 720" ] || fail "the window is $w x $h, not 960 x 720"
    grep -qx 'stripe 0 0 170' "$tmp/out" || fail "colour 1 is not (0, 0, 170)"
    check_picture 0 960 720

    key a 97
    key A 65
    key Up 0 72
    key ctrl+c 3
    key Return 13
    key F10 0 68
    key eacute 130
    key b 98          # the bell: no audio device here, and nothing may stall
    click 480 360 "320 100"
    click 0 0 "0 0"
    click 959 719 "638 199"

    # Wider than 4:3: black bars left and right, the pointer mapped inside the picture.
    xdotool windowsize --sync "$win" 1200 720 2>/dev/null || xdotool windowsize "$win" 1200 720
    check_pixel 60 360 "0 0 0"
    check_pixel 1140 360 "0 0 0"
    check_picture 120 960 720
    click 600 360 "320 100"
    click 60 360 "0 100"

    # Alt+Enter is the window's own: the program hears no key, which the count of keys below
    # checks. (Full screen itself needs a window manager, which this X server runs without.)
    xdotool key alt+Return
    xdotool key alt+KP_Enter

    close_and_wait
    [ $status -eq 0 ] || fail "closing the window ended the probe with $status"
    has_line closed || fail "the close handler did not run"
    [ "$(grep -c '^key ' "$tmp/out")" -eq 10 ] || fail "a key arrived twice or not at all"
    echo "window: picture, keys, pointer and close all as expected"
}

test_fullscreen() {
    # Full screen is granted by a window manager; a small one stands in for the desktop's.
    start_xserver 1600x1200x24
    command -v evilwm >/dev/null || { echo "SKIP: no window manager (evilwm) installed"; exit 77; }
    evilwm -fn fixed >/dev/null 2>&1 &
    wm_pid=$!
    trap 'kill $wm_pid 2>/dev/null; cleanup' EXIT
    # Only a window manager that has announced itself is one the program sees.
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    retry wm_ready || fail "the window manager did not start"
    start_probe

    # Alt+Enter fills the 4:3 screen with the picture, and a second one gives the window back.
    retry geometry_is 960 720 || fail "the window did not open at 960 x 720"
    xdotool key alt+Return
    retry geometry_is 1600 1200 || fail "Alt+Enter did not fill the screen: $(xdotool getwindowgeometry "$win" | tail -n1)"
    check_picture 0 1600 1200
    xdotool key alt+Return
    retry geometry_is 960 720 || fail "a second Alt+Enter did not give the window back"
    check_picture 0 960 720
    close_and_wait
    [ "$(grep -c '^key ' "$tmp/out")" -eq 0 ] || fail "Alt+Enter reached the program as a key"
    echo "fullscreen: Alt+Enter to the whole screen and back"
}

test_nowm() {
    # No window manager to grant full screen: Alt+Enter lays the window itself over the screen with the
    # whole 4:3 picture, and a second one puts it back where it was.
    start_xserver 1600x1200x24
    start_probe
    retry geometry_is 960 720 || fail "the window did not open at 960 x 720"
    local before
    before=$(place)
    for round in 1 2; do
        xdotool key alt+Return
        retry geometry_is 1600 1200 || fail "Alt+Enter $round did not fill the screen: $(xdotool getwindowgeometry "$win" | tail -n1)"
        [ "$(place)" = 0,0 ] || fail "the full-screen window lies at $(place)"
        check_picture 0 1600 1200
        xdotool key alt+Return
        retry geometry_is 960 720 || fail "Alt+Enter did not give the window back"
        [ "$(place)" = "$before" ] || fail "the window came back at $(place), not $before"
        check_picture 0 960 720
    done
    close_and_wait
    [ "$(grep -c '^key ' "$tmp/out")" -eq 0 ] || fail "Alt+Enter reached the program as a key"
    echo "nowm: Alt+Enter covers the screen with the whole picture and gives the window back"
}

test_bell() {
    # The audio device's thread wakes the process all the while the device is open: it opens for a
    # tone and closes after it, and a close request ends the run whether it is open or not.
    start_xserver 1600x1200x24
    export SDL_AUDIODRIVER=dummy   # a device that is always there, silent
    start_probe
    threads() { ls "/proc/$app_pid/task" | wc -l; }
    device_open() { [ "$(threads)" -gt 1 ]; }
    device_closed() { [ "$(threads)" -eq 1 ]; }
    device_closed || fail "more than one thread before any tone"
    key b 98
    retry device_open || fail "the bell opened no audio device"
    retry device_closed || fail "the audio device stayed open after the tone"
    key b 98
    retry device_open || fail "the second bell opened no audio device"
    close_and_wait
    [ $status -eq 0 ] || fail "closing the window with the device open ended the probe with $status"
    has_line closed || fail "the close handler did not run"
    echo "bell: the audio device open only around the tone"
}

test_record() {
    # Play a little, close, then replay the recording without a window.
    start_xserver 1600x1200x24
    local rec=$tmp/record.txt
    QUORVANE_RECORD="$rec" start_probe
    key a 97
    key Up 0 72
    click 300 300 "200 83"
    key Return 13
    close_and_wait
    [ -s "$rec" ] || fail "nothing was recorded"
    head -n1 "$rec" | grep -qE '^clock [0-9]+$' || fail "the recording does not open with its clock: $(head -n1 "$rec")"
    [ "$(sed -n 1p "$tmp/out")" = "$(head -n1 "$rec")" ] || fail "the recorded clock is not the one the program read"
    local events
    events=$(grep -vE '^(clock|wait) ' "$rec" | paste -sd,)
    [ "$events" = "key a,key Up,move 200 83,down left,up left,key Enter,close" ] ||
        fail "recorded events are '$events'"
    grep -qE '^wait [0-9]+$' "$rec" || fail "no wait lines"

    grep -vE '^(ready|stripe|bottom) ' "$tmp/out" | grep -vx ready >"$tmp/live"
    QUORVANE_SCRIPT="$rec" "$probe" 2>/dev/null | grep -vE '^(ready|stripe|bottom) ' | grep -vx ready >"$tmp/replay"
    cmp -s "$tmp/live" "$tmp/replay" || { diff "$tmp/live" "$tmp/replay"; cat "$rec"; fail "the replay differs from the live run"; }
    echo "record: the recording replays the same run"
}

case $case in
window | fullscreen | nowm | bell | timed | record | nodisplay | deaddisplay | game | desktop) "test_$case" ;;
*) fail "unknown case '$case'" ;;
esac

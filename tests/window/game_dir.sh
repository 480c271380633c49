# game_dir.sh: sourced by the window tests: a private X server, and a copy of the built game in
# $tmp/play, the working directory, with none of a player's files; fail shows what the game printed.
#   The sourcing script sets game_dir.
. "$(dirname "${BASH_SOURCE[0]}")/../x11/xserver.sh"

fail() {
    echo "FAIL: $*"
    for f in out err; do [ -f "$tmp/play/$f" ] && { echo "--- game std$f"; cat "$tmp/play/$f"; }; done
    exit 1
}

start_xserver 1280x1024x24

mkdir "$tmp/play"
cp -r "$game_dir"/. "$tmp/play/"
rm -f "$tmp/play"/quorvane.*
cd "$tmp/play" || fail "no game directory"

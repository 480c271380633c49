#!/usr/bin/env bash
# run.sh: the installed game: its layout, the launcher and the player's directory, a new install
# beside a player's files, resources kept through links, the companion quorvane-db, and the Debian
# package started from an extracted root.
#   run.sh layout|launcher|rebuild|links|companion|deb BUILD_DIR GAME_DIR [CMAKE CPACK]
set -u
case=$1 build=$2 game_dir=$3 cmake=${4:-cmake} cpack=${5:-cpack}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
need() {  # COMMAND PACKAGE: build.sh test installs every tool these tests use
    command -v "$1" >/dev/null || fail "$1 is missing: ./build.sh test installs the package $2"
}

# Nothing of the caller's may decide where the player's files go.
unset QUORVANE_SCRIPT QUORVANE_RECORD XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
export HOME=$tmp/home
player_dir=$HOME/.local/share/quorvane

app=org.quorvane.Quorvane
# The resource files' names, as the build reads them from res/resource_files.h.
read -ra resources <<<"${QV_RESOURCE_FILES:?run.sh is run by ctest, which names the resource files}"
icon_sizes=(16 24 32 48 64 128 256)

install_to() {  # PREFIX
    "$cmake" --install "$build" --prefix "$1" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }
}

# A short scripted game in the directory DIR: the start screen as the picture NAME, then the
# script runs out (status 3). The script is named relative to DIR, as a player would name it.
play() {  # DIR LAUNCHER NAME [env assignments...]
    local dir=$1 launcher=$2 name=$3
    shift 3
    mkdir -p "$dir"
    printf 'clock 1000\nwait 100\npng %s\n' "$name" >"$dir/play.txt"
    (cd "$dir" && env "$@" QUORVANE_SCRIPT=play.txt "$launcher" >"$tmp/out" 2>"$tmp/err")
    status=$?
    [ $status -eq 3 ] || { cat "$tmp/err"; fail "the scripted game through $launcher ended with $status, not 3"; }
}

same_resources() {  # DIR SHARE
    for r in "${resources[@]}"; do cmp -s "$1/$r" "$2/$r" || return 1; done
}

# In DIR, a database of two boards (the first boards of scripted games at two clock seconds) and a
# copy of it cut short inside the second board.
small_files() {  # DIR
    mkdir -p "$1"
    for clock in 1000 2000; do
        local d=$tmp/deal$clock
        [ -s "$d/quorvane.tmp" ] && continue
        mkdir -p "$d" && cp "$game_dir"/*.dat "$d/"
        printf 'clock %d\nwait 100\n' $clock >"$d/play.txt"
        (cd "$d" && QUORVANE_SCRIPT=play.txt "$game_dir/quorvane" >/dev/null 2>&1)
        [ -s "$d/quorvane.tmp" ] || fail "the scripted game at clock $clock left no current-game file"
    done
    { printf '\002\000'; cat "$tmp/deal1000/quorvane.tmp" "$tmp/deal2000/quorvane.tmp"; } >"$1/small.db"
    head -c 1802 "$1/small.db" >"$1/short.db"
}

# The quorvane-db in BIN_DIR, started by name from the PATH with neither HOME nor XDG_DATA_HOME
# (it needs no player's directory), answers as the build tree's does: the same output, errors and
# status, and the same picture of a board, drawn with the art of its own install.
companion_runs() {  # BIN_DIR NAME
    local bin=$1 w=$tmp/companion-$2 expected args leaks=${ASAN_OPTIONS:-}
    # A stripped program's kept sprite sets cannot be forgiven by name in a sanitizer build.
    file -b "$bin/quorvane-db" | grep -q ', stripped' && leaks=${leaks:+$leaks:}detect_leaks=0
    small_files "$w"
    [ "$(PATH=$bin:$PATH command -v quorvane-db)" = "$bin/quorvane-db" ] || fail "$bin/quorvane-db is not found on the PATH"
    while read -r expected args; do
        (cd "$w" && "$game_dir/quorvane-db" $args >"$tmp/built.out" 2>"$tmp/built.err")
        [ $? -eq "$expected" ] || { cat "$tmp/built.err"; fail "the build's quorvane-db $args did not end with $expected"; }
        [ -e "$w/out.png" ] && mv "$w/out.png" "$w/built.png"
        (cd "$w" && env -u HOME -u XDG_DATA_HOME PATH="$bin:$PATH" ASAN_OPTIONS="$leaks" quorvane-db $args >"$tmp/db.out" 2>"$tmp/db.err")
        status=$?
        [ $status -eq "$expected" ] || { cat "$tmp/db.err"; fail "the $2 quorvane-db $args ended with $status, not $expected"; }
        cmp -s "$tmp/built.out" "$tmp/db.out" && cmp -s "$tmp/built.err" "$tmp/db.err" ||
            { diff "$tmp/built.out" "$tmp/db.out"; diff "$tmp/built.err" "$tmp/db.err"; fail "the $2 quorvane-db $args says other things than the build's"; }
        [ "$args" = "check small.db" ] && { grep -qx 'small.db: sound database of 2 boards' "$tmp/db.out" || fail "check small.db: $(cat "$tmp/db.out")"; }
    done <<'END'
0 --help
0 list small.db
0 check small.db
1 check small.db short.db
1 list short.db
0 show small.db 2 -o out.png
END
    [ -s "$w/built.png" ] && cmp -s "$w/built.png" "$w/out.png" || fail "the $2 quorvane-db shows board 2 otherwise than the build's"
}

if [ "$case" = layout ]; then
    need file file
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    need groff groff-base
    need node nodejs
    p=$tmp/prefix
    install_to "$p"

    # Exactly these files, and nothing else of the build (tests, tools, benchmarks).
    {
        echo bin/quorvane
        echo bin/quorvane-db
        echo libexec/quorvane/quorvane
        echo share/applications/$app.desktop
        echo share/metainfo/$app.metainfo.xml
        echo share/man/man6/quorvane.6.gz
        echo share/man/man1/quorvane-db.1.gz
        echo share/doc/quorvane/changelog.gz
        for r in "${resources[@]}"; do echo "share/quorvane/$r"; done
        for s in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${s}x$s/apps/$app.png"; done
    } | sort >"$tmp/expected"
    (cd "$p" && find . ! -type d | sed 's|^\./||' | grep -vx 'share/doc/quorvane/copyright' | sort) >"$tmp/actual"
    diff "$tmp/expected" "$tmp/actual" || fail "the installed files are not the game's"
    for f in bin/quorvane bin/quorvane-db libexec/quorvane/quorvane; do
        [ -x "$p/$f" ] || fail "$f is not executable"
    done
    same_resources "$game_dir" "$p/share/quorvane" || fail "the installed resources are not the built ones"

    # Each icon: the tiles opaque in the middle, the desktop showing through at the corners.
    for s in "${icon_sizes[@]}"; do
        png=$p/share/icons/hicolor/${s}x$s/apps/$app.png
        file -b "$png" | grep -q "^PNG image data, $s x $s," || fail "icon $s: $(file -b "$png")"
        m=$((s - 1))
        alpha=$(node "$here/png_alpha.js" "$png" 0 0 $m 0 0 $m $m $m $((s / 2)) $((s / 2)) | paste -sd' ')
        [ "$alpha" = "$s $s 0 0 0 0 255" ] || fail "icon $s: size and opacity of corners and middle are '$alpha'"
    done
    desktop=$p/share/applications/$app.desktop
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
    grep -qx 'Exec=quorvane' "$desktop" || fail "the desktop entry does not start the launcher"
    grep -qx "Icon=$app" "$desktop" || fail "the desktop entry names another icon"
    grep -qx "StartupWMClass=$app" "$desktop" || fail "the desktop entry expects its window under another class"
    metainfo=$p/share/metainfo/$app.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$tmp/appstream" 2>&1 || { cat "$tmp/appstream"; fail "appstreamcli does not accept the metadata"; }
    grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "the metadata launches another desktop entry"

    # The manual page: clean roff, and every option letter of the usage text explained.
    man=$tmp/quorvane.6
    gzip -dc "$p/share/man/man6/quorvane.6.gz" >"$man" || fail "the manual page is not gzip"
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$man" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
    "$p/bin/quorvane" -? >"$tmp/usage" 2>&1
    status=$?
    [ $status -eq 0 ] || fail "the usage text ended with $status"
    letters=$(sed -n 's/^Usage: quorvane \[-\([A-Za-z]*\)\]$/\1/p' "$tmp/usage")
    [ -n "$letters" ] || fail "no usage line through the launcher: $(head -n1 "$tmp/usage")"
    for l in $(echo "$letters?" | grep -o .); do
        grep -qxF ".B \\-$l" "$man" || fail "the manual page does not explain -$l"
    done
    for v in QUORVANE_SCRIPT QUORVANE_RECORD XDG_DATA_HOME HOME quorvane.db quorvane.sav; do
        grep -q "$v" "$man" || fail "the manual page does not mention $v"
    done

    # The companion's manual page: clean roff, and exactly the commands its usage text lists.
    man=$tmp/quorvane-db.1
    gzip -dc "$p/share/man/man1/quorvane-db.1.gz" >"$man" || fail "the companion's manual page is not gzip"
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$man" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the companion's manual page: $warnings"
    "$p/bin/quorvane-db" --help >"$tmp/usage" || fail "quorvane-db --help failed"
    sed -n 's/^  \([-a-z][-a-z]*\) .*/\1/p' "$tmp/usage" | sort >"$tmp/commands"
    [ "$(wc -l <"$tmp/commands")" -ge 8 ] || fail "quorvane-db --help lists too few commands: $(cat "$tmp/usage")"
    sed 's/\\-/-/g' "$man" | sed -n 's/^\\fB\([^\]*\)\\fR.*/\1/p' | sort >"$tmp/explained"
    diff "$tmp/commands" "$tmp/explained" || fail "the companion's manual page explains other commands than its usage text lists"
    echo "layout: launcher, program, companion, resources, desktop entry, metadata, icons and manual pages"
    exit 0
fi

if [ "$case" = launcher ]; then
    p=$tmp/prefix
    install_to "$p"
    q=$p/bin/quorvane

    # Two starts from two directories meet in the one per-user directory.
    play "$tmp/a" "$q" a.png
    play "$tmp/b" "$q" b.png
    [ -s "$player_dir/a.png" ] && [ -s "$player_dir/b.png" ] || fail "the two starts did not share $player_dir"
    cmp -s "$player_dir/a.png" "$player_dir/b.png" || fail "the same script showed two screens"
    [ ! -e "$tmp/a/a.png" ] && [ ! -e "$tmp/b/b.png" ] || fail "a game ran in the directory it was started from"
    same_resources "$player_dir" "$p/share/quorvane" || fail "the per-user directory lacks the current resources"

    # XDG_DATA_HOME moves it when absolute; a relative one is ignored.
    play "$tmp/a" "$q" c.png XDG_DATA_HOME="$tmp/xdg"
    [ -s "$tmp/xdg/quorvane/c.png" ] || fail "XDG_DATA_HOME was not followed"
    play "$tmp/a" "$q" d.png XDG_DATA_HOME=relative
    [ -s "$player_dir/d.png" ] && [ ! -e "$tmp/a/relative" ] || fail "a relative XDG_DATA_HOME was taken"

    # Through a link, as from a games directory on the PATH; the program's status comes back.
    mkdir "$tmp/links" && ln -s "$q" "$tmp/links/quorvane"
    play "$tmp/b" "$tmp/links/quorvane" e.png
    [ -s "$player_dir/e.png" ] || fail "started through a link, the game did not find its install"
    (cd "$tmp/a" && QUORVANE_SCRIPT=no-such-script "$q" >/dev/null 2>&1)
    status=$?
    [ $status -eq 4 ] || fail "an unreadable script ended the launcher with $status, not 4"

    # With no home at all it says so and starts nothing.
    (cd "$tmp/a" && env -u HOME QUORVANE_SCRIPT=play.txt "$q" >"$tmp/out" 2>"$tmp/err")
    status=$?
    [ $status -eq 1 ] && grep -q 'HOME' "$tmp/err" || fail "without HOME: status $status, '$(cat "$tmp/err")'"
    echo "launcher: one per-user directory from anywhere, the status of the program, XDG_DATA_HOME"
    exit 0
fi

if [ "$case" = rebuild ]; then
    # As ./build.sh play does it: the build installs into a staging prefix inside the build tree
    # and plays through its launcher. Deleting that tree and building again must leave the
    # player's files alone, and bring new resources to the per-user directory.
    stage=$tmp/build-play/stage
    install_to "$stage"
    play "$tmp/a" "$stage/bin/quorvane" first.png
    head -c 2402 /dev/urandom >"$player_dir/quorvane.db"
    head -c 3554 /dev/urandom >"$player_dir/quorvane.sav"
    mkdir "$tmp/kept" && cp "$player_dir/quorvane.db" "$player_dir/quorvane.sav" "$tmp/kept/"
    printf 'an older picture file' >"$player_dir/${resources[1]}"

    rm -rf "$tmp/build-play"
    install_to "$stage"
    play "$tmp/a" "$stage/bin/quorvane" second.png
    cmp -s "$player_dir/first.png" "$player_dir/second.png" || fail "the new install shows another start screen"
    same_resources "$player_dir" "$stage/share/quorvane" || fail "the older resource file was not replaced"
    for f in quorvane.db quorvane.sav; do
        cmp "$tmp/kept/$f" "$player_dir/$f" || fail "$f changed"
    done
    echo "rebuild: the player's database and save byte for byte as they were, the resources current"
    exit 0
fi

if [ "$case" = links ]; then
    # Resources the player keeps elsewhere through links: renewed where the links lead, the links
    # kept; a link into a missing directory stops the launcher with its message, nothing made.
    p=$tmp/prefix
    install_to "$p"
    mkdir -p "$player_dir" "$tmp/kept/art"
    printf 'an older picture file' >"$tmp/kept/sym20x23.dat"
    ln -s "$tmp/kept/sym20x23.dat" "$player_dir/sym20x23.dat"
    ln -s ../../../../kept/art/sym10x10.dat "$player_dir/sym10x10.dat"   # relative, its target not there yet
    play "$tmp/a" "$p/bin/quorvane" linked.png
    [ -s "$player_dir/linked.png" ] || fail "the game did not start with linked resources"
    for r in sym20x23.dat sym10x10.dat; do
        [ -L "$player_dir/$r" ] || fail "the link $r was replaced by a file"
    done
    [ "$(readlink "$player_dir/sym10x10.dat")" = ../../../../kept/art/sym10x10.dat ] || fail "the relative link changed"
    cmp -s "$tmp/kept/sym20x23.dat" "$p/share/quorvane/sym20x23.dat" || fail "the linked sym20x23.dat was not renewed"
    cmp -s "$tmp/kept/art/sym10x10.dat" "$p/share/quorvane/sym10x10.dat" || fail "the linked sym10x10.dat was not made"
    same_resources "$player_dir" "$p/share/quorvane" || fail "the per-user directory lacks the current resources"
    ls -A "$tmp/kept" "$tmp/kept/art" | grep -q '^\.' && fail "a temporary file was left beside a target"

    rm "$player_dir/sym30x15.dat" && ln -s "$tmp/missing/sym30x15.dat" "$player_dir/sym30x15.dat"
    (ls -lA "$player_dir"; ls -lA "$tmp/kept") >"$tmp/before"
    (cd "$tmp/a" && QUORVANE_SCRIPT=play.txt "$p/bin/quorvane" >/dev/null 2>"$tmp/err")
    status=$?
    [ $status -eq 1 ] && grep -q 'cannot put sym30x15.dat' "$tmp/err" ||
        fail "a link into a missing directory: status $status, '$(cat "$tmp/err")'"
    (ls -lA "$player_dir"; ls -lA "$tmp/kept") | diff "$tmp/before" - || fail "a refused start changed the files"
    [ ! -e "$tmp/missing" ] || fail "the missing directory was made"
    echo "links: linked resources renewed where they lead, the links kept; a dangling one refused"
    exit 0
fi

if [ "$case" = companion ]; then
    need file file
    p=$tmp/prefix
    install_to "$p"
    companion_runs "$p/bin" installed

    # Through a link, as from a directory of one's own on the PATH.
    w=$tmp/companion-installed
    mkdir "$tmp/links" && ln -s "$p/bin/quorvane-db" "$tmp/links/qdb"
    (cd "$w" && "$tmp/links/qdb" show small.db 1 -o linked.png) || fail "through a link, quorvane-db show failed"
    (cd "$w" && "$game_dir/quorvane-db" show small.db 1 -o built1.png) || fail "the build's quorvane-db show failed"
    cmp -s "$w/built1.png" "$w/linked.png" || fail "through a link, quorvane-db shows another board"

    # The art it draws with is the install's: without it, show fails and names where it looked.
    mv "$p/share/quorvane" "$p/share/moved"
    (cd "$w" && "$p/bin/quorvane-db" show small.db 1 -o none.png >/dev/null 2>"$tmp/err")
    status=$?
    mv "$p/share/moved" "$p/share/quorvane"
    [ $status -eq 1 ] && grep -q "share/quorvane/" "$tmp/err" && [ ! -e "$w/none.png" ] ||
        fail "without the installed art: status $status, '$(cat "$tmp/err")'"
    echo "companion: found on the PATH and through a link, answers and draws as built, with the installed art"
    exit 0
fi

if [ "$case" = deb ]; then
    need "$cpack" cmake
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    need file file
    need readelf binutils
    (cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) ||
        { cat "$tmp/cpack.log"; fail "cpack -G DEB failed"; }
    # Without dpkg-shlibdeps on the PATH, no package at all rather than one that depends on nothing.
    mkdir "$tmp/no-dpkg-dev"
    for f in /usr/bin/* /usr/sbin/*; do
        [ "${f##*/}" = dpkg-shlibdeps ] || ln -sf "$f" "$tmp/no-dpkg-dev/${f##*/}"
    done
    (cd "$tmp" && PATH=$tmp/no-dpkg-dev "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/nodeps" \
        >"$tmp/nodeps.log" 2>&1) && fail "without dpkg-shlibdeps cpack made a package"
    grep -q "dpkg-shlibdeps (Debian's dpkg-dev) is missing" "$tmp/nodeps.log" ||
        { cat "$tmp/nodeps.log"; fail "without dpkg-shlibdeps cpack did not say why it failed"; }
    compgen -G "$tmp/nodeps/*.deb" >/dev/null && fail "without dpkg-shlibdeps a package was left"
    echo "deb: without dpkg-shlibdeps, no package and the reason"

    debs=("$tmp"/pkg/quorvane_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
    deb=${debs[0]}

    [ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "the package is not called quorvane"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libpng16-16 libc6; do
        grep -q "\b$lib\b" <<<"$depends" || fail "the package does not depend on $lib: $depends"
    done
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./usr/' -e '^\./$' && fail "the package installs outside /usr"

    dpkg -x "$deb" "$tmp/root" || fail "dpkg -x failed"
    for f in libexec/quorvane/quorvane bin/quorvane-db; do
        file -b "$tmp/root/usr/$f" | grep -q ', stripped' || fail "the packaged $f is not stripped"
    done
    readelf -d "$tmp/root/usr/bin/quorvane-db" | grep -i 'NEEDED.*SDL' && fail "the packaged quorvane-db links SDL"
    # One version everywhere: the package, its metadata, its manual page.
    version=$(dpkg-deb -f "$deb" Version)
    grep -q "<release version=\"$version\"" "$tmp/root/usr/share/metainfo/$app.metainfo.xml" || fail "the metadata names another version than $version"
    for page in man6/quorvane.6 man1/quorvane-db.1; do
        gzip -dc "$tmp/root/usr/share/man/$page.gz" | grep -q "^\.TH .*\"Quorvane $version\"" || fail "the manual page $page names another version than $version"
    done
    companion_runs "$tmp/root/usr/bin" packaged
    play "$tmp/a" "$tmp/root/usr/bin/quorvane" packaged.png

    # The packaged game shows what the built one shows.
    mkdir "$tmp/direct" && cp "$game_dir"/*.dat "$tmp/direct/"
    printf 'clock 1000\nwait 100\npng built.png\n' >"$tmp/direct/play.txt"
    (cd "$tmp/direct" && QUORVANE_SCRIPT=play.txt "$game_dir/quorvane" >/dev/null 2>&1)
    cmp -s "$tmp/direct/built.png" "$player_dir/packaged.png" || fail "the packaged game shows another start screen"
    echo "deb: $(basename "$deb") depends on $depends; extracted, it plays as built and its quorvane-db answers as built"
    exit 0
fi

fail "unknown case $case"

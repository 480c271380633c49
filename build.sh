#!/usr/bin/env bash
# build.sh: installs what is missing, then builds and plays, or builds and runs every test.
#   ./build.sh play [game options]   ./build.sh test
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-play}
[ $# -gt 0 ] && shift
case "$what" in
  play | test) ;;
  *) echo "usage: $0 [play [game options] | test]" >&2; exit 2 ;;
esac

# Playing needs the compiler, CMake and the two libraries of the window. It makes no package;
# the tests do, and dpkg-dev (dpkg-shlibdeps) is what gives the package its dependencies.
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev)
if [ "$what" = test ]; then
  # The test and benchmark libraries; an X server, a small window manager with the font it starts
  # with, and the tools that drive and read them; the tools that check the install and the package.
  packages+=(libgtest-dev libbenchmark-dev libx11-dev xvfb xdotool x11-utils evilwm xfonts-base
             dpkg-dev file appstream desktop-file-utils groff-base gzip)
  # The fuzzers are built with clang and its libFuzzer runtime.
  packages+=(clang-14 libclang-rt-14-dev)
  # The browser test builds the web site with emscripten and plays it in headless chromium,
  # driven from node (any node and npm on the PATH will do); the icon test reads PNGs with node too.
  # The site's scripts are bundled with esbuild and the program's glue minified with terser.
  packages+=(emscripten chromium esbuild node-terser)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

if [ "$what" = play ]; then
  # Only the game, in a build tree of its own, installed into a staging prefix inside it and
  # started through the installed launcher: the player's files live in the per-user directory,
  # so deleting or rebuilding the tree never touches them.
  cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
  cmake --build build-play
  cmake --install build-play --prefix "$PWD/build-play/stage" >/dev/null
  case ${XDG_DATA_HOME:-} in
    /*) where=$XDG_DATA_HOME/quorvane ;;
    *) where=${HOME:-}/.local/share/quorvane ;;
  esac
  echo "Your saved game and won boards are kept in $where"
  exec build-play/stage/bin/quorvane "$@"
fi

# Everything, with any compiler warning an error.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=ON -DQV_BENCH=ON -DQV_WERROR=ON
cmake --build build
log=build/ctest.log
ctest --test-dir build --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"
# A skipped test is no pass: everything a test needs is installed above.
if grep -q '(Skipped)' "$log"; then
  echo "FAIL: tests were skipped:"
  grep '(Skipped)' "$log"
  exit 1
fi

# Further runs: the suite under ASan and UBSan, brief fuzzing.
for step in tests/sanitizers.sh fuzz/ci_fuzz.sh; do
  echo "== $step"
  "./$step"
done

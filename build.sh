#!/usr/bin/env bash
# build.sh: installs what is missing, builds, then plays (default) or runs the tests.
#   ./build.sh play [game options]   ./build.sh test
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-play}
[ $# -gt 0 ] && shift

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev)
[ "$what" = test ] && packages+=(libx11-dev xvfb xdotool x11-utils evilwm xfonts-base)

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

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j

case "$what" in
  play) cd build/game && exec ./quorvane "$@" ;;
  test) exec ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# serve.sh: builds the web site into build-web/site and serves it, on 127.0.0.1 and port 8000 unless told otherwise.
#   web/serve.sh [--host ADDR] [PORT]     --host 0.0.0.0 serves to the other devices of the network, such as a phone
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8000
while [ $# -gt 0 ]; do
  case $1 in
    --host) [ $# -ge 2 ] || { echo "serve.sh: --host needs an address" >&2; exit 2; }; host=$2; shift 2 ;;
    --host=*) host=${1#--host=}; shift ;;
    [0-9]*) port=$1; shift ;;
    *) echo "usage: web/serve.sh [--host ADDR] [PORT]" >&2; exit 2 ;;
  esac
done
command -v emcmake >/dev/null || { echo "serve.sh: the browser build needs Debian's emscripten (apt-get install emscripten)" >&2; exit 1; }
# emcc's optimizer needs Debian's node modules; this machine's node may not look there by itself.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j
shown=$host
[ "$host" = 0.0.0.0 ] && shown=$(hostname -I 2>/dev/null | awk '{print $1}') && shown=${shown:-$host}
echo "Quorvane in the browser: http://$shown:$port/"
exec python3 -m http.server "$port" --bind "$host" --directory build-web/site

#!/usr/bin/env bash
# serve.sh: builds the web site into build-web/site and serves it on 127.0.0.1 (port 8000 unless given).
#   web/serve.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
command -v emcmake >/dev/null || { echo "serve.sh: the browser build needs Debian's emscripten (apt-get install emscripten)" >&2; exit 1; }
# emcc's optimizer needs Debian's node modules; this machine's node may not look there by itself.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j
echo "Quorvane in the browser: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site

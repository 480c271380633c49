#!/usr/bin/env bash
# serve.sh: builds the web site into build-web/site and serves it, compressed, on 127.0.0.1 and port 8000 unless told otherwise.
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
# emcc's optimizer and terser need Debian's node modules; this machine's node may not look there by itself.
export NODE_PATH=/usr/share/nodejs
command -v esbuild >/dev/null && node -e "require('terser')" 2>/dev/null ||
  { echo "serve.sh: the site's scripts are made small with Debian's esbuild and terser (apt-get install esbuild node-terser)" >&2; exit 1; }
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j
shown=$host
[ "$host" = 0.0.0.0 ] && shown=$(hostname -I 2>/dev/null | awk '{print $1}') && shown=${shown:-$host}
echo "Quorvane in the browser: http://$shown:$port/"
[ "$host" = 127.0.0.1 ] || [ "$host" = localhost ] ||
  echo "Over plain http from another device the game plays, but neither installs nor starts offline: see the README."
# As a static host would: the right type for each file, gzip for a browser that takes it, and a revalidation
# at each visit, so that a new build is seen (the service worker keeps the site for offline play).
exec python3 - "$host" "$port" build-web/site <<'PY'
import gzip, http.server, io, os, sys
host, port, root = sys.argv[1], int(sys.argv[2]), sys.argv[3]
TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
         '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
         '.ico': 'image/x-icon', '.dat': 'application/octet-stream'}
PACKED = ('.html', '.js', '.css', '.wasm', '.webmanifest', '.ico', '.dat')

class Site(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        gzipped = 'gzip' in self.headers.get('Accept-Encoding', '') and path.endswith(PACKED)
        if not gzipped or not os.path.isfile(path):
            return super().send_head()
        with open(path, 'rb') as f:
            body = gzip.compress(f.read(), 9)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('Vary', 'Accept-Encoding')
        super().end_headers()

http.server.ThreadingHTTPServer((host, port), Site).serve_forever()
PY

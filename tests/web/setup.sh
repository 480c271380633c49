#!/usr/bin/env bash
# setup.sh: builds the web site with emscripten and installs the pinned browser driver for the page test.
#   setup.sh SOURCE_DIR SITE_BUILD_DIR TEST_BUILD_DIR [GENERATOR]
set -euo pipefail
src=$1 build=$2 here=$3 generator=${4:-Ninja}

missing=()
for tool in emcmake em++ esbuild chromium node npm; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup.sh: missing ${missing[*]}: the browser test needs Debian's emscripten, esbuild and chromium, and node with npm" >&2
  exit 1
fi
NODE_PATH=/usr/share/nodejs node -e "require('terser')" 2>/dev/null ||
  { echo "setup.sh: the program's glue is minified with Debian's terser (apt-get install node-terser)" >&2; exit 1; }

# emcc's optimizer needs Debian's node modules; this machine's node may not look there by itself.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$src" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release >"$here/web-configure.log" 2>&1 ||
  { cat "$here/web-configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)"

cp "$src/tests/web/package.json" "$src/tests/web/package-lock.json" "$here/"
cd "$here"
npm ci --no-audit --no-fund --loglevel=error

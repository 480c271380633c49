#!/bin/sh
# check_layering.sh: game code includes no SDL and reads no real clock; only platform/ may. Includes, and
# the build's links between the folders' libraries, point down only.
#   check_layering.sh SOURCE_DIR [CMAKE GENERATOR]   (with CMake, the build's graph of libraries too)
cd "$1" || exit 2
cmake=${2:-} generator=${3:-}
status=0
bad=$(grep -rnE '#include *[<"](SDL|png)|<chrono>|<thread>|<ctime>|<time\.h>|\b(sleep|usleep|nanosleep|clock_gettime|gettimeofday)\(|std::chrono|this_thread|\btime\(' \
  session model gfx res view input store companion)
if [ -n "$bad" ]; then
  echo "game code must go through platform/:"
  echo "$bad"
  status=1
fi

# The layer table: each folder and the folders its quoted includes may name (a name without a folder is
# a header the build generates). Its library may link the same folders' libraries, for platform/ the
# SDL-free core; only the session links the backends (qv_platform).
LAYERS='model: model
gfx: gfx model platform
res: res gfx model platform
view: view res gfx model platform
input: input platform
store: store model platform
session: session store input view res gfx model platform
companion: companion store view gfx res model platform'

arrows() {
  dir=$1
  allowed=$2
  [ -d "$dir" ] || return 0
  wrong=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.cpp' --include='*.h' |
    grep -vE "#[[:space:]]*include[[:space:]]*\"(($allowed)/|[^/\"]*\")")
  if [ -n "$wrong" ]; then
    echo "$dir/ may include only from $(echo "$allowed" | tr '|' ' '):"
    echo "$wrong"
    status=1
  fi
}
arrows platform 'platform'
while IFS=: read -r dir allowed; do
  arrows "$dir" "$(echo $allowed | tr ' ' '|')"
done <<EOF
$LAYERS
EOF

# The same arrows in the build: a fresh configuration's graph of what links what.
if [ -n "$generator" ]; then
  tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
  if ! "$cmake" -S . -B "$tmp" -G "$generator" -DQV_TESTS=OFF -DQV_BENCH=OFF --graphviz="$tmp/graph.dot" >"$tmp/log" 2>&1; then
    echo "the build's graph could not be made:"
    cat "$tmp/log"
    status=1
  fi
  links=$(sed -n 's|.*// \([^ ]*\) -> \([^ ]*\)$|\1 \2|p' "$tmp/graph.dot" 2>/dev/null)
  target_of() { case $1 in companion) echo quorvane-db ;; platform) echo qv_platform_core ;; *) echo "qv_$1" ;; esac; }
  wrong=$(echo "$LAYERS" | while IFS=: read -r dir allowed; do
    target=$(target_of "$dir")
    may=" $(for a in $allowed; do [ "$a" = "$dir" ] || target_of "$a"; done | tr '\n' ' ')"
    [ "$dir" = session ] && may="$may qv_platform "
    grep -q "label = \"$target\"" "$tmp/graph.dot" || echo "$target: not in the build's graph"
    echo "$links" | while read -r from to; do
      [ "$from" = "$target" ] || continue
      case "$may" in *" $to "*) ;; *) echo "$target links $to" ;; esac
    done
  done)
  # The platform's own libraries link none of the game; the build's tools draw without a window.
  wrong="$wrong$(echo "$links" | awk '$1 ~ /^qv_platform/ && $2 ~ /^qv_/ && $2 !~ /^qv_(platform|window_icon)/ { print $1 " links " $2 }
    $1 ~ /^(mkres|sheet|icon|site_icons|web_facts)$/ && $2 ~ /^(qv_platform|qv_session|qv_game|SDL2::)/ { print $1 " links " $2 }')"
  if [ -n "$wrong" ]; then
    echo "the build links across the layers:"
    echo "$wrong"
    status=1
  fi
fi

# The model is rules over data: only standard C++ headers, and no files, screen or waiting.
wrong=$(grep -rnE '#[[:space:]]*include[[:space:]]*<' model | grep -vE '#[[:space:]]*include[[:space:]]*<[a-z_]+>')
impure=$(grep -rnE '<cstdio>|<fstream>|<iostream>|<filesystem>|\bf?open\(|\bFILE\b|std::remove\(|\brename\(|\bprintf\(' model)
if [ -n "$wrong$impure" ]; then
  echo "model/ holds no system headers, files or output:"
  [ -n "$wrong" ] && echo "$wrong"
  [ -n "$impure" ] && echo "$impure"
  status=1
fi

[ $status -eq 0 ] && echo "layering clean"
exit $status

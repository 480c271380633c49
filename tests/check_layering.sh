#!/bin/sh
# check_layering.sh: game code includes no SDL and reads no real clock; only platform/ may. Includes point down only.
cd "$1" || exit 2
status=0
bad=$(grep -rnE '#include *[<"](SDL|png)|<chrono>|<thread>|<ctime>|<time\.h>|\b(sleep|usleep|nanosleep|clock_gettime|gettimeofday)\(|std::chrono|this_thread|\btime\(' \
  session model gfx res view input store companion)
if [ -n "$bad" ]; then
  echo "game code must go through platform/:"
  echo "$bad"
  status=1
fi

# Each folder and the folders its quoted includes may name.
arrows() {
  dir=$1
  allowed=$2
  [ -d "$dir" ] || return 0
  wrong=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.cpp' --include='*.h' |
    grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/")
  if [ -n "$wrong" ]; then
    echo "$dir/ may include only from $(echo "$allowed" | tr '|' ' '):"
    echo "$wrong"
    status=1
  fi
}
arrows platform 'platform'
arrows model 'model'
# The drawing primitives, then the resources drawn with them, then the board's picture made of those.
arrows gfx 'gfx|model|platform'
arrows res 'res|gfx|model|platform'
arrows view 'view|res|gfx|model|platform'
arrows input 'input|platform'
arrows store 'store|model|platform'
arrows companion 'companion|store|view|gfx|res|model|platform'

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

#!/bin/sh
# check_layering.sh: game code includes no SDL and reads no real clock; only platform/ may.
cd "$1" || exit 2
bad=$(grep -nE '#include *[<"](SDL|png)|<chrono>|<thread>|<ctime>|<time\.h>|\b(sleep|usleep|nanosleep|clock_gettime|gettimeofday)\(|std::chrono|this_thread|\btime\(' \
  session model gfx res input store 2>/dev/null)
if [ -n "$bad" ]; then
  echo "game code must go through platform/:"
  echo "$bad"
  exit 1
fi
echo "layering clean"

#!/bin/sh
# Runs the X tests of one test program on a new X server with a window
# manager and real input. Usage: x11_run.sh PROGRAM GTEST_FILTER
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
  jwm -f "$2" >/dev/null 2>&1 & wm=$!
  SDL_VIDEODRIVER=x11 "$0" --gtest_filter="$1"; rc=$?
  kill $wm 2>/dev/null
  exit $rc' "$1" "$2" "$here/x11_wm.jwmrc"

#!/bin/sh
# Runs the X tests of one test program on a new X server with a window
# manager and real input. Usage: x11_run.sh PROGRAM GTEST_FILTER
# The server picks a free display itself (-displayfd), so that runs side by
# side never race for one.
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d) || exit 1
# Without key repeat: a loaded machine may keep the input tool waiting
# between a key's press and its release, and the server would repeat the key.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -r 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
# The number is written with a line end once the server takes clients.
tries=0
until grep -q . "$tmp/display" 2>/dev/null && [ "$(wc -l <"$tmp/display")" -ge 1 ]; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 600 ]; then
    echo "x11_run.sh: Xvfb did not start" >&2
    cat "$tmp/xvfb.log" >&2
    kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY
jwm -f "$here/x11_wm.jwmrc" >/dev/null 2>&1 &
wm=$!
SDL_VIDEODRIVER=x11 "$1" --gtest_filter="$2"
rc=$?
kill "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc

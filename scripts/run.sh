#!/usr/bin/env bash
# Installs what is needed, builds, starts the demo server and the game client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release

# The demo server builds the demo game folder (once), serves the gates and
# the resource server on 127.0.0.1 and writes their addresses into the
# folder's Client.ini. The client's game folder is its own folder, so it is
# started from inside the demo folder.
folder=build/demo-world
out=build/demo-server.out
build/tools/demo_server --folder "$folder" > "$out" &
server=$!
trap 'kill "$server" 2> /dev/null || true' EXIT
for _ in $(seq 1 600); do
  grep -q '^game_gate ' "$out" 2> /dev/null && break
  kill -0 "$server" 2> /dev/null || { echo "the demo server did not start" >&2; exit 1; }
  sleep 0.1
done
cat "$out"
ln -f build/client/orv2 "$folder/orv2" 2> /dev/null || cp -f build/client/orv2 "$folder/orv2"
# The demo account is "demo" with the password "demo123".
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  # Headless: a private X server, and no sound card to report missing.
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" xvfb-run -a "$folder/orv2"
else
  "$folder/orv2"
fi

#!/usr/bin/env bash
# Installs what is needed, builds everything, starts the demo server and the
# launcher Gatehouse, which lists the demo server and writes out and starts
# the game client. The demo server stops when the launcher and the client
# have both ended.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh programs

# The demo server builds the demo game folder (once), serves the gates, the
# resource server and the launcher's list server on 127.0.0.1 and writes
# their addresses into the folder's Client.ini.
folder=$PWD/build/demo-world
out=build/demo-server.out
# A demo server built since the folder was made may draw a newer demo world:
# the folder is made again then.
stamp=build/demo-world.stamp
if [ -d "$folder" ] && { [ ! -e "$stamp" ] || [ build/tools/demo_server -nt "$stamp" ]; }; then
  rm -rf "$folder"
fi
touch "$stamp"
build/tools/demo_server --folder "$folder" > "$out" &
server=$!
trap 'kill "$server" 2> /dev/null || true' EXIT
for _ in $(seq 1 600); do
  grep -q '^launcher_http ' "$out" 2> /dev/null && break
  kill -0 "$server" 2> /dev/null || { echo "the demo server did not start" >&2; exit 1; }
  sleep 0.1
done
cat "$out"
http=$(sed -n 's/^launcher_http 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
list=http://127.0.0.1:$http

# The launcher inside the demo folder (a client folder, so it asks for none),
# carrying the client program it writes out as Client.dat, and pointed at the
# list server, which also serves its home page. Its own settings stay under build/.
build/tools/pack_launcher --program build/launcher/Gatehouse --out "$folder/Gatehouse" --default-skin \
  --set "ServerListUrl=$list/serverlist.txt" --set "UpdateListUrl=$list/updatelist.txt" --set "HomePage=$list/" \
  --client build/client/orv2
export ORV_REDIRECT_URL=$list/redirect.txt
export XDG_CONFIG_HOME=$PWD/build/gatehouse-config
mkdir -p "$XDG_CONFIG_HOME"

# Waits until no client started from the demo folder runs any more.
wait_for_client() {
  local exe=$folder/Client.dat running p
  while :; do
    running=0
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/exe" 2> /dev/null)" = "$exe" ] && { running=1; break; }
    done
    [ "$running" = 1 ] || return 0
    sleep 1
  done
}

# Pick the demo server in the list, press start, then log in with the demo
# account "demo" and the password "demo123".
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  # Headless: a private X server, and no sound card to report missing.
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  xvfb-run -a bash -c "\"$folder/Gatehouse\"; $(declare -f wait_for_client); folder='$folder'; wait_for_client"
else
  "$folder/Gatehouse"
  wait_for_client
fi

#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release
# The client's game folder is its own folder; it connects to the login gate
# named in its Client.ini (127.0.0.1:7000 without one). No demo server exists
# yet, so after its splash the client reports that the server is unreachable.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  exec xvfb-run -a build/client/orv2
fi
exec build/client/orv2

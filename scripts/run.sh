#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release
echo "There is no program to run yet: the libraries build, but neither the game client (orv2) nor the launcher (Gatehouse) exists so far."

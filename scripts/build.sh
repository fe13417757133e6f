#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [release|test] (default release).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
  release) dir=build;      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=OFF) ;;
  test)    dir=build-test; flags=(-DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON) ;;
  *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac
jobs=${ORV_JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"

#!/usr/bin/env bash
# Configures and builds one tree.
# Usage: scripts/build.sh [release|programs|test] (default release).
#   release   the release tree with the programs, tools and benchmarks
#   programs  in the release tree, only what the run command runs
#   test      the sanitizer tree with the programs, tools and test suites
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
  release)  dir=build;      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=OFF -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=ON) ;;
  programs) dir=build;      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=OFF -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF) ;;
  test)     dir=build-test; flags=(-DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [release|programs|test]" >&2; exit 2 ;;
esac
targets=()
if [ "$kind" = programs ]; then targets=(--target orv2 Gatehouse demo_server pack_launcher); fi
jobs=${ORV_JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"

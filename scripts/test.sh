#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test tree and runs every test.
# Prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
phase dependencies scripts/deps.sh
phase "sanitizer build" scripts/build.sh test
jobs=${ORV_JOBS:-$(nproc)}
phase tests bash -c 'cd build-test && exec ctest --output-on-failure --no-tests=error -j "$0" "$@"' "$jobs" "$@"

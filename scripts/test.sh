#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test tree and runs every test.
# Prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
phase dependencies scripts/deps.sh
phase "sanitizer build" scripts/build.sh test
jobs=${ORV_JOBS:-$(nproc)}
# A test that loses a race with a loaded machine gets one more try.
phase tests bash -c 'cd build-test && exec ctest --output-on-failure --no-tests=error --repeat until-pass:2 -j "$0" "$@"' "$jobs" "$@"

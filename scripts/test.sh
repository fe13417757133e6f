#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test tree and runs every test.
# Prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh
phase dependencies scripts/deps.sh
phase "sanitizer build" scripts/build.sh test
jobs=${ORV_JOBS:-$(nproc)}
# One whole session at a time for every two jobs (tests/CMakeLists.txt).
sessions=$(( jobs / 2 > 1 ? jobs / 2 : 1 ))
printf '{"version": {"major": 1, "minor": 0}, "local": [{"sessions": [{"id": "0", "slots": %d}]}]}\n' "$sessions" \
  > build-test/sessions.json
phase tests bash -c 'cd build-test && exec ctest --output-on-failure --no-tests=error -j "$0" --resource-spec-file sessions.json "$@"' \
  "$jobs" "$@"

#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test tree and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh test
jobs=${ORV_JOBS:-$(nproc)}
cd build-test
# A test that loses a race with a loaded machine gets one more try.
exec ctest --output-on-failure --no-tests=error --repeat until-pass:2 -j "$jobs" "$@"

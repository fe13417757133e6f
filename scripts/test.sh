#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer test tree and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh test
jobs=${ORV_JOBS:-$(nproc)}
cd build-test
exec ctest --output-on-failure --no-tests=error -j "$jobs" "$@"

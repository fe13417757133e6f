#!/usr/bin/env bash
# Fuzzes one target for a number of minutes: scripts/fuzz.sh <target> [minutes]
# (scripts/fuzz.sh with no target lists them). Builds build-fuzz with the
# sanitizers and GCC's trace-pc edge instrumentation. Inputs that reach new
# code stay in build-fuzz/work/<target> for the next run; an input that
# crashes, takes more than ORV_FUZZ_TIMEOUT seconds of CPU time (default 5,
# plus a target's allowance for long inputs), runs ten times that on the
# wall clock (a hang, not a process starved on a loaded machine) or holds
# more than ORV_FUZZ_MALLOC_MB megabytes of heap at once (default 128) is
# written to fuzz/corpus/<target>/, where the test tree replays it. At the
# end every kept input is run once more with leak detection. One find is
# replayed by hand with the driver this builds, naming the file in place of
# the work folder and 0 seconds:
#   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
#     build-fuzz/fuzz/fuzz_driver <target> fuzz/corpus/<target>/<file> 0 <crash-folder>
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-}
minutes=${2:-5}
jobs=${ORV_JOBS:-$(nproc)}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_FUZZ=ON \
  -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_driver
if [[ -z "$target" ]]; then
  build-fuzz/fuzz/fuzz_driver 2>&1 || true
  exit 2
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_STATE_HOME=$PWD/build-fuzz/state
export ASAN_OPTIONS=detect_leaks=0:handle_abort=1:allocator_may_return_null=1:malloc_limit_mb=2048
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "build-fuzz/work/$target"
limits=(-timeout="${ORV_FUZZ_TIMEOUT:-5}" -malloc_limit_mb="${ORV_FUZZ_MALLOC_MB:-128}")
build-fuzz/fuzz/fuzz_driver "$target" "build-fuzz/work/$target" $((minutes * 60)) "fuzz/corpus/$target" "${limits[@]}"
echo "fuzz: replaying the kept inputs with leak detection" >&2
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=0/detect_leaks=1} LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  build-fuzz/fuzz/fuzz_driver "$target" "build-fuzz/work/$target" 0 "fuzz/corpus/$target" "${limits[@]}"

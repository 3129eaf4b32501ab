#!/usr/bin/env bash
# Frames per second of the heaviest level at 1280x720 on Mesa's software renderer limited to
# two cores, as the window draws it: the plain view, through the scope, the bullet camera.
# fps is over real time; cpu_ms is a frame's processor time over all threads, which holds
# still when other work shares the cores and the frame rate does not.
#   bench/frontend/frame_rate.sh [build-dir] [benchmark options...]
set -euo pipefail
build=${1:-build}
shift || true
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2
exec taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/frontend/bench_frontend" \
  --benchmark_counters_tabular=true "$@"

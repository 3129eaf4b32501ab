#!/usr/bin/env bash
# Frames per second of the heaviest level at 1280x720 on Mesa's software renderer limited to
# two cores, as the window draws it: the plain view, through the scope, the bullet camera;
# and in the same run the fill ceiling, the window's pixels shaded once a frame by the scene's
# program, with each view's share of it.
# fps is over real time; cpu_ms is a frame's processor time over all threads, which holds
# still when other work shares the cores and the frame rate does not; main_ms is the part of
# it on the thread that runs the game and records the frame. frag_per_px is how
# many fragments a frame shades per pixel, kept_per_px how many pass the depth test.
# The views are drawn at full resolution. Then the loop capped at 60 for 20 s with the
# resolution on Auto, as the window plays: the percentiles of the intervals between frames and
# the share drawn at full resolution; once on quiet cores, once more beside a busy neighbour
# (a processor hog on the same two cores, started and stopped here).
#   bench/frontend/frame_rate.sh [build-dir] [benchmark options...]
# BENCH_CORES picks the two cores (0,1 unless told), for a machine where those are taken;
# BENCH_RENDER_SCALE=100, 75 or 50 holds the paced runs at one scale instead of Auto.
set -euo pipefail
build=${1:-build}
shift || true
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2
cores=${BENCH_CORES:-0,1}
out=$(mktemp --suffix=.json)
busy=$(mktemp --suffix=.json)
hog=
trap 'rm -f "$out" "$busy"; [ -n "$hog" ] && kill "$hog" 2>/dev/null || true' EXIT
taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/frontend/bench_frontend" \
  --benchmark_counters_tabular=true --benchmark_out="$out" --benchmark_out_format=json "$@"
taskset -c "$cores" yes >/dev/null &
hog=$!
taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/frontend/bench_frontend" \
  --benchmark_filter=BM_PacedAt60 --benchmark_counters_tabular=true --benchmark_out="$busy" --benchmark_out_format=json
kill "$hog"
hog=
python3 - "$out" "$busy" <<'PY'
import json, sys
def iterations(path):
    return [b for b in json.load(open(path))["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
runs = iterations(sys.argv[1])
busy = iterations(sys.argv[2])
ceiling = next((b["fps"] for b in runs if b["name"].startswith("BM_FillCeiling")), None)
print()
print(f"{'view':<28}{'fps':>8}{'ceiling':>9}{'ratio':>7}{'cpu_ms':>8}{'main_ms':>8}{'frag/px':>9}")
for b in runs:
    if b["name"].startswith(("BM_FillCeiling", "BM_PacedAt60")) or "fps" not in b:
        continue
    ratio = f"{b['fps'] / ceiling:.2f}" if ceiling else "-"
    print(f"{b['name'].split('/')[0]:<28}{b['fps']:>8.1f}{ceiling or 0:>9.1f}{ratio:>7}{b['cpu_ms']:>8.2f}{b.get('main_ms', -1):>8.2f}{b.get('frag_per_px', -1):>9.2f}")
for label, bs in (("quiet", runs), ("busy neighbour", busy)):
    for b in bs:
        if b["name"].startswith("BM_PacedAt60"):
            print(f"\npaced at 60 over 20 s, {label}: p50 {b['p50_ms']:.2f} ms, p99 {b['p99_ms']:.2f} ms, longest {b['max_ms']:.2f} ms, "
                  f"{int(b['over_20ms'])} over 20 ms, {int(b['over_25ms'])} over 25 ms, {b['fps']:.2f} fps, "
                  f"{100 * b['full_share']:.1f} % at full resolution")
PY

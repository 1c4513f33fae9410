#!/usr/bin/env bash
# The game's speed and memory in one go: builds the release benchmarks, then on a virtual display
# at 1280x720 (xvfb-run; Mesa's llvmpipe unless the machine has a GL of its own) runs the three
# window views (fps and CPU ms per frame), BM_RenderFrameGl, the world load and the steady flight
# frame's allocations, and measures the headless boot to the first frame (median of five runs),
# the window's boot to its loading screen and its main menu, and the peak memory of a 300-frame flight, headless and in the window.
#
#   bench/window.sh [BUILD_DIR]    (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUMO_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
game="$build/aerolumo"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")

"${xvfb[@]}" "$build/aerolumo_bench" \
    --benchmark_filter='BM_WindowView|BM_RenderFrameGl|BM_WorldLoad|BM_FlightSteady' 2>/dev/null

boots=()
for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$game" --headless --fly plane1 --frames 1 --data-dir "$data" >/dev/null 2>&1
    boots+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
median=$(printf '%s\n' "${boots[@]}" | sort -n | sed -n 3p)
echo "headless boot to the first frame: ${median} s (median of five)"

# The window's boot on a fresh data folder: the loading screen's first frame, the main menu, and
# the longest frame of the loading screen (the game logs them once the main menu is up).
"${xvfb[@]}" "$game" --frames 10 --data-dir "$(mktemp -d -p "$data")" 2>&1 >/dev/null | grep -o 'boot: .*' || true

peak() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1; }
echo "peak memory, headless 300-frame flight: $(($(peak "$game" --headless --fly plane1 --frames 300 \
    --data-dir "$data") / 1024)) MB"
window=$("${xvfb[@]}" /usr/bin/time -f "%M" "$game" --fly plane1 --frames 300 --data-dir "$data" 2>&1 >/dev/null |
    tail -1)
echo "peak memory, window 300-frame flight: $((window / 1024)) MB"

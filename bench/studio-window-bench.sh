#!/usr/bin/env bash
# Builds the benchmarks in Release and runs the Studio window benchmark: the
# GUI thread's longest hold on a split, a trim, an undo and an export started
# right after an edit of a 30-minute recording as our recorder writes it (and
# on its opening); the open, scrub and zoom of a 30-minute project with 200 lane items, a camera
# layout dragged on the same project with a camera, then the playback of a
# 1080p60 recording with a camera bubble and captions in a canvas 1280 pixels
# wide, on CORES processors (default 4) for SECONDS (default 10).
# The movies are written once into GLIMMORA_BENCH_MOVIES (default
# $TMPDIR/glimmora-window-bench-movies). GLIMMORA_BENCH_BREAKDOWN=1 also lists
# the slowest event deliveries of each phase; GLIMMORA_BENCH_EDITS_ONLY=1 stops
# after the edits.
# Usage: bench/studio-window-bench.sh [CORES [SECONDS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-4}
seconds=${2:-10}
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_BUILD_BENCH=ON -DGLIMMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${GLIMMORA_JOBS:-$(nproc)}" --target studio_window_bench >/dev/null
movies="${GLIMMORA_BENCH_MOVIES:-${TMPDIR:-/tmp}/glimmora-window-bench-movies}"
work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-window-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$movies" "$work/home/config"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" "$build/bench/studio_window_bench" "$movies" "$cores" "$seconds"

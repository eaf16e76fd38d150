#!/usr/bin/env bash
# Plays an edited 1080p60 recording (five segments at speeds 1 to 8, a camera
# movie, two audio clips) for SECONDS (default 60) through a private null sink,
# whose progress is the clock: pictures presented per second and the largest
# offset between a picture and the sound.
# Usage: bench/studio-playback-bench.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_BUILD_BENCH=ON -DGLIMMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${GLIMMORA_JOBS:-$(nproc)}" --target studio_playback_bench >/dev/null
bench="$build/bench/studio_playback_bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-playback-bench-XXXXXX")
movies="${GLIMMORA_BENCH_MOVIES:-${TMPDIR:-/tmp}/glimmora-playback-bench-movies}"
pulse=
cleanup() {
  [[ -n "$pulse" ]] && kill "$pulse" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/pulse" "$movies" && chmod 700 "$work/pulse"
XDG_RUNTIME_DIR="$work/pulse" HOME="$work/pulse" pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=glimmora_bench" \
  >"$work/pulse.log" 2>&1 &
pulse=$!
export PULSE_SERVER="unix:$work/pulse/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$XDG_CONFIG_HOME"
"$bench" "$seconds" "$movies"

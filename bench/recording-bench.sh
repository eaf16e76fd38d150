#!/usr/bin/env bash
# Records a 1920x1080 display at 60 frames a second with a window that moves
# every frame and flashes once a second while a click plays on a null sink:
#   1. our recorder for SECONDS (default 60): frames written and dropped, processor time;
#   2. ffmpeg's x11grab with the same encoder settings, then with the "ultrafast" preset, for
#      comparison: each with its processor time and ours as a ratio of it, measured in this run;
#   3. our recorder for AV_SECONDS (default 600; 0 leaves it out): the offset between each flash and
#      its click.
# GLIMMORA_BENCH_CPUS (a taskset list, e.g. 12-14) pins the recorders, ours and ffmpeg, to those
# processors; the display, the sound server and the flashing window stay unpinned.
# Usage: bench/recording-bench.sh [SECONDS] [AV_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
av_seconds=${2:-600}
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_BUILD_BENCH=ON -DGLIMMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${GLIMMORA_JOBS:-$(nproc)}" --target recording_bench >/dev/null
bench="$build/bench/recording_bench"
pin=()
[[ -n "${GLIMMORA_BENCH_CPUS:-}" ]] && pin=(taskset -c "$GLIMMORA_BENCH_CPUS")

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-recording-bench-XXXXXX")
display=${GLIMMORA_BENCH_DISPLAY:-131}
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
flasher=
pulse=
cleanup() {
  [[ -n "$flasher" ]] && kill "$flasher" 2>/dev/null || true
  [[ -n "$pulse" ]] && kill "$pulse" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$work/pulse" && chmod 700 "$work/pulse"
XDG_RUNTIME_DIR="$work/pulse" HOME="$work/pulse" pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=glimmora_bench" \
  >"$work/pulse.log" 2>&1 &
pulse=$!
export PULSE_SERVER="unix:$work/pulse/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$XDG_CONFIG_HOME"

"$bench" flasher >/dev/null 2>&1 &
flasher=$!
sleep 2

frames() {
  ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"
}

echo "== Glimmora, ${seconds} s${GLIMMORA_BENCH_CPUS:+, on processors $GLIMMORA_BENCH_CPUS}"
"${pin[@]}" "$bench" record "$seconds" "$work/ours" | tee "$work/ours.txt"
movie=$(awk '/^movie/ {print $2}' "$work/ours.txt")
ours_cpu=$(awk '/^cpu_seconds/ {print $2}' "$work/ours.txt")
echo "frames_in_file $(frames "$movie")"

# ffmpeg's processor time, user and system, for one preset; a peer that
# duplicates many frames (dup=) grabbed fewer than it wrote and did less work.
peer() {
  local preset=$1
  shift
  "${pin[@]}" /usr/bin/time -o "$work/time-$preset.txt" -f "%U %S" ffmpeg -nostdin -hide_banner -loglevel error \
    -stats -y -f x11grab -framerate 60 -video_size 1920x1080 -draw_mouse 0 -i ":$display" \
    -f pulse -i glimmora_bench.monitor \
    -c:v libx264 -preset "$preset" -tune zerolatency "$@" -b:v 20M -g 60 -bf 0 -pix_fmt yuv420p \
    -c:a aac -b:a 192k -t "$seconds" "$work/ffmpeg-$preset.mov" 2>&1 | tr '\r' '\n' | grep -E "frame=" | tail -1
  local cpu
  cpu=$(awk '{printf "%.2f", $1 + $2}' "$work/time-$preset.txt")
  echo "cpu_seconds $cpu"
  echo "frames_in_file $(frames "$work/ffmpeg-$preset.mov")"
  awk -v ours="$ours_cpu" -v peer="$cpu" -v preset="$preset" \
    'BEGIN {printf "ratio_glimmora_to_ffmpeg_%s %.2f\n", preset, ours / peer}'
}

echo "== ffmpeg x11grab, ${seconds} s, same encoder settings (veryfast, subme=1)"
peer veryfast -x264-params subme=1
echo "== ffmpeg x11grab, ${seconds} s, ultrafast"
peer ultrafast

[[ "$av_seconds" == 0 ]] && exit 0
echo "== Glimmora, ${av_seconds} s, picture against sound"
"${pin[@]}" "$bench" record "$av_seconds" "$work/av" | tee "$work/av.txt"
"$bench" analyze "$(awk '/^movie/ {print $2}' "$work/av.txt")" 200 200

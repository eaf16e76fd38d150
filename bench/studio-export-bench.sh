#!/usr/bin/env bash
# Exports a generated SECONDS (default 60) 1920x1080 60 fps recording with
# zooms, a camera bubble, captions and two image overlays, to H.264 and HEVC at
# the export defaults, and times an ffmpeg filter graph doing the same scale,
# overlays and encode with the same encoder settings. Then times each x264 and
# x265 preset on the same recording (how the export's presets were chosen).
# Prints seconds of video per second of wall time, and our wall time over the
# filter graph's, and each one's processor seconds. Both run on
# the same cores: GLIMMORA_BENCH_CPUS (a taskset list, default 0-3).
# Usage: bench/studio-export-bench.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
command -v taskset >/dev/null || { echo "taskset is needed to pin the runs" >&2; exit 2; }
pin=(taskset -c "${GLIMMORA_BENCH_CPUS:-0-3}")
echo "cores ${GLIMMORA_BENCH_CPUS:-0-3}, load $(cut -d' ' -f1-3 /proc/loadavg)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_BUILD_BENCH=ON -DGLIMMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${GLIMMORA_JOBS:-$(nproc)}" --target studio_export_bench glimmora_imageops glimmora_media_libav >/dev/null
bench="$build/bench/studio_export_bench"

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-export-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The exported movies land in the temporary folder: this run's own, removed with it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen \
  TMPDIR="$work" XDG_RUNTIME_DIR="$work"
mkdir -p "$XDG_CONFIG_HOME" "$work/media"

# The recording (moving test pattern, a tone), the camera and two pictures.
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=60" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
  -t "$seconds" -c:v libx264 -preset ultrafast -crf 16 -g 120 -c:a aac -ac 2 "$work/screen.mov"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=1280x720:rate=30" -t "$seconds" -c:v libx264 -preset ultrafast \
  -crf 20 "$work/camera.mov"
ffmpeg -nostdin -v error -y -f lavfi -i "mandelbrot=size=640x480" -frames:v 1 "$work/media/overlay1.png"
ffmpeg -nostdin -v error -y -f lavfi -i "cellauto=size=640x480" -frames:v 1 "$work/media/overlay2.png"

declare -A ours
for codec in h264 hevc; do
  echo "== Glimmora export, $codec"
  out=$("${pin[@]}" "$bench" "$work" "$codec" "$seconds")
  echo "$out"
  ours[$codec]=$(grep '^codec ' <<<"$out" | awk '{print $4}')
  movie=$(grep '^movie ' <<<"$out" | cut -d' ' -f2-)
done
# The graph draws into the canvas our export wrote (the recording with its
# padding), at the bit rate the export gives that size.
IFS=x read -r width height < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$movie")
echo "canvas ${width}x${height}"

# The same work as one filter graph: that canvas in one colour, the screen
# scaled into its card in the middle, the camera scaled into its bubble at the
# lower right, two pictures, the encoder at the export's settings. (The graph
# neither zooms nor blurs: our export does both.)
graph="color=c=0x2a1b4d:s=${width}x${height}:r=60:d=$seconds[bg];\
[0:v]scale=1920:1080:flags=bilinear[screen];[bg][screen]overlay=(W-w)/2:(H-h)/2[card];\
[1:v]fps=60,scale=532:300:flags=lanczos[cam];[card][cam]overlay=W-w-56:H-h-36[withcam];\
[2:v]scale=410:307[p1];[withcam][p1]overlay=307:134:enable='between(t,5,20)'[one];\
[3:v]scale=410:307[p2];[one][p2]overlay=W-w-307:134:enable='between(t,25,40)',format=yuv420p[out]"
rate=$((width * height * 21 / 10))
cpus=${GLIMMORA_BENCH_CPUS:-0-3}
cores=$("${pin[@]}" nproc)
for codec in h264 hevc; do
  # x265 gets a pool of the given cores' size, as ours does.
  if [[ $codec == h264 ]]; then encoder=(-c:v libx264 -preset veryfast -x264-params subme=1 -bf 3); else encoder=(-c:v libx265 -preset superfast -x265-params "bframes=3:pools=$cores:log-level=error"); fi
  echo "== ffmpeg filter graph, $codec"
  /usr/bin/time -f "%e %U %S" -o "$work/peer-time" "${pin[@]}" ffmpeg -nostdin -v error -y -i "$work/screen.mov" -i "$work/camera.mov" -loop 1 -i "$work/media/overlay1.png" \
    -loop 1 -i "$work/media/overlay2.png" -filter_complex "$graph" -map "[out]" -map 0:a -t "$seconds" \
    "${encoder[@]}" -b:v "$rate" -g 120 -c:a aac -b:a 192k -ar 48000 -ac 2 "$work/ffmpeg-$codec.mov" &
  peer=$!
  # x265 binds its threads to every core of the machine's NUMA node, past
  # taskset: while the peer starts, its threads are brought back onto the
  # given cores, as the export keeps its own.
  for _ in $(seq 30); do
    sleep 0.1
    kill -0 "$peer" 2>/dev/null || break
    for child in $(pgrep -P "$peer"); do taskset -a -p -c "$cpus" "$child" >/dev/null 2>&1 || true; done
  done
  wait "$peer"
  # The wall time as time(1) took it, not counting the loop's last sleep.
  wall=$(awk '{print $1}' "$work/peer-time")
  peer_cpu=$(awk '{print $2 + $3}' "$work/peer-time")
  echo "codec $codec wall_seconds $wall video_seconds_per_second $(echo "scale=3; $seconds / $wall" | bc) cpu_seconds $peer_cpu"
  echo "codec $codec glimmora_over_ffmpeg_wall $(echo "scale=3; ${ours[$codec]} / $wall" | bc)"
done

echo "== encoder presets, 1080p60 at the export's medium bit rate (frames per second)"
preset_seconds=$((seconds < 10 ? seconds : 10))
frames=$((preset_seconds * 60))
# "veryfast+subme1" is the export's own: veryfast with the coarsest sub-pixel search.
for preset in ultrafast superfast veryfast+subme1 veryfast faster fast medium; do
  params=()
  [[ $preset == *+subme1 ]] && params=(-x264-params subme=1)
  start=$(date +%s.%N)
  "${pin[@]}" ffmpeg -nostdin -v error -y -i "$work/screen.mov" -t "$preset_seconds" -an -c:v libx264 -preset "${preset%+*}" \
    "${params[@]}" -b:v 4354560 -g 120 "$work/p.mov"
  end=$(date +%s.%N)
  echo "x264 $preset $(echo "scale=1; $frames / ($end - $start)" | bc)"
done
for preset in ultrafast superfast veryfast faster fast; do
  start=$(date +%s.%N)
  "${pin[@]}" ffmpeg -nostdin -v error -y -i "$work/screen.mov" -t "$preset_seconds" -an -c:v libx265 -preset "$preset" -x265-params "pools=$cores:log-level=error" \
    -b:v 4354560 -g 120 "$work/p.mov"
  end=$(date +%s.%N)
  echo "x265 $preset $(echo "scale=1; $frames / ($end - $start)" | bc)"
done

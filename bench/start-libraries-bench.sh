#!/usr/bin/env bash
# The shared objects a started application has mapped once its D-Bus name is
# up: how many, and which of them belong to the back ends that are meant to
# come in only at their first use (image processing, text recognition, media,
# HEIF, speech, the secret service, archives, event sounds, the sound server's
# client and Qt's multimedia library), and the time from
# exec to the D-Bus name; then, IDLE seconds after exec (GLIMMORA_BENCH_IDLE,
# default 4), its threads and anonymous memory (smaps_rollup). Starts the
# application RUNS times (default 3) on a private Xvfb as a login launch
# (--autostart, welcome done), pinned to GLIMMORA_BENCH_CORES (default 2,3),
# each time in two homes: a fresh one, where the mascot introduces itself
# (the first launch of all), and one as a first launch left it, which is
# what every later login finds (the prepared home). Prints the figures of each run, the
# load beside it, the medians, the threads by name and the back-end libraries
# of the last run. Where the tray capture daemon of peer-start-bench.sh is
# installed, it is started as often beside it, and its idle figures and the
# ratios come after.
# Uses the build in build/test (or $GLIMMORA_BUILD_DIR).
# Usage: bench/start-libraries-bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
build=${GLIMMORA_BUILD_DIR:-$root/build/test}
app="$build/bin/glimmora"
[[ -x "$app" ]] || { echo "missing $app: build first (ninja -C $build glimmora)" >&2; exit 1; }
for command in Xvfb dbus-send xdpyinfo taskset; do
  command -v "$command" >/dev/null || { echo "missing the command $command" >&2; exit 1; }
done

if [[ -z "${GLIMMORA_BENCH_IN_BUS:-}" ]]; then
  exec env GLIMMORA_BENCH_IN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-start-libraries-XXXXXX")
display=${GLIMMORA_BENCH_DISPLAY:-133}
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:app.glimmora.Glimmora 2>/dev/null | grep -q 'boolean true'
}

# What the back ends bring: OpenCV and its numeric libraries, Tesseract and
# Leptonica, FFmpeg's libraries, libheif and its codecs, PocketSphinx, the
# secret service client, libarchive, libcanberra, libpulse with its codecs,
# Qt Multimedia.
back_ends='opencv|lapack|blas|tbb|gfortran|quadmath|libGLX|libGL\.|tesseract|lept|libav|libsw'
back_ends+='|heif|de265|x265|libaom|dav1d|sphinx|keychain|secret|libarchive|canberra'
back_ends+='|libpulse|sndfile|vorbis|FLAC|opus|mpg123|mp3lame|Multimedia'
cores=${GLIMMORA_BENCH_CORES:-2,3}
idle=${GLIMMORA_BENCH_IDLE:-4}
peer=
command -v flameshot >/dev/null && peer=flameshot

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
threads_of() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
anonymous_kb() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# Sleeps until `idle` seconds after the start time $1 (date +%s%N).
wait_idle() { sleep "$(awk -v s="$1" -v now="$(date +%s%N)" -v idle="$idle" 'BEGIN { d = idle - (now - s) / 1e9; print (d > 0 ? d : 0) }')"; }

fresh_home() {
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  mkdir -p "$XDG_CONFIG_HOME/Glimmora" "$XDG_DATA_HOME"
  echo '{"glimmora.welcomeDone": true}' >"$XDG_CONFIG_HOME/Glimmora/defaults.json"
}
# One launch, ended as the session ends it, leaves the prepared home.
fresh_home
taskset -c "$cores" "$app" --autostart >/dev/null 2>&1 &
app_pid=$!
sleep "$idle"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
cp -a "$XDG_CONFIG_HOME" "$work/prepared-config"
cp -a "$XDG_DATA_HOME" "$work/prepared-data"
prepared_home() {
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  cp -a "$work/prepared-config" "$XDG_CONFIG_HOME"
  cp -a "$work/prepared-data" "$XDG_DATA_HOME"
}

starts=() threads=() anonymous=() prepared_threads=() prepared_anonymous=() peer_threads=() peer_anonymous=()
for run in $(seq "$runs"); do
  for home in fresh prepared; do
    "${home}_home"
    started=$(date +%s%N)
    taskset -c "$cores" "$app" --autostart >/dev/null 2>&1 &
    app_pid=$!
    for _ in $(seq 3000); do name_owned && break; sleep 0.01; done
    name_owned || { echo "the application did not take its D-Bus name" >&2; exit 1; }
    elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$app_pid/maps" | sort -u >"$work/maps"
    wait_idle "$started"
    app_threads=$(threads_of "$app_pid")
    app_anonymous=$(anonymous_kb "$app_pid")
    cat /proc/"$app_pid"/task/*/comm | sort | uniq -c | sort -rn >"$work/threads-$home"
    if [[ $home == fresh ]]; then
      starts+=("$elapsed") threads+=("$app_threads") anonymous+=("$app_anonymous")
    else
      prepared_threads+=("$app_threads") prepared_anonymous+=("$app_anonymous")
    fi
    echo "run $run, $home home: $(wc -l <"$work/maps") shared objects mapped, $(grep -Ec "$back_ends" "$work/maps" || true) of the back ends, exec -> D-Bus name $elapsed ms; after ${idle} s $app_threads threads, $app_anonymous kB anonymous (load $(cut -d' ' -f1-3 /proc/loadavg))"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  done
  if [[ -n "$peer" ]]; then
    rm -rf "$XDG_CONFIG_HOME"/* "$XDG_DATA_HOME"/*
    started=$(date +%s%N)
    taskset -c "$cores" "$peer" >/dev/null 2>&1 &
    app_pid=$!
    wait_idle "$started"
    peer_threads+=("$(threads_of "$app_pid")")
    peer_anonymous+=("$(anonymous_kb "$app_pid")")
    echo "       $peer: after ${idle} s ${peer_threads[-1]} threads, ${peer_anonymous[-1]} kB anonymous"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  fi
done
echo "exec -> D-Bus name (fresh home), median of $runs: $(printf '%s\n' "${starts[@]}" | median) ms"
app_anonymous=$(printf '%s\n' "${anonymous[@]}" | median)
app_prepared=$(printf '%s\n' "${prepared_anonymous[@]}" | median)
echo "after ${idle} s, fresh home, median of $runs: $(printf '%s\n' "${threads[@]}" | median) threads, $app_anonymous kB anonymous (cores $cores)"
echo "after ${idle} s, prepared home, median of $runs: $(printf '%s\n' "${prepared_threads[@]}" | median) threads, $app_prepared kB anonymous"
if [[ -n "$peer" ]]; then
  peer_median=$(printf '%s\n' "${peer_anonymous[@]}" | median)
  ratio() { awk -v a="$1" -v p="$peer_median" 'BEGIN { printf "%.2f", a / p }'; }
  echo "$peer after ${idle} s, median of $runs: $(printf '%s\n' "${peer_threads[@]}" | median) threads, $peer_median kB anonymous; anonymous ratio $(ratio "$app_anonymous") (fresh home), $(ratio "$app_prepared") (prepared home)"
fi
for home in fresh prepared; do
  echo "threads by name in the last run, $home home:"
  sed 's/^/  /' "$work/threads-$home"
done
echo "back-end libraries mapped at start in the last run:"
grep -E "$back_ends" "$work/maps" | sed 's/^/  /' || echo "  none"

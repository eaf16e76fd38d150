#!/usr/bin/env bash
# The shared objects a started application has mapped once its D-Bus name is
# up: how many, and which of them belong to the back ends that are meant to
# come in only at their first use (image processing, text recognition, media,
# HEIF, speech, the secret service, archives, event sounds, the sound server's
# client and Qt's multimedia library), and the time from
# exec to the D-Bus name; then, IDLE seconds after exec (GLIMMORA_BENCH_IDLE,
# default 4), and again once the launch has settled, SETTLED seconds after exec
# (GLIMMORA_BENCH_SETTLED, default 20: the mascot's introduction has ended, the
# library's index has read what it had to and its threads have ended, and the
# application, quiet for 3 s after each of these, has given back the heap they
# freed), its threads and anonymous memory (smaps_rollup). Starts the application RUNS
# times (default 3) on a private Xvfb, pinned to GLIMMORA_BENCH_CORES (default
# 2,3), each time in three homes: a fresh one, where the mascot introduces
# itself (the first launch of all), and one as a first launch left it, which is
# what every later login finds (the prepared home), both as a login launch
# (--autostart, welcome done); and the prepared home once more as a plain
# launch, which opens the library window. Prints the figures of each run, the
# load beside it, the medians, the threads by name and the back-end libraries
# of the last run. Where the tray capture daemon of peer-start-bench.sh is
# installed, it is started as often beside it, read at the same moments, and
# the ratios to it follow the medians; so is the daemon with its configuration
# window open (both of its processes counted), beside the library window's launch.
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
window_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$window_pid" ]] && kill "$window_pid" 2>/dev/null || true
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

peer_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.flameshot.Flameshot 2>/dev/null | grep -q 'boolean true'
}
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
settled=${GLIMMORA_BENCH_SETTLED:-20}
peer=
command -v flameshot >/dev/null && peer=flameshot

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
threads_of() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
anonymous_kb() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# Sleeps until $2 seconds after the start time $1 (date +%s%N).
wait_until() { sleep "$(awk -v s="$1" -v now="$(date +%s%N)" -v after="$2" 'BEGIN { d = after - (now - s) / 1e9; print (d > 0 ? d : 0) }')"; }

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

# Figures by "home phase": home is fresh, prepared or library, phase idle or settled.
declare -A threads anonymous
starts=()
homes=(fresh prepared library)
for run in $(seq "$runs"); do
  for home in "${homes[@]}"; do
    arguments=(--autostart)
    if [[ $home == library ]]; then
      prepared_home
      arguments=()
    else
      "${home}_home"
    fi
    started=$(date +%s%N)
    taskset -c "$cores" "$app" "${arguments[@]}" >/dev/null 2>&1 &
    app_pid=$!
    for _ in $(seq 3000); do name_owned && break; sleep 0.01; done
    name_owned || { echo "the application did not take its D-Bus name" >&2; exit 1; }
    elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$app_pid/maps" | sort -u >"$work/maps-$home"
    [[ $home == fresh ]] && starts+=("$elapsed")
    line="run $run, $home home: $(wc -l <"$work/maps-$home") shared objects mapped, $(grep -Ec "$back_ends" "$work/maps-$home" || true) of the back ends, exec -> D-Bus name $elapsed ms"
    for phase in idle settled; do
      wait_until "$started" "${!phase}"
      threads["$home $phase"]+="$(threads_of "$app_pid") "
      anonymous["$home $phase"]+="$(anonymous_kb "$app_pid") "
      cat /proc/"$app_pid"/task/*/comm | sort | uniq -c | sort -rn >"$work/threads-$home-$phase"
      line+="; after ${!phase} s $(threads_of "$app_pid") threads, $(anonymous_kb "$app_pid") kB anonymous"
    done
    echo "$line (load $(cut -d' ' -f1-3 /proc/loadavg))"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  done
  if [[ -n "$peer" ]]; then
    rm -rf "${XDG_CONFIG_HOME:?}"/* "${XDG_DATA_HOME:?}"/*
    started=$(date +%s%N)
    taskset -c "$cores" "$peer" >/dev/null 2>&1 &
    app_pid=$!
    line="       $peer"
    for phase in idle settled; do
      wait_until "$started" "${!phase}"
      threads["peer $phase"]+="$(threads_of "$app_pid") "
      anonymous["peer $phase"]+="$(anonymous_kb "$app_pid") "
      line+=": after ${!phase} s $(threads_of "$app_pid") threads, $(anonymous_kb "$app_pid") kB anonymous"
    done
    echo "$line"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    # The same daemon with a window of its own open, as the library window's
    # launch has one: its configuration window, which it shows from a second
    # process. Both processes are counted.
    rm -rf "${XDG_CONFIG_HOME:?}"/* "${XDG_DATA_HOME:?}"/*
    started=$(date +%s%N)
    taskset -c "$cores" "$peer" >/dev/null 2>&1 &
    app_pid=$!
    for _ in $(seq 3000); do peer_owned && break; sleep 0.01; done
    taskset -c "$cores" "$peer" config >/dev/null 2>&1 &
    window_pid=$!
    line="       $peer with its configuration window"
    for phase in idle settled; do
      wait_until "$started" "${!phase}"
      if ! kill -0 "$window_pid" 2>/dev/null; then
        line+=": its configuration window had closed after ${!phase} s, not counted"
        break
      fi
      both_threads=$(( $(threads_of "$app_pid") + $(threads_of "$window_pid") ))
      both_kb=$(( $(anonymous_kb "$app_pid") + $(anonymous_kb "$window_pid") ))
      threads["peer-window $phase"]+="$both_threads "
      anonymous["peer-window $phase"]+="$both_kb "
      line+=": after ${!phase} s $both_threads threads, $both_kb kB anonymous"
    done
    echo "$line"
    kill "$window_pid" "$app_pid" 2>/dev/null || true
    wait "$window_pid" "$app_pid" 2>/dev/null || true
    window_pid=
    app_pid=
  fi
done
echo "exec -> D-Bus name (fresh home), median of $runs: $(printf '%s\n' "${starts[@]}" | median) ms"
for phase in idle settled; do
  peer_median=
  [[ -n "$peer" ]] && peer_median=$(printf '%s\n' ${anonymous["peer $phase"]} | median)
  for home in "${homes[@]}"; do
    app_median=$(printf '%s\n' ${anonymous["$home $phase"]} | median)
    ratio=
    [[ -n "$peer_median" ]] && ratio=$(awk -v a="$app_median" -v p="$peer_median" 'BEGIN { printf ", %.2f times the peer'"'"'s", a / p }')
    echo "after ${!phase} s, $home home, median of $runs: $(printf '%s\n' ${threads["$home $phase"]} | median) threads, $app_median kB anonymous$ratio (cores $cores)"
  done
  [[ -n "$peer" ]] || continue
  echo "$peer after ${!phase} s, median of $runs: $(printf '%s\n' ${threads["peer $phase"]} | median) threads, $peer_median kB anonymous"
  [[ -n "${anonymous["peer-window $phase"]:-}" ]] || continue
  window_median=$(printf '%s\n' ${anonymous["peer-window $phase"]} | median)
  library_median=$(printf '%s\n' ${anonymous["library $phase"]} | median)
  echo "$peer with its configuration window after ${!phase} s, median of $(wc -w <<<"${anonymous["peer-window $phase"]}"): $(printf '%s\n' ${threads["peer-window $phase"]} | median) threads, $window_median kB anonymous; the library home $(awk -v a="$library_median" -v p="$window_median" 'BEGIN { printf "%.2f", a / p }') times it"
done
for home in "${homes[@]}"; do
  for phase in idle settled; do
    echo "threads by name in the last run, $home home, after ${!phase} s:"
    sed 's/^/  /' "$work/threads-$home-$phase"
  done
done
echo "back-end libraries mapped at start in the last run, fresh home:"
grep -E "$back_ends" "$work/maps-fresh" | sed 's/^/  /' || echo "  none"

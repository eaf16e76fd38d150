#!/usr/bin/env bash
# The shared objects a started application has mapped once its D-Bus name is
# up: how many, and which of them belong to the back ends that are meant to
# come in only at their first use (image processing, text recognition, media,
# HEIF, speech, the secret service, archives, event sounds), and the time from
# exec to the D-Bus name. Starts the application RUNS times (default 3) on a
# private Xvfb and prints the count and time of each run, the load beside it,
# the median time, and the back-end libraries of the last run.
# Uses the build in build/test (or $GLIMMORA_BUILD_DIR).
# Usage: bench/start-libraries-bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
build=${GLIMMORA_BUILD_DIR:-$root/build/test}
app="$build/bin/glimmora"
[[ -x "$app" ]] || { echo "missing $app: build first (ninja -C $build glimmora)" >&2; exit 1; }
for command in Xvfb dbus-send xdpyinfo; do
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
# secret service client, libarchive, libcanberra.
back_ends='opencv|lapack|blas|tbb|gfortran|quadmath|libGLX|libGL\.|tesseract|lept|libav|libsw'
back_ends+='|heif|de265|x265|libaom|dav1d|sphinx|keychain|secret|libarchive|canberra'
starts=()
for run in $(seq "$runs"); do
  rm -rf "$XDG_CONFIG_HOME"/* "$XDG_DATA_HOME"/*
  started=$(date +%s%N)
  "$app" >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 3000); do name_owned && break; sleep 0.01; done
  name_owned || { echo "the application did not take its D-Bus name" >&2; exit 1; }
  elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
  starts+=("$elapsed")
  awk '$6 ~ /\.so/ { print $6 }' "/proc/$app_pid/maps" | sort -u >"$work/maps"
  echo "run $run: $(wc -l <"$work/maps") shared objects mapped, $(grep -Ec "$back_ends" "$work/maps" || true) of the back ends, exec -> D-Bus name $elapsed ms (load $(cut -d' ' -f1-3 /proc/loadavg))"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
done
echo "exec -> D-Bus name, median of $runs: $(printf '%s\n' "${starts[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }') ms"
echo "back-end libraries mapped at start in the last run:"
grep -E "$back_ends" "$work/maps" | sed 's/^/  /' || echo "  none"

#!/usr/bin/env bash
# The first-use cost of the OpenCV modules: for each operation, RUNS fresh
# processes (default 9) time the loading of its module (OpenCV with it), its
# first call and its second; prints the medians, wall and processor time,
# with the machine's load. Then the same for the loading of the platform's
# modules (HEIF, speech, the secret service, archives, event sounds), with the
# shared objects each adds.
# Build with -DGLIMMORA_BUILD_BENCH=ON (ninja image_module_bench platform_module_bench).
# Usage: bench/image-module-bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-9}
build=${GLIMMORA_BUILD_DIR:-$root/build/test}
bench=$build/bench/image_module_bench
platform_bench=$build/bench/platform_module_bench
for binary in "$bench" "$platform_bench"; do
  [[ -x "$binary" ]] || { echo "missing $binary: configure with -DGLIMMORA_BUILD_BENCH=ON and build $(basename "$binary")" >&2; exit 1; }
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for operation in redaction print studio-redaction; do
  results=$(mktemp)
  for _ in $(seq "$runs"); do QT_QPA_PLATFORM=offscreen "$bench" "$operation" >>"$results"; done
  field() { cut -d' ' -f"$1" "$results" | median; }
  printf '%-17s load %6s ms (cpu %6s), first call %6s ms (cpu %6s), second %6s ms (cpu %6s); median of %d; load %s\n' \
    "$operation" "$(field 1)" "$(field 4)" "$(field 2)" "$(field 5)" "$(field 3)" "$(field 6)" "$runs" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$results"
done
for backend in heif speech keychain archive sound; do
  results=$(mktemp)
  for _ in $(seq "$runs"); do QT_QPA_PLATFORM=offscreen "$platform_bench" "$backend" >>"$results"; done
  field() { cut -d' ' -f"$1" "$results" | median; }
  printf '%-17s load %6s ms (cpu %6s), %3s shared objects added; median of %d; load %s\n' \
    "$backend" "$(field 1)" "$(field 2)" "$(field 3)" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$results"
done

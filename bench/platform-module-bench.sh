#!/usr/bin/env bash
# The first-use cost of the platform back ends that are loaded as modules
# (HEIF, speech, the secret service, archives, event sounds): for each, RUNS
# fresh processes (default 9) time the loading of its module with its
# libraries; prints the medians of wall and processor time and the shared
# objects it adds, with the machine's load.
# Build with -DGLIMMORA_BUILD_BENCH=ON (ninja platform_module_bench).
# Usage: bench/platform-module-bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-9}
bench=${GLIMMORA_BUILD_DIR:-$root/build/test}/bench/platform_module_bench
[[ -x "$bench" ]] || { echo "missing $bench: configure with -DGLIMMORA_BUILD_BENCH=ON and build platform_module_bench" >&2; exit 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for backend in heif speech keychain archive sound; do
  results=$(mktemp)
  for _ in $(seq "$runs"); do QT_QPA_PLATFORM=offscreen "$bench" "$backend" >>"$results"; done
  field() { cut -d' ' -f"$1" "$results" | median; }
  printf '%-9s load %6s ms (cpu %6s ms), %3s shared objects added; median of %d; load %s\n' \
    "$backend" "$(field 1)" "$(field 2)" "$(field 3)" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$results"
done

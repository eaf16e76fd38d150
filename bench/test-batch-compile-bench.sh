#!/usr/bin/env bash
# Processor time of compiling one test program's files in the unity batches the
# build makes (as few even batches of at most 32 as will do) against the same
# files in batches of 16, both sets at once so that both meet the same load,
# without the compiler cache. Prints both and their ratio.
# Usage: bench/test-batch-compile-bench.sh [TARGET] (default studio_test);
# uses the configured build in BUILD_DIR, else $GLIMMORA_BUILD_DIR, else build/test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-${GLIMMORA_BUILD_DIR:-$root/build/test}}
target=${1:-studio_test}
unity=$(find "$build/tests" -type d -path "*/$target.dir/Unity" | head -1)
[[ -n "$unity" ]] || { echo "no unity batches of $target in $build" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The batches the build compiles are those its compile commands name (older
# ones may lie beside them).
python3 - "$build/compile_commands.json" "$target.dir/Unity/" "$work" <<'EOF'
import json, sys
entries = [e for e in json.load(open(sys.argv[1])) if sys.argv[2] in e['file']]
entries.sort(key=lambda e: e['file'])
with open(sys.argv[3] + '/command', 'w') as out:
    out.write(entries[0]['command'].split(' -o ')[0] + '\n')
with open(sys.argv[3] + '/batches', 'w') as out:
    for e in entries:
        out.write(e['file'] + '\n')
EOF
mkdir "$work/sixteen" "$work/objects"
i=0
while read -r batch; do
  grep -h '^#include "' "$batch"
done <"$work/batches" | while read -r line; do
  printf '%s\n\n' "$line" >>"$work/sixteen/batch_$((i / 16)).cxx"
  i=$((i + 1))
done
cat >"$work/compile" <<EOF
#!/usr/bin/env bash
cd "$build" && CCACHE_DISABLE=1 exec bash -c "\$(cat "$work/command") -o $work/objects/\$(basename "\$1" .cxx)-\$RANDOM.o -c \$1"
EOF
chmod +x "$work/compile"
cpu() { # label, files...: compiles the files side by side, prints user+system seconds
  local label=$1; shift
  TIMEFORMAT="%U %S"
  { time printf '%s\n' "$@" | xargs -P "$#" -n 1 "$work/compile" >/dev/null; } 2>"$work/$label.time"
  awk '{printf "%.1f", $1 + $2}' "$work/$label.time" >"$work/$label.cpu"
}
mapfile -t even <"$work/batches"
sixteen=("$work"/sixteen/*.cxx)
echo "load before: $(uptime | sed 's/.*load average: //')"
cpu even "${even[@]}" &
cpu sixteen "${sixteen[@]}" &
wait
echo "load after: $(uptime | sed 's/.*load average: //')"
e=$(cat "$work/even.cpu"); s=$(cat "$work/sixteen.cpu")
echo "$target: ${#even[@]} batches as built: $e s of processor; ${#sixteen[@]} batches of 16: $s s"
awk -v e="$e" -v s="$s" 'BEGIN { printf "as built / batches of 16: %.2f\n", e / s }'

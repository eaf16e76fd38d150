#!/usr/bin/env bash
# The library window opened with COUNT captures (default 6) on a private Xvfb,
# on a quiet machine and then with busy loops on every core (two for each):
# the time until the visible page's tiles are drawn, both measured here, one
# after the other. Uses the build in BUILD_DIR, else $GLIMMORA_BUILD_DIR, else build/test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-${GLIMMORA_BUILD_DIR:-$here/../build/test}}
count=${1:-6}
source "$here/private-display.sh"
trap stop_private_display EXIT
private_display 140
# Pinned as the caller is (taskset): the loops take the cores this may run on.
bench="$build/bench/library_window_bench"
echo "== quiet machine"
"$bench" "$count" grid quiet 2>/dev/null
echo "== every core busy"
"$bench" "$count" grid busy 2>/dev/null

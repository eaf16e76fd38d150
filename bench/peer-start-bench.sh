#!/usr/bin/env bash
# The application's start, idle memory and repeated captures against the
# flameshot daemon as it starts, on a private Xvfb 1920x1080 with openbox:
#   1. exec -> the first answered D-Bus call: an Introspect of the exported
#      object, which the main thread answers (the bus name alone, or a Peer
#      Ping that the bus library answers from its own thread, comes earlier);
#   2. idle PSS from /proc/PID/smaps_rollup IDLE seconds after exec (default 4:
#      a login launch has given back the heap its launch freed 3 s after the
#      launch's last step; the plain launch's library window may not have yet),
#      and the private part beside it (PSS also falls as other processes of
#      the machine map the same libraries), the anonymous memory and the
#      threads at the same moment;
#   3. ten back-to-back full-screen captures through D-Bus, each timed from the
#      call to its reply, once the idle PSS is read: the first against the rest.
# The application runs as a login launch (--autostart, welcome done), which is
# how it sits beside the peer daemon; a plain launch, which opens the library
# window, is measured beside it. Each run starts every tool once, in an order
# that rotates, pinned with taskset to the same cores (GLIMMORA_BENCH_CORES,
# default 2,3); each start gets a fresh copy of a home prepared by one launch.
# Medians of RUNS (default 9, at least 9), the load printed at each run.
# Uses the build in build/test (or $GLIMMORA_BUILD_DIR); bench on a Release build.
# GLIMMORA_BENCH_BASELINE=<folder holding bin/glimmora> starts that program as
# well, in the same rotation, to compare a change with what it replaces.
# Usage: bench/peer-start-bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/private-display.sh
source "$root/bench/private-display.sh"
runs=${1:-9}
(( runs >= 9 )) || { echo "at least 9 runs" >&2; exit 2; }
build=${GLIMMORA_BUILD_DIR:-$root/build/test}
app="$build/bin/glimmora"
[[ -x "$app" && -x "$build/lib/glimmora/glimmora-screencapture" ]] || {
  echo "missing $app or its capture tool: build first (ninja -C $build glimmora glimmora-screencapture)" >&2; exit 1; }
for command in Xvfb xdpyinfo taskset python3 flameshot; do
  command -v "$command" >/dev/null || { echo "missing the command $command" >&2; exit 1; }
done

if [[ -z "${GLIMMORA_BENCH_IN_BUS:-}" ]]; then
  exec env GLIMMORA_BENCH_IN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-peer-start-XXXXXX")
cleanup() {
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
private_display "${GLIMMORA_BENCH_DISPLAY:-134}"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

baseline=${GLIMMORA_BENCH_BASELINE:+$GLIMMORA_BENCH_BASELINE/bin/glimmora}
[[ -z "$baseline" || -x "$baseline" ]] || { echo "missing $baseline" >&2; exit 1; }

PYTHONPATH="$root/bench" python3 - "$app" "$work" "$runs" "${GLIMMORA_BENCH_CORES:-2,3}" "${GLIMMORA_BENCH_IDLE:-4}" "$baseline" <<'PY'
import os, shutil, statistics, subprocess, sys, time
from peer_bus import Bus

app, work, runs, cores, idle, baseline = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], float(sys.argv[5]), sys.argv[6]
captures = 10

# name, argv, bus name, object path, home template
tools = {
    "flameshot daemon": (["flameshot"], "org.flameshot.Flameshot", "/"),
    "glimmora --autostart": ([app, "--autostart"], "app.glimmora.Glimmora", "/app/glimmora/Glimmora"),
    "glimmora (opens the library)": ([app], "app.glimmora.Glimmora", "/app/glimmora/Glimmora"),
}
if baseline:
    tools["baseline --autostart"] = ([baseline, "--autostart"], "app.glimmora.Glimmora", "/app/glimmora/Glimmora")
    tools["baseline (opens the library)"] = ([baseline], "app.glimmora.Glimmora", "/app/glimmora/Glimmora")

def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])

def environment(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"))
    return env

bus = Bus()

def start(name, home):
    argv, service, path = tools[name]
    started = time.monotonic()
    process = subprocess.Popen(["taskset", "-c", cores] + argv, env=environment(home),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not bus.wait_for_answer(service, path, started + 60):
        if process.poll() is None:
            process.kill()
            process.wait()
        return None, process.returncode, started
    return process, time.monotonic() - started, started

def start_once_more(name, home):
    # A peer that found something of its last run still about exits at once: one more try.
    for attempt in range(2):
        process, elapsed, started = start(name, home)
        if process:
            return process, elapsed, started
        print("%s ended during its start (status %s)%s" % (name, elapsed, ", once more" if attempt == 0 else ""), flush=True)
        time.sleep(1)
    raise SystemExit("%s did not answer on the bus" % name)

def stop(name, process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    # The next start must not find the name still owned (the peer then just exits).
    _, service, path = tools[name]
    end = time.monotonic() + 10
    while time.monotonic() < end and bus.call(service, path, "org.freedesktop.DBus.Peer", "Ping", 1)[0]:
        time.sleep(0.05)
    time.sleep(0.3)

def memory_kb(pid):
    """PSS, the private part (USS), which the other processes of the machine do not change, and the anonymous part."""
    values = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3:
                values[fields[0].rstrip(":")] = int(fields[1])
    return (values.get("Pss", 0), values.get("Private_Clean", 0) + values.get("Private_Dirty", 0),
            values.get("Anonymous", 0))

def threads_of(pid):
    """How many threads, and their names with a count each."""
    names = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                name = f.read().strip()
        except OSError:
            continue
        names[name] = names.get(name, 0) + 1
    return sum(names.values()), names

def top_mappings(pid, count=8):
    totals, current = {}, None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                current = fields[5] if len(fields) > 5 else "[anonymous]"
            elif fields[0] == "Pss:":
                totals[current] = totals.get(current, 0) + int(fields[1])
    return sorted(totals.items(), key=lambda item: -item[1])[:count]

def capture_series():
    _, service, path = tools["glimmora --autostart"]
    series = []
    for _ in range(captures):
        started = time.monotonic()
        succeeded, text = bus.call(service, path, "app.glimmora.Intents", "TakeFullScreenScreenshot", 60)
        elapsed = time.monotonic() - started
        if not succeeded:
            raise SystemExit("the capture failed: " + text)
        series.append(elapsed)
    return series

# One launch of each prepares its home: stored settings, the welcome done.
templates = {}
for name in tools:
    home = os.path.join(work, "template-%d" % len(templates))
    os.makedirs(home)
    if name != "flameshot daemon":
        os.makedirs(os.path.join(home, "config", "Glimmora"))
        with open(os.path.join(home, "config", "Glimmora", "defaults.json"), "w") as f:
            f.write('{"glimmora.welcomeDone": true}')
    process, _, _ = start_once_more(name, home)
    time.sleep(1.5)
    stop(name, process)
    templates[name] = home

answered = {name: [] for name in tools}
pss = {name: [] for name in tools}
uss = {name: [] for name in tools}
anonymous = {name: [] for name in tools}
threads = {name: [] for name in tools}
last_threads = {}
series = []
names = list(tools)
last_maps = {}
for run in range(runs):
    order = names[run % len(names):] + names[:run % len(names)]
    for name in order:
        home = os.path.join(work, "home")
        shutil.rmtree(home, ignore_errors=True)
        shutil.copytree(templates[name], home, symlinks=True)
        process, elapsed, started = start_once_more(name, home)
        answered[name].append(elapsed)
        time.sleep(max(0.0, started + idle - time.monotonic()))
        proportional, private, anonymous_part = memory_kb(process.pid)
        count, last_threads[name] = threads_of(process.pid)
        pss[name].append(proportional)
        uss[name].append(private)
        anonymous[name].append(anonymous_part)
        threads[name].append(count)
        last_maps[name] = top_mappings(process.pid)
        if name == "glimmora --autostart":
            series.append(capture_series())
        stop(name, process)
    print("run %d: %s   (load %s)" % (run + 1, "   ".join("%s %.0f ms %.1f MB %.1f MB anonymous %d threads"
                                                         % (n, answered[n][-1] * 1000, pss[n][-1] / 1024,
                                                            anonymous[n][-1] / 1024, threads[n][-1])
                                                         for n in names), load()), flush=True)

median = statistics.median
peer = "flameshot daemon"
print("== exec -> first answered D-Bus call (Introspect), cores %s" % cores)
for name in names:
    print("%-30s median %7.1f ms  min %7.1f  max %7.1f   ratio to the peer %.2f"
          % (name, median(answered[name]) * 1000, min(answered[name]) * 1000, max(answered[name]) * 1000,
             median(answered[name]) / median(answered[peer])))
print("== idle PSS %.0f s after exec" % idle)
for name in names:
    print("%-30s median %7.1f MB  min %7.1f  max %7.1f   ratio to the peer %.2f"
          % (name, median(pss[name]) / 1024, min(pss[name]) / 1024, max(pss[name]) / 1024, median(pss[name]) / median(pss[peer])))
print("== idle private memory (USS) at the same moment: what the process alone holds")
for name in names:
    print("%-30s median %7.1f MB  min %7.1f  max %7.1f   ratio to the peer %.2f"
          % (name, median(uss[name]) / 1024, min(uss[name]) / 1024, max(uss[name]) / 1024, median(uss[name]) / median(uss[peer])))
print("== idle anonymous memory at the same moment: the heaps, the threads' stacks, what libraries write")
for name in names:
    print("%-30s median %7.1f MB  min %7.1f  max %7.1f   ratio to the peer %.2f"
          % (name, median(anonymous[name]) / 1024, min(anonymous[name]) / 1024, max(anonymous[name]) / 1024,
             median(anonymous[name]) / median(anonymous[peer])))
print("== threads at the same moment")
for name in names:
    print("%-30s median %5.1f  min %3d  max %3d   ratio to the peer %.2f   last run: %s"
          % (name, median(threads[name]), min(threads[name]), max(threads[name]), median(threads[name]) / median(threads[peer]),
             ", ".join("%d %s" % (n, t) for t, n in sorted(last_threads[name].items(), key=lambda item: -item[1]))))
for name in names:
    print("largest mappings by PSS, %s, last run:" % name)
    for mapping, kb in last_maps[name]:
        print("  %8.1f MB  %s" % (kb / 1024, mapping))
print("== %d back-to-back full-screen captures, call -> reply, medians over the runs" % captures)
positions = [median([s[i] for s in series]) for i in range(captures)]
print("by position (ms): " + " ".join("%.0f" % (p * 1000) for p in positions))
rest = median([value for s in series for value in s[1:]])
print("first %.1f ms   the rest %.1f ms (ratio %.2f)   slowest position %.1f ms (ratio %.2f)"
      % (positions[0] * 1000, rest * 1000, rest / positions[0], max(positions[1:]) * 1000, max(positions[1:]) / positions[0]))
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

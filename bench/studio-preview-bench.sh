#!/usr/bin/env bash
# The real application's Studio preview playing a recording it made, against
# ffplay playing the same movie on the same display and processors.
# On a private Xvfb (1920x1080) with openbox, a null sound sink and a session
# bus of its own, the application records the whole display for RECORD seconds
# (default 12) while a test pattern moves on it at 60 frames a second; the
# Studio opens on the recording, settles (under 0.15 processor seconds a
# second) and plays it from the start, and for SECONDS
# (default 6, starting 2 s after the first paint once playing) this script counts the canvas's paints (its
# "glimmora.studio.canvas" debug lines) and the processor time of the whole
# process. Then ffplay plays the same screen movie in a window of the canvas's
# size for as long, from the same point. Both run on CORES (default 4-7).
# Prints the movie's picture rate over the measured stretch, repaints per
# second, each one's processor seconds per second and the ratio.
# Uses the build in BUILD_DIR, else $GLIMMORA_BUILD_DIR, else build/bench (a
# Release build: scripts/build Release, or cmake with -DCMAKE_BUILD_TYPE=Release).
# GLIMMORA_BENCH_PERF=<file> records the application's profile over the
# measured stretch alone (perf record -g), for perf report --no-children.
# GLIMMORA_BENCH_KEEP_MOVIE=<file> keeps a copy of the recording played.
# GLIMMORA_BENCH_PLAY_AT_ONCE=1 plays a second after the Studio's window shows,
# with the work of its opening still running, and measures from the start.
# Usage: bench/studio-preview-bench.sh [SECONDS [RECORD [CORES [BUILD_DIR]]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/private-display.sh
source "$root/bench/private-display.sh"
seconds=${1:-6}
record=${2:-12}
cores=${3:-4-7}
build=${4:-${GLIMMORA_BUILD_DIR:-$root/build/bench}}
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")
app="$build/bin/glimmora"
[[ -x "$app" ]] || { echo "missing $app: build first" >&2; exit 1; }
for command in Xvfb xdotool dbus-send pulseaudio pactl ffplay ffprobe python3; do
  command -v "$command" >/dev/null || { echo "missing the command $command" >&2; exit 1; }
done

if [[ -z "${GLIMMORA_BENCH_IN_BUS:-}" ]]; then
  exec env GLIMMORA_BENCH_IN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-preview-bench-XXXXXX")
cleanup() {
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
private_display "${GLIMMORA_BENCH_DISPLAY:-153}"
private_sound_server "$work/pulse"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME/Glimmora" "$XDG_DATA_HOME/Glimmora" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/Glimmora/defaults.json" <<'JSON'
{"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
 "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false}
JSON

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$app" "$work" "$seconds" "$record" "$cores" <<'PY'
import glob, os, re, subprocess, sys, threading, time

app, work, seconds, record, cores = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
service, path = "app.glimmora.Glimmora", "/app/glimmora/Glimmora"
ticks = os.sysconf("SC_CLK_TCK")

def wait_until(test, timeout=60.0, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(step)
    return False

def call(method):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=60000", "--dest=" + service, path,
                        "app.glimmora.Intents." + method], capture_output=True, text=True)
    return r.returncode == 0, (r.stdout + r.stderr).strip()

def xdotool(*arguments):
    return subprocess.run(["xdotool"] + [str(a) for a in arguments], capture_output=True, text=True).stdout

def studio_window():
    found = [w for w in xdotool("search", "--onlyvisible", "--name", "^Recording ").split()]
    return found[0] if found else None

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks

profile = os.environ.get("GLIMMORA_BENCH_PERF")
env = dict(os.environ, QT_LOGGING_RULES="glimmora.studio.canvas.debug=true",
           QT_MESSAGE_PATTERN="%{category} %{message}")
process = subprocess.Popen(["taskset", "-c", cores, app], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True, env=env)
paints = []  # monotonic times of the canvas's paints
canvas = [None]
def read(stream):
    pattern = re.compile(r"glimmora\.studio\.canvas paint (\d+)x(\d+)")
    for line in stream:
        found = pattern.search(line)
        if found:
            paints.append(time.monotonic())
            canvas[0] = (int(found.group(1)), int(found.group(2)))
threading.Thread(target=read, args=(process.stderr,), daemon=True).start()

def finish(message):
    process.terminate()
    try:
        process.wait(20)
    except subprocess.TimeoutExpired:
        process.kill()
    if message:
        print(message)
        sys.exit(1)

def service_owned():
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus.NameHasOwner", "string:" + service], capture_output=True, text=True)
    return r.stdout.strip().endswith("true")
if not wait_until(service_owned, 60):
    finish("the application did not start")

# What moves on the display while it is recorded.
mover = subprocess.Popen(["ffplay", "-loglevel", "error", "-an", "-fs", "-f", "lavfi",
                          "testsrc2=size=1920x1080:rate=60"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1.5)
ok, text = call("StartScreenRecording")
if not ok:
    mover.kill()
    finish("the recording did not start: " + text)
time.sleep(record)
ok, text = call("StopScreenRecording")
mover.terminate()
mover.wait()
if not ok:
    finish("the recording did not stop: " + text)
if not wait_until(studio_window, 60):
    finish("the Studio did not open")
window = studio_window()
# The Studio's own work after opening (the filmstrip, the motion) is done before playing.
def settled():
    before = cpu_seconds(process.pid)
    time.sleep(1.0)
    return cpu_seconds(process.pid) - before < 0.15
opened = time.monotonic()
if os.environ.get("GLIMMORA_BENCH_PLAY_AT_ONCE"):
    # A second after the window shows, as a user who plays at once: the project has loaded by then.
    time.sleep(1.0)
else:
    time.sleep(2.0)
    if not wait_until(settled, 60, 0):
        print("the Studio kept busy after opening; measuring anyway")
movies = glob.glob(os.path.join(os.environ["XDG_DATA_HOME"], "Glimmora", "Recordings", "*", "screen.mov"))
if not movies:
    finish("no recording")
movie = movies[0]
if os.environ.get("GLIMMORA_BENCH_KEEP_MOVIE"):
    subprocess.run(["cp", movie, os.environ["GLIMMORA_BENCH_KEEP_MOVIE"]])

# The movie's pictures over the stretch measured, from its own time stamps.
probe = subprocess.run(["ffprobe", "-loglevel", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time",
                        "-of", "csv=p=0", movie], capture_output=True, text=True).stdout.split()
stamps = sorted(float(t) for t in probe if t.replace(".", "", 1).isdigit())
begin = 0.0 if os.environ.get("GLIMMORA_BENCH_PLAY_AT_ONCE") else 2.0
end = begin + seconds
movie_rate = sum(1 for t in stamps if begin <= t < end) / seconds

xdotool("windowactivate", "--sync", window)
xdotool("key", "--window", window, "space")
pressed = time.monotonic()
# Playing starts with the first picture it paints: the stretch measured is then the movie's own.
if not wait_until(lambda: any(t > pressed for t in paints), 10, 0.005):
    finish("the Studio did not play")
started = next(t for t in paints if t > pressed)
time.sleep(max(0.0, started + begin - time.monotonic()))
recorder = subprocess.Popen(["perf", "record", "-g", "-q", "-o", profile, "-p", str(process.pid)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) if profile else None
cpu_before = cpu_seconds(process.pid)
time.sleep(max(0.0, started + begin + seconds - time.monotonic()))
studio_cpu = (cpu_seconds(process.pid) - cpu_before) / seconds
studio_repaints = sum(1 for t in list(paints) if started + begin <= t < started + begin + seconds) / seconds
if recorder:
    recorder.send_signal(2)
    recorder.wait()
xdotool("key", "--window", window, "space")
size = canvas[0] or (1280, 720)
finish(None)

# The peer: ffplay on the same movie, display and processors, from the same point, in a window of the canvas's size.
peer = subprocess.Popen(["taskset", "-c", cores, "ffplay", "-loglevel", "error", "-noborder", "-x", str(size[0]), "-y",
                         str(size[1]), "-ss", "%.3f" % max(0.0, begin - 1.0), "-t", "%.3f" % (seconds + 2.0), "-autoexit",
                         movie], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1.0)
peer_before = cpu_seconds(peer.pid)
time.sleep(seconds)
peer_cpu = (cpu_seconds(peer.pid) - peer_before) / seconds
peer.terminate()
peer.wait()

print("canvas %dx%d, cores %s" % (size[0], size[1], cores))
print("movie_pictures_per_second %.1f" % movie_rate)
print("repaints_per_second %.1f" % studio_repaints)
print("repaints_per_movie_picture %.2f" % (studio_repaints / movie_rate if movie_rate > 0 else float("nan")))
print("studio_cpu_seconds_per_second %.3f" % studio_cpu)
print("ffplay_cpu_seconds_per_second %.3f" % peer_cpu)
print("cpu_ratio_studio_over_ffplay %.2f" % (studio_cpu / peer_cpu if peer_cpu > 0 else float("nan")))
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

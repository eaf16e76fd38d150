#!/usr/bin/env bash
# The longest stall of the application's GUI thread on each road, on a private
# Xvfb (1920x1080) with openbox, a sound server and a session bus of its own:
#   login launch  a login launch (--autostart) with the mascot and its side
#                 tab on, from exec until it has settled; the first stall
#                 holds what ran before the event loop
#   captures      20 full-screen captures through D-Bus, one after the other,
#                 with the reply time of the first and the slowest
#   library       a start with HISTORY records (default 5000) and the library
#                 window open, until its scan is in (a few seconds)
#   drag over     another window dragged across the open library and beside it
#   editor        a capture opened in the annotation editor (a second launch
#                 hands the file over)
#   blur drag     a rectangle dragged out in that editor, whose capture has
#                 the scene blur of the style used for new screenshots
#   slider drag   the settings' compression quality slider dragged end to end
#   recording     a full-screen recording started and stopped through D-Bus
# The application runs with GLIMMORA_WATCH_STALLS=1: its watchdog logs every
# gap over 50 ms of the GUI thread ("glimmora.stall"), how much of it the
# thread was on a CPU and how much it waited for one (the rest it was
# blocked), which this script
# attributes to the road that was running. Uses the build in BUILD_DIR, else
# $GLIMMORA_BUILD_DIR, else build/test; a Release build logs stalls as well
# (the variable turns the watchdog on), so both kinds can be compared.
# GLIMMORA_BENCH_LIBRARY_ONLY=1 stops after the library's roads.
# GLIMMORA_BENCH_SHOTS=<folder> takes screens during the drags and keeps them
# there; while another client reads the whole screen the X server answers
# nobody, so the stalls logged then are not counted.
# GLIMMORA_BENCH_WRAP="<command ...>" starts the application under that
# command, e.g. "perf record -g -o /tmp/stall.perf" to see where a stall goes;
# GLIMMORA_BENCH_STALL_TIMES=1 lists every stall with the monotonic time it
# was logged, to find it in a "perf record -k CLOCK_MONOTONIC".
# Usage: bench/gui-stall-bench.sh [HISTORY [BUILD_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/private-display.sh
source "$root/bench/private-display.sh"
records=${1:-5000}
build=${2:-${GLIMMORA_BUILD_DIR:-$root/build/test}}
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")
app="$build/bin/glimmora"
[[ -x "$app" ]] || { echo "missing $app: build first" >&2; exit 1; }
for command in Xvfb xdotool convert dbus-send pulseaudio pactl python3; do
  command -v "$command" >/dev/null || { echo "missing the command $command" >&2; exit 1; }
done

if [[ -z "${GLIMMORA_BENCH_IN_BUS:-}" ]]; then
  exec env GLIMMORA_BENCH_IN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-stall-bench-XXXXXX")
cleanup() {
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
private_display "${GLIMMORA_BENCH_DISPLAY:-133}"
private_sound_server "$work/pulse"

# A photo-like screen, as captures of real desktops compress.
convert -size 1920x1080 -seed 7 plasma:fractal -blur 0x1 "$work/screen.png"
display -window root "$work/screen.png" || true

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" GLIMMORA_WATCH_STALLS=1 OMP_THREAD_LIMIT=1
mkdir -p "$XDG_CONFIG_HOME/Glimmora" "$XDG_DATA_HOME/Glimmora/History" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The style for new screenshots: a plain fill with the scene blur.
python3 - "$XDG_CONFIG_HOME/Glimmora/defaults.json" <<'PY'
import json, sys, uuid
preset = str(uuid.uuid4()).upper()
blur = {"isEnabled": True, "mode": "radial", "strength": 18, "falloff": 0.5, "focusX": 0.5, "focusY": 0.5,
        "directionDegrees": 0, "edgeMode": "bleed", "focusSize": 0.45}
colour = {"id": "bench", "title": "Bench", "red": 0.25, "green": 0.45, "blue": 0.8, "alpha": 1}
background = {"style": {"solid": {"_0": colour}}, "padding": 0.08, "cornerRadius": 0.02, "shadow": 0.5,
              "aspectRatio": "auto", "alignment": "center", "progressiveBlur": blur}
library = {"version": 1, "activePresetID": preset, "presets": [{"id": preset, "name": "Bench blur", "background": background}]}
defaults = {"glimmora.welcomeDone": True, "playSounds": False, "poboEnabled": False, "poboSideTab": False,
            "annotationBackgroundPresetLibrary.v1": json.dumps(library)}
with open(sys.argv[1], "w") as out:
    json.dump(defaults, out)
PY

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$app" "$work" "$records" <<'PY'
import json, os, re, subprocess, sys, threading, time, uuid

app, work, records = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = os.path.join(os.environ["XDG_DATA_HOME"], "Glimmora")
service, path = "app.glimmora.Glimmora", "/app/glimmora/Glimmora"

# The history: one small picture linked under every record's name.
picture = os.path.join(work, "small.png")
subprocess.run(["convert", "-size", "640x400", "plasma:", picture], check=True)
reference = time.time() - 978307200
items = []
for i in range(records):
    name = "Glimmora_bench_%05d.png" % i
    os.link(picture, os.path.join(data, "History", name))
    items.append({"id": str(uuid.uuid4()).upper(), "createdAt": reference - i * 60, "updatedAt": reference - i * 60,
                  "fileName": name, "pixelWidth": 640, "pixelHeight": 400, "kind": "image", "hasEdits": False})
with open(os.path.join(data, "history.json"), "w") as out:
    json.dump(items, out)

stalls = []  # (monotonic time logged, milliseconds, culprit with the time on a CPU)
def read(stream):
    pattern = re.compile(r"GUI thread stalled (\d+) ms \((\d+ ms on a CPU[^)]*)\); the longest event: (.*)")
    for line in stream:
        found = pattern.search(line)
        if found:
            stalls.append((time.monotonic(), int(found.group(1)),
                           "%s; %s" % (found.group(3).strip(), found.group(2))))

def wait_until(test, timeout=60.0, step=0.01):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(step)
    return False

def call(method, timeout=60):
    started = time.monotonic()
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=%d" % (timeout * 1000),
                        "--dest=" + service, path, "app.glimmora.Intents." + method], capture_output=True, text=True)
    return time.monotonic() - started, r.returncode == 0, (r.stdout + r.stderr).strip()

def window(title):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True, text=True)
    return r.stdout.split()

def xdotool(*arguments):
    subprocess.run(["xdotool"] + [str(a) for a in arguments], capture_output=True, text=True)

def geometry(window_id):
    r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id], capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

def drag(x0, y0, x1, y1, steps=40, pause=0.016):
    xdotool("mousemove", x0, y0)
    time.sleep(0.2)
    xdotool("mousedown", 1)
    for step in range(1, steps + 1):
        xdotool("mousemove", int(x0 + (x1 - x0) * step / steps), int(y0 + (y1 - y0) * step / steps))
        time.sleep(pause)
    xdotool("mouseup", 1)

# From the settings window's top-left corner: its sidebar's "Captures" entry,
# and the start of the compression quality slider's track once the pane is
# scrolled to its end.
SIDEBAR_CAPTURES = (84, 81)
QUALITY_SLIDER = (631, 645)
FORMAT_JPEG = (767, 592)

keep = os.environ.get("GLIMMORA_BENCH_SHOTS")
screenshots = []  # (start, end) of each screen taken
def screenshot(name):
    if not keep:
        return
    taken = time.monotonic()
    subprocess.run(["import", "-window", "root", os.path.join(work, name)])
    screenshots.append((taken, time.monotonic() + 0.1))

roads = []
def road(name, run):
    started = time.monotonic()
    note = run()
    time.sleep(1.0)  # stalls are logged when the thread comes back
    ended = time.monotonic()
    held = [s for s in stalls if started <= s[0] <= ended
            and not any(taken <= s[0] <= done for taken, done in screenshots)]
    worst = max(held, key=lambda s: s[1]) if held else None
    if 1 < len(held) <= 6:
        note += "; all: " + ", ".join("%d ms" % s[1] for s in held)
    roads.append((name, worst, len(held), note))

wrap = os.environ.get("GLIMMORA_BENCH_WRAP", "").split()

def login_launch():
    # With the mascot and its side tab as they come (the other roads run
    # without them), from exec until the launch has settled; the first stall
    # includes what runs before the event loop does.
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Glimmora", "defaults.json")
    with open(settings) as stored:
        kept = stored.read()
    launch_settings = {key: value for key, value in json.loads(kept).items() if key not in ("poboEnabled", "poboSideTab")}
    launch_settings["poboIntroduced"] = True
    with open(settings, "w") as stored:
        json.dump(launch_settings, stored)
    launched = subprocess.Popen(wrap + [app, "--autostart"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    threading.Thread(target=read, args=(launched.stderr,), daemon=True).start()
    try:
        if not wait_until(lambda: window("Pobo"), 30):
            return "the mascot did not show"
        time.sleep(3.0)
        return "mascot after the launch"
    finally:
        launched.terminate()
        launched.wait(20)
        with open(settings, "w") as stored:
            stored.write(kept)
if os.environ.get("GLIMMORA_BENCH_LIBRARY_ONLY") != "1":
    road("login launch (mascot on)", login_launch)

started = time.monotonic()
process = subprocess.Popen(wrap + [app], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
threading.Thread(target=read, args=(process.stderr,), daemon=True).start()

def library():
    if not wait_until(lambda: window("Glimmora Library"), 120):
        return "the library window did not open"
    opened = time.monotonic() - started
    # The scan lands after the window shows: the road runs on until it must be
    # in (2 s and 1 s a 5 000 records, or GLIMMORA_BENCH_LIBRARY_SETTLE seconds).
    time.sleep(float(os.environ.get("GLIMMORA_BENCH_LIBRARY_SETTLE", 2.0 + records / 5000.0)))
    return "window after %.2f s" % opened
road("library (%d records)" % records, library)
time.sleep(2.0)

def drag_over():
    # A plain window of another client moved over the library in steps, as a
    # window manager moves one under the pointer; every step exposes a strip.
    library_window = window("Glimmora Library")
    if not library_window:
        return "no library window"
    lx, ly, lwidth, lheight = geometry(library_window[0])
    other = subprocess.Popen(["xmessage", "-name", "stallbench", "-geometry", "420x300+0+0", "moving over the library"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_until(lambda: window("stallbench"), 10):
            return "no window to drag"
        moving = window("stallbench")[0]
        steps = 60
        for step in range(steps + 1):
            x = lx - 200 + (lwidth + 200) * step // steps
            y = ly + lheight // 3 + (lheight // 3) * step // steps
            xdotool("windowmove", moving, x, y)
            time.sleep(0.016)
        # Beside it: along the right edge, off the window.
        for step in range(steps // 2 + 1):
            xdotool("windowmove", moving, lx + lwidth + 4, ly + lheight * step // (steps // 2))
            time.sleep(0.016)
    finally:
        other.terminate()
        other.wait()
    return "moved %d steps" % (steps + steps // 2 + 2)
road("window dragged over library", drag_over)
only_library = os.environ.get("GLIMMORA_BENCH_LIBRARY_ONLY") == "1"

def captures():
    replies = []
    for _ in range(20):
        elapsed, ok, text = call("TakeFullScreenScreenshot")
        if not ok:
            return "capture failed: " + text
        replies.append(elapsed)
    return "reply first %.0f ms, slowest %.0f ms, median %.0f ms" % (
        replies[0] * 1000, max(replies) * 1000, sorted(replies)[len(replies) // 2] * 1000)
if not only_library:
    road("20 captures", captures)

def editor():
    shot = sorted(f for f in os.listdir(os.path.join(data, "History")) if not f.startswith("Glimmora_bench"))
    target = os.path.join(data, "History", shot[-1] if shot else "Glimmora_bench_00000.png")
    subprocess.run([app, target], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    if not wait_until(lambda: len(window("Glimmora")) > 1, 30):
        return "no editor window"
    return "opened"
if not only_library:
    road("editor open", editor)

def blur_drag():
    # The editor left open, showing the capture under the scene blur of the
    # style for new screenshots.
    editors = window("Screenshot")
    if not editors:
        return "no editor window"
    editor = editors[-1]
    xdotool("windowactivate", "--sync", editor)
    time.sleep(1.0)
    x, y, width, height = geometry(editor)
    # The rectangle tool, then a drag across the canvas, left of the inspector.
    xdotool("key", "r")
    time.sleep(0.3)
    drag(x + width * 3 // 10, y + height * 2 // 5, x + width * 11 // 20, y + height * 7 // 10)
    time.sleep(0.5)
    screenshot("blur-drag.png")
    return "dragged 40 steps"

def slider_drag():
    library_window = window("Glimmora Library")
    if not library_window:
        return "no library window"
    xdotool("windowactivate", "--sync", library_window[0])
    xdotool("key", "--window", library_window[0], "ctrl+comma")
    if not wait_until(lambda: window("Settings"), 20):
        return "no settings window"
    settings = window("Settings")[0]
    time.sleep(1.0)
    x, y, width, height = geometry(settings)
    xdotool("mousemove", x + SIDEBAR_CAPTURES[0], y + SIDEBAR_CAPTURES[1], "click", 1)
    time.sleep(1.0)
    xdotool("mousemove", x + 600, y + 400)
    for _ in range(15):
        xdotool("click", 5)
        time.sleep(0.05)
    time.sleep(1.0)
    screenshot("settings.png")
    # JPEG, whose quality the slider sets.
    xdotool("mousemove", x + FORMAT_JPEG[0], y + FORMAT_JPEG[1], "click", 1)
    time.sleep(0.5)
    sx, sy = x + QUALITY_SLIDER[0], y + QUALITY_SLIDER[1]
    drag(sx, sy, sx + 160, sy, steps=40)
    drag(sx + 160, sy, sx, sy, steps=40)
    time.sleep(1.0)  # the last write lands
    with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "Glimmora", "defaults.json")) as stored:
        quality = json.load(stored).get("compressionQuality")
    xdotool("key", "--window", settings, "ctrl+w")
    return "two drags, stored quality %s" % quality

def recording():
    _, ok, text = call("StartScreenRecording")
    if not ok:
        return "start failed: " + text
    time.sleep(3.0)
    _, ok, text = call("StopScreenRecording")
    return "recorded 3 s" if ok else "stop failed: " + text
if not only_library:
    road("editor scene-blur drag", blur_drag)
    road("settings slider drag", slider_drag)
    road("recording start and stop", recording)

if keep:  # the screens taken on the way, to look at
    os.makedirs(keep, exist_ok=True)
    for shot in ("blur-drag.png", "settings.png"):
        if os.path.exists(os.path.join(work, shot)):
            subprocess.run(["cp", os.path.join(work, shot), keep])

process.terminate()
try:
    process.wait(20)
except subprocess.TimeoutExpired:
    process.kill()
    process.wait()

if os.environ.get("GLIMMORA_BENCH_STALL_TIMES") == "1":
    for logged, milliseconds, culprit in stalls:
        print("stall logged at %.3f: %d ms, the longest event: %s" % (logged, milliseconds, culprit))
print("%-28s %12s %7s  %s" % ("road", "longest", "stalls", "what held the thread / notes"))
for name, worst, count, note in roads:
    if worst:
        print("%-28s %9d ms %7d  %s; %s" % (name, worst[1], count, worst[2], note))
    else:
        print("%-28s %12s %7d  %s" % (name, "none > 50 ms", count, note))
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

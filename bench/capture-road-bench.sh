#!/usr/bin/env bash
# The capture road against the usual Linux tools, on a private Xvfb with a
# busy photo-like screen, interleaved, medians of RUNS (default 9, at least 9):
#   1. call -> reply of a full-screen capture through D-Bus (the reply names
#      the stored file), against scrot (when installed), ImageMagick's import
#      and a bare glimmora-screencapture -D 1, with the file sizes;
#   2. mouse release -> clipboard of a text capture, against the tesseract
#      command on the same crop (as it starts, and limited to one thread), for
#      each style of text (light and dark grounds, 11 to 22 pixel letters),
#      with the share of words read right; the first text capture after the
#      start is given on its own;
#   3. exec -> D-Bus name of the application.
# Each line ends with the ratio to the reference. Everything timed runs pinned
# with taskset to the same cores (GLIMMORA_BENCH_CORES, default 2,3). File sizes are given from the
# interleaved runs and, comparable, from the tool and scrot on the bare screen. Uses the build in build/test
# (or $GLIMMORA_BUILD_DIR); the machine's load is printed beside the figures.
# Usage: bench/capture-road-bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/private-display.sh
source "$root/bench/private-display.sh"
runs=${1:-9}
(( runs >= 9 )) || { echo "at least 9 runs" >&2; exit 2; }
build=${GLIMMORA_BUILD_DIR:-$root/build/test}
app="$build/bin/glimmora"
tool="$build/lib/glimmora/glimmora-screencapture"
for needed in "$app" "$tool"; do
  [[ -x "$needed" ]] || { echo "missing $needed: build first (ninja -C $build glimmora glimmora-screencapture)" >&2; exit 1; }
done
for command in Xvfb xdotool xclip convert display import tesseract dbus-send python3; do
  command -v "$command" >/dev/null || { echo "missing the command $command" >&2; exit 1; }
done
command -v scrot >/dev/null || echo "scrot is not installed: its column is left out"

if [[ -z "${GLIMMORA_BENCH_IN_BUS:-}" ]]; then
  exec env GLIMMORA_BENCH_IN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-capture-bench-XXXXXX")
cleanup() {
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
private_display "${GLIMMORA_BENCH_DISPLAY:-132}"

# The screen: a photo-like fractal with panels of interface text, one for each
# style (name:letter pixels:ground:ink), stacked from the top left; each
# style's text capture is timed against tesseract on that panel's crop.
styles=("terminal 15px:15:#1c1f2b:#f6f4ef" "light 11px:11:#ffffff:#000000" "dark 11px:11:#1c1f2b:#f6f4ef"
        "light 14px:14:#ffffff:#000000" "dark 14px:14:#1c1f2b:#f6f4ef" "dark 16px:16:#1c1f2b:#f6f4ef"
        "dark 22px:22:#1c1f2b:#f6f4ef")
convert -size 1920x1080 -seed 7 plasma:fractal -blur 0x1 "$work/busy.png"
cp "$work/busy.png" "$work/screen.png"
: >"$work/styles.txt"
panel_y=60
for i in "${!styles[@]}"; do
  IFS=: read -r name pixels ground ink <<<"${styles[i]}"
  convert -background "$ground" -fill "$ink" -font DejaVu-Sans -pointsize "$pixels" -density 72 \
    label:'cd /home/user/projects && make install\nBuild finished in 12 seconds with 3 warnings\nOpen Recent Files: report_2024.pdf notes.txt' \
    -bordercolor "$ground" -border 12 "$work/text-$i.png"
  convert "$work/screen.png" "$work/text-$i.png" -geometry "+200+$panel_y" -composite "$work/screen.png"
  read -r text_width text_height < <(identify -format '%w %h\n' "$work/text-$i.png")
  printf '%s\t%d\t%d\t%d\t%d\t%s\n' "$name" 200 "$panel_y" "$text_width" "$text_height" "$work/crop-$i.png" >>"$work/styles.txt"
  panel_y=$((panel_y + text_height + 24))
done
while IFS=$'\t' read -r name x y w h crop; do
  convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$crop"
done <"$work/styles.txt"
# display sets the root window's picture and then reports failure on Xvfb.
display -window root "$work/screen.png" || true

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
PYTHONPATH="$root/bench" python3 - "$app" "$tool" "$work" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, time
from peer_bus import Bus

app, tool, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# name, x, y, width, height, crop
styles = [(f[0], int(f[1]), int(f[2]), int(f[3]), int(f[4]), f[5])
          for f in (line.rstrip("\n").split("\t") for line in open(os.path.join(work, "styles.txt")))]
expected = "cd /home/user/projects && make install Build finished in 12 seconds with 3 warnings Open Recent Files: report_2024.pdf notes.txt".split()
service, path = "app.glimmora.Glimmora", "/app/glimmora/Glimmora"
# The application and every command run on the same cores.
pin = ["taskset", "-c", os.environ.get("GLIMMORA_BENCH_CORES", "2,3")]

def wait_until(test, timeout=30.0, step=0.002):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(step)
    return False

def bus_name_owned():
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus.NameHasOwner", "string:" + service], capture_output=True, text=True)
    return "boolean true" in r.stdout

def start_app():
    started = time.monotonic()
    process = subprocess.Popen(pin + [app], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_until(bus_name_owned, 60):
        raise SystemExit("the application did not take its D-Bus name")
    return process, time.monotonic() - started

def stop_app(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

def intent(method):
    subprocess.Popen(["dbus-send", "--session", "--type=method_call", "--dest=" + service, path,
                      "app.glimmora.Intents." + method])

bus = Bus()

def ours_full_screen():
    # Timed to the reply, which comes once the file is stored and names it.
    started = time.monotonic()
    succeeded, stored_path = bus.call(service, path, "app.glimmora.Intents", "TakeFullScreenScreenshot", 60)
    elapsed = time.monotonic() - started
    if not succeeded:
        raise SystemExit("the capture failed: " + stored_path)
    return elapsed, os.path.getsize(stored_path)

def command_capture(argv, out):
    if os.path.exists(out):
        os.remove(out)
    started = time.monotonic()
    subprocess.run(pin + argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - started, os.path.getsize(out)

def clipboard():
    r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True)
    return r.stdout if r.returncode == 0 else ""

def overlay_shown():
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "glimmora-screencapture"],
                       capture_output=True, text=True)
    return bool(r.stdout.strip())

def ours_text(tx, ty, tw, th):
    marker = "bench-marker-%f" % time.monotonic()
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=marker, text=True)
    wait_until(lambda: clipboard() == marker, 5)
    intent("CaptureText")
    if not wait_until(overlay_shown, 15):
        return None, "the text capture's overlay did not show"
    time.sleep(0.3)
    subprocess.run(["xdotool", "mousemove", str(tx), str(ty), "mousedown", "1",
                    "mousemove", str(tx + tw // 2), str(ty + th // 2), "mousemove", str(tx + tw - 1), str(ty + th - 1)])
    subprocess.run(["xdotool", "mouseup", "1"])
    released = time.monotonic()
    text = []
    def copied():
        value = clipboard()
        if value and value != marker:
            text[:] = [value]
            return True
        return False
    if not wait_until(copied, 30, 0.005):
        subprocess.run(["xdotool", "key", "Escape"])
        return None, "no text reached the clipboard"
    return time.monotonic() - released, text[0]

def tesseract_text(crop, threads=None):
    environment = dict(os.environ)
    if threads:
        environment["OMP_THREAD_LIMIT"] = str(threads)
    started = time.monotonic()
    r = subprocess.run(pin + ["tesseract", crop, "-"], capture_output=True, text=True, env=environment)
    return time.monotonic() - started, r.stdout

def word_share(read):
    # The expected words found in order among the words read.
    got, found, at = read.split(), 0, 0
    for word in expected:
        if word in got[at:]:
            at = got.index(word, at) + 1
            found += 1
    return 100.0 * found / len(expected)

def median(values):
    return statistics.median(values)

def report(title, rows, reference):
    print("== " + title)
    base = median(rows[reference])
    for name, values in rows.items():
        print("%-34s median %8.1f ms   ratio to %s %.2f" % (name, median(values) * 1000, reference, median(values) / base))

# 3 first, from a cold application each time.
starts = []
for _ in range(runs):
    process, elapsed = start_app()
    starts.append(elapsed)
    stop_app(process)

# File sizes on the bare screen, with no window of the application on it:
# the interleaved runs below see its windows come and go.
has_scrot = shutil.which("scrot") is not None
bare_sizes = {"glimmora-screencapture -D 1": command_capture([tool, "-D", "1", "-x", "-t", "png", os.path.join(work, "tool.png")],
                                                             os.path.join(work, "tool.png"))[1]}
if has_scrot:
    bare_sizes["scrot -o"] = command_capture(["scrot", "-o", os.path.join(work, "scrot.png")], os.path.join(work, "scrot.png"))[1]

process, _ = start_app()
time.sleep(3)
# Text first: the first text capture after the start finds nothing of the
# recogniser set up by an earlier capture.
# The command's threads spin while they wait: on a busy machine one thread is
# the fairer second reference.
# Each style's rows; the styles interleave within a run.
by_style = {name: {"glimmora text capture": [], "tesseract on the crop": [], "tesseract on the crop, one thread": []}
            for name, *_ in styles}
read_by_style = {name: ("", "") for name, *_ in styles}
first_text = None
text_failure = None
for _ in range(runs):
    for name, x, y, w, h, crop in styles:
        elapsed, ours_read = ours_text(x, y, w, h)
        if elapsed is None:
            text_failure = ours_read
            break
        if first_text is None:
            first_text = elapsed
        rows = by_style[name]
        rows["glimmora text capture"].append(elapsed)
        elapsed, theirs_read = tesseract_text(crop)
        rows["tesseract on the crop"].append(elapsed)
        rows["tesseract on the crop, one thread"].append(tesseract_text(crop, 1)[0])
        read_by_style[name] = (ours_read, theirs_read)
    if text_failure:
        break
full = {"glimmora (D-Bus)": [], "glimmora-screencapture -D 1": [], "import -window root": []}
sizes = {name: 0 for name in full}
if has_scrot:
    full["scrot -o"] = []
    sizes["scrot -o"] = 0
for _ in range(runs):
    elapsed, size = ours_full_screen()
    full["glimmora (D-Bus)"].append(elapsed); sizes["glimmora (D-Bus)"] = size
    elapsed, size = command_capture([tool, "-D", "1", "-x", "-t", "png", os.path.join(work, "tool.png")], os.path.join(work, "tool.png"))
    full["glimmora-screencapture -D 1"].append(elapsed); sizes["glimmora-screencapture -D 1"] = size
    elapsed, size = command_capture(["import", "-window", "root", os.path.join(work, "import.png")], os.path.join(work, "import.png"))
    full["import -window root"].append(elapsed); sizes["import -window root"] = size
    if has_scrot:
        elapsed, size = command_capture(["scrot", "-o", os.path.join(work, "scrot.png")], os.path.join(work, "scrot.png"))
        full["scrot -o"].append(elapsed); sizes["scrot -o"] = size

stop_app(process)

reference = "scrot -o" if has_scrot else "import -window root"
report("full screen 1920x1080: call -> reply naming the stored file (the commands: exec -> exit)", full, reference)
# The commands photograph the screen as it is, the application's own windows
# (welcome, shelf, mascot) included; a capture through D-Bus hides those, so
# its picture, and its size, differ. The bare tool shows the encoder on the
# commands' screen.
for name, size in sizes.items():
    note = "  (without the application's windows)" if name == "glimmora (D-Bus)" else ""
    print("%-34s file %9d bytes   ratio to %s %.2f%s" % (name, size, reference, size / sizes[reference], note))
for name, size in bare_sizes.items():
    ratio = "   ratio to scrot -o %.2f" % (size / bare_sizes["scrot -o"]) if has_scrot else ""
    print("%-34s file %9d bytes on the bare screen%s" % (name, size, ratio))
if text_failure:
    print("== text capture: not measured (%s)" % text_failure)
else:
    for name, *_ in styles:
        report("text capture, %s: mouse release -> clipboard" % name, by_style[name], "tesseract on the crop")
        ours_read, theirs_read = read_by_style[name]
        print("words read right: glimmora %.0f %%, tesseract %.0f %%" % (word_share(ours_read), word_share(theirs_read)))
        print("glimmora read:  " + " | ".join(ours_read.split("\n")))
        print("tesseract read: " + " | ".join(line for line in theirs_read.split("\n") if line.strip()))
    print("%-34s          %8.1f ms   (the first text capture after the start, %s)" % ("the first after the start",
                                                                                   first_text * 1000, styles[0][0]))
print("== start: exec -> D-Bus name")
print("%-34s median %8.1f ms" % ("glimmora", median(starts) * 1000))
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

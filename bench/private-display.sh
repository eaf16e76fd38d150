# Sourced by the benchmarks: a private Xvfb 1920x1080 with openbox, and a
# private sound server beside it.
#   private_display NUMBER  starts them on the first free display from NUMBER
#                           and exports DISPLAY;
#   private_sound_server DIR
#                           starts a sound server with a null sink (bench_null)
#                           whose socket and state live in DIR (created, mode
#                           0700), exports PULSE_SERVER and waits until it answers;
#   stop_private_display    stops them all again (for the script's clean-up).
private_display_pids=()

private_display() {
  local display=$1
  while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  private_display_pids+=($!)
  export DISPLAY=":$display"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # A window manager as on a desktop; without one the root picture does not stay.
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    private_display_pids+=($!)
    sleep 0.5
  fi
}

private_sound_server() {
  local dir=$1
  mkdir -p "$dir" && chmod 700 "$dir"
  XDG_RUNTIME_DIR="$dir" HOME="$dir" pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=bench_null" \
    >/dev/null 2>&1 &
  private_display_pids+=($!)
  export PULSE_SERVER="unix:$dir/pulse/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
}

# The last started first: the sound server and window manager, then the display.
stop_private_display() {
  local i
  for ((i = ${#private_display_pids[@]} - 1; i >= 0; i--)); do kill "${private_display_pids[i]}" 2>/dev/null || true; done
  private_display_pids=()
}

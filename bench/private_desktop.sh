# Sourced by the probes: a private desktop for the real program. A fresh home
# (onboarding completed) in $work, and functions that start a private X
# server, a session bus and a sound server with one silent output; cleanup
# ends them. The caller sets work (a temporary folder) first.
xvfb_pid=""
app_pid=""
bus_pid=""
pulse_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/nuvora-island" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '{ "hasCompletedOnboarding": true }\n' > "$XDG_CONFIG_HOME/nuvora-island/settings.json"

start_x() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

start_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$work/bus" 2>/dev/null &
  bus_pid=$!
  for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
}

# start_sound SINK VOLUME: the output SINK as default, at VOLUME.
start_sound() {
  export PULSE_SERVER="unix:$work/pulse" PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  pulseaudio --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit --disallow-module-loading=no \
    --use-pid-file=no --realtime=no --high-priority=no -n \
    --load="module-null-sink sink_name=$1" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse" >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink "$1"
  pactl set-sink-volume "$1" "$2"
}

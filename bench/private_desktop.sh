# Sourced by the probes and the smoke run: a private desktop for the real
# program. A fresh home (onboarding completed) in $work, and functions that
# start a private X server, a session bus and a sound server with one silent
# output; cleanup ends them. The caller sets work (a temporary folder) first,
# and may set sound_dir to a folder other users can enter, for the sound
# server's socket (default: $work).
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

# start_x: fails, with the server's log, when no display came up.
start_x() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# start_bus [shared]: with "shared", programs run as other users may join it.
start_bus() {
  local config=(--session)
  if [ "${1:-}" = shared ]; then
    cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="*"/></policy>
</busconfig>
CONF
    config=(--config-file="$work/bus.conf")
  fi
  dbus-daemon "${config[@]}" --nofork --nopidfile --print-address=4 4>"$work/bus" 2>/dev/null &
  bus_pid=$!
  for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
}

# start_sound SINK VOLUME [MODULE ...]: the output SINK as default, at VOLUME;
# each MODULE ("module-null-source source_name=mic", say) loaded beside it.
start_sound() {
  local sink=$1 volume=$2 socket="${sound_dir:-$work}/pulse"
  shift 2
  local loads=(--load="module-null-sink sink_name=$sink")
  for module in "$@"; do loads+=(--load="$module"); done
  export PULSE_SERVER="unix:$socket" PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  pulseaudio --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit --disallow-module-loading=no \
    --use-pid-file=no --realtime=no --high-priority=no -n "${loads[@]}" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink "$sink"
  pactl set-sink-volume "$sink" "$volume"
}

#!/usr/bin/env bash
# Starts the real program the way a user does (onboarding already completed)
# under a private X server with a fresh home folder, and checks that the island
# is drawn at the top centre and nothing is drawn anywhere else.
#   scripts/smoke.sh [program] [screen_probe]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/src/nuvora-island}
probe=${2:-build/test/tests/screen_probe}
player=$(dirname "$probe")/mpris_player
background=3070A0

work=$(mktemp -d)
# What a player run as another user must reach: the sound server's socket and its file.
shared=$(mktemp -d)
chmod 755 "$shared"
sound_dir=$shared
source bench/private_desktop.sh
player_pid=""
vlc_pid=""
xclip_pid=""
smoke_cleanup() {
  [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null || true
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
  [ -n "$vlc_pid" ] && kill "$vlc_pid" 2>/dev/null || true
  chmod -R u+rwx "$work" 2>/dev/null || true
  cleanup
  rm -rf "$shared"
}
trap smoke_cleanup EXIT
mkdir -p "$HOME/Downloads"

start_x || { echo "smoke: no X server"; exit 1; }
"$probe" background "$background"

# A session bus of our own: the single-instance handover speaks over it. A
# player run as another user may join it too.
start_bus shared

# A sound server of our own with one silent output at half volume and a
# silent microphone.
start_sound smoke_sink 50% "module-null-source source_name=smoke_mic"

# Quitting ends the program with status 0 (a sanitizer's finding would not).
quits_cleanly() {  # quits_cleanly WHAT [LOG]: SIGTERM ends the program with status 0
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" 2>/dev/null || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { echo "smoke: with $1 the program ended with status $status"; cat "${2:-$work/app.log}"; exit 1; }
}

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

# The island at rest: 8 points below the top edge, centred on the 1920-wide screen.
expect() {  # expect X,Y COLOUR [X,Y COLOUR ...]: true when every point has its colour
  while [ $# -ge 2 ]; do
    [ "$("$probe" sample "$1")" = "$2" ] || return 1
    shift 2
  done
}
ok=""
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "smoke: the program ended early"; cat "$work/app.log"; exit 1
  fi
  if expect 960,25 000000 920,25 000000 960,15 000000 960,38 000000; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: no island at the top centre"; "$probe" sample 960,25 920,25 1000,25 960,10 960,40 900,25 1020,25 960,200; cat "$work/app.log"; exit 1; }

# Nothing elsewhere: inside the island's window beside and below it (clear of
# its soft shadow), and far away on the screen.
sleep 1
outside="600,25 1320,25 960,300 100,900 1800,40"
ok=1
for p in $outside; do expect "$p" "$background" || ok=""; done
if [ -z "$ok" ]; then
  echo "smoke: something is drawn outside the island:"
  for p in $outside; do echo "  $p $("$probe" sample "$p")"; done
  exit 1
fi

# The volume-up key raises the output by a sixteenth and shows the volume
# readout, which is wider than the resting island.
volume() { pactl get-sink-volume smoke_sink | head -n1 | grep -o '[0-9]*%' | head -n1; }
hud_shown() { expect 860,42 000000 1060,42 000000; }
"$probe" key 1008FF13
ok=""
for _ in $(seq 50); do
  if [ "$(volume)" = "56%" ] && hud_shown; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: the volume key gave $(volume) and readout: $("$probe" sample 860,42 1060,42)"; cat "$work/app.log"; exit 1; }

# Once it has gone, a change made in a mixer shows it again.
ok=""
for _ in $(seq 50); do hud_shown || { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || { echo "smoke: the volume readout did not go"; exit 1; }
pactl set-sink-volume smoke_sink 30%
ok=""
for _ in $(seq 50); do hud_shown && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || { echo "smoke: a mixer change showed no readout"; cat "$work/app.log"; exit 1; }
for _ in $(seq 50); do hud_shown || break; sleep 0.1; done

# A text copied in another program lands in the clipboard history and shows
# the "Copied" notice, taller and wider than the volume readout.
notice_shown() { expect 960,68 000000 1120,41 000000; }
notice_shown && { echo "smoke: a notice shows before anything was copied"; exit 1; }
printf 'copied in the smoke run' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
ok=""
for _ in $(seq 50); do notice_shown && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || { echo "smoke: a copy showed no notice: $("$probe" sample 960,68 1120,41)"; cat "$work/app.log"; exit 1; }
for _ in $(seq 50); do notice_shown || break; sleep 0.1; done

# Recording from a microphone (a null source: not a monitor) lights the
# orange microphone dot beside the resting island; it goes a few seconds after
# the recording stops.
mic_dot() { expect 996,25 FF9E0A; }
mic_dot && { echo "smoke: a microphone dot shows before anything records"; exit 1; }
parec --device=smoke_mic --raw >/dev/null 2>&1 &
parec_pid=$!
ok=""
for _ in $(seq 50); do mic_dot && { ok=1; break; }; sleep 0.2; done
kill "$parec_pid" 2>/dev/null || true
wait "$parec_pid" 2>/dev/null || true
[ -n "$ok" ] || { echo "smoke: recording showed no microphone dot: $("$probe" sample 996,25)"; cat "$work/app.log"; exit 1; }
ok=""
for _ in $(seq 75); do mic_dot || { ok=1; break; }; sleep 0.2; done
[ -n "$ok" ] || { echo "smoke: the microphone dot stayed after the recording stopped"; exit 1; }

# A player announces a playing track over MPRIS: the island widens into the
# media strip; when the player quits, it rests again.
media_strip() { expect 858,26 000000 1062,26 000000; }
"$player" --name spotify >"$work/player.log" 2>&1 &
player_pid=$!
for _ in $(seq 50); do grep -q ready "$work/player.log" && break; sleep 0.1; done
ok=""
for _ in $(seq 50); do
  dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.spotify /org/mpris/MediaPlayer2 \
    org.nuvora.TestPlayer.Announce string:Playing string:"Smoke Song" string:"Smoke Band" string:"Smoke Album" \
    int64:215000000 >/dev/null 2>&1 || true
  if media_strip; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: no media strip for a playing track: $("$probe" sample 858,26 1062,26 960,26)"; cat "$work/app.log"; exit 1; }
kill "$player_pid"; wait "$player_pid" 2>/dev/null || true
player_pid=""
ok=""
for _ in $(seq 50); do
  if ! media_strip && expect 960,25 000000; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: the media strip stayed after the player quit: $("$probe" sample 858,26 1062,26)"; cat "$work/app.log"; exit 1; }

# A file growing in the download folder under Firefox's .part name shows as a
# live download (the strip's cyan ring and percentage); renamed to its final
# name it shows complete (green) and then goes.
island_box=700,0,1220,70
part="$HOME/Downloads/smoke-image.iso.part"
if "$probe" find "$island_box" 64D2FF >/dev/null || "$probe" find "$island_box" 32D74B >/dev/null; then
  echo "smoke: download colours on the island before any download"; exit 1
fi
( while [ ! -e "$work/stop-download" ]; do head -c 40000 /dev/zero >>"$part"; sleep 0.2; done ) &
writer_pid=$!
ok=""
for _ in $(seq 50); do
  if "$probe" find "$island_box" 64D2FF >/dev/null; then ok=1; break; fi
  sleep 0.2
done
touch "$work/stop-download"
wait "$writer_pid" 2>/dev/null || true
[ -n "$ok" ] || { echo "smoke: a growing .part file showed no live download"; cat "$work/app.log"; exit 1; }
mv "$part" "$HOME/Downloads/smoke-image.iso"
ok=""
for _ in $(seq 30); do
  if "$probe" find "$island_box" 32D74B >/dev/null; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: the finished download did not show complete"; cat "$work/app.log"; exit 1; }
ok=""
for _ in $(seq 60); do
  "$probe" find "$island_box" 32D74B >/dev/null || { ok=1; break; }
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: the completed download did not go"; exit 1; }

# VLC, a player of the island's table, plays three seconds of noise into the
# sound server, looping; the poll hears the output run, reads the track from
# VLC's MPRIS entry and shows the media strip; quitting VLC clears it. VLC will
# not run as root, so the smoke run starts it as nobody.
tone="$shared/tone.wav"
{
  printf 'RIFF\xa4\xbb\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00'
  printf 'data\x80\xbb\x00\x00'
  head -c 48000 /dev/urandom
} >"$tone"
chmod 644 "$tone"
vlc_command=(cvlc --no-video --aout=pulse --control dbus --loop --meta-title "Smoke Tone" --meta-artist "Smoke Band" "$tone")
if [ "$(id -u)" -eq 0 ]; then
  setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_RUNTIME_DIR HOME="$shared" "${vlc_command[@]}" >"$work/vlc.log" 2>&1 &
else
  "${vlc_command[@]}" >"$work/vlc.log" 2>&1 &
fi
vlc_pid=$!
ok=""
for _ in $(seq 75); do media_strip && { ok=1; break; }; sleep 0.2; done
[ -n "$ok" ] || { echo "smoke: no media strip while VLC plays: $("$probe" sample 858,26 1062,26)"; cat "$work/vlc.log"; cat "$work/app.log"; exit 1; }
# VLC may take a while to publish its entry on a busy machine.
ok=""
for _ in $(seq 75); do [ "$(playerctl -p vlc metadata title 2>/dev/null)" = "Smoke Tone" ] && { ok=1; break; }; sleep 0.2; done
[ -n "$ok" ] || { echo "smoke: VLC does not tell its track: $(playerctl -l 2>&1 | tr '\n' ' ') $(playerctl -p vlc metadata 2>&1 | head -5 | tr '\n' ' ')"; cat "$work/vlc.log"; exit 1; }
# A pause from the island pauses VLC. The pointer resting on the island
# opens the media panel: 368 x 164 from 8 below the top edge, its rows (track
# 52, seek bar 14, buttons 28, 12 apart) centred between the insets of 16
# above and 14 below, so the play/pause button's centre is at 960,136. VLC is
# asked from outside, on its own bus.
# Below the buttons the panel is dark from side to side (it is tinted, not black).
media_panel() { [ "$("$probe" find 860,150,1060,166 000000)" = 3200 ]; }
# On a loaded machine the poll may lose the sound for a moment: a hover in
# that moment opens nothing (and a still pointer gives no second hover), and
# the button then plays what the island took for paused. So the pointer
# comes again, and the button is pressed again while VLC still plays; only
# the island's pause can leave VLC paused.
ok=""
for _ in 1 2 3; do
  "$probe" move 960,20
  for _ in $(seq 25); do media_panel && { ok=1; break; }; sleep 0.2; done
  [ -n "$ok" ] && break
  "$probe" move 100,900
  sleep 1
done
[ -n "$ok" ] || { echo "smoke: the pointer on the island opened no media panel: $("$probe" find 860,150,1060,166 000000) dark pixels, strip $("$probe" sample 858,26 1062,26 | tr '\n' ' ')"; cat "$work/app.log"; exit 1; }
ok=""
for _ in 1 2 3; do
  sleep 1
  "$probe" click 960,136
  for _ in $(seq 25); do [ "$(playerctl -p vlc status 2>/dev/null)" = "Paused" ] && { ok=1; break; }; sleep 0.2; done
  [ -n "$ok" ] && break
done
[ -n "$ok" ] || { echo "smoke: the island's play/pause button left VLC $(playerctl -p vlc status 2>&1)"; cat "$work/app.log"; exit 1; }
"$probe" move 100,900
ok=""
for _ in $(seq 50); do media_panel || { ok=1; break; }; sleep 0.2; done
[ -n "$ok" ] || { echo "smoke: the media panel stayed after the pointer left"; exit 1; }
kill "$vlc_pid"; wait "$vlc_pid" 2>/dev/null || true
vlc_pid=""
ok=""
for _ in $(seq 50); do
  if ! media_strip && expect 960,25 000000; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: the media strip stayed after VLC quit: $("$probe" sample 858,26 1062,26)"; cat "$work/app.log"; exit 1; }

# Control+Alt+5 starts a five-minute countdown; the pointer resting on the
# island opens the timer panel, whose label and countdown are read back from
# the screen (the compact strip shows no label).
"$probe" chord 35
sleep 1
"$probe" move 960,20
ok=""
text=""
for _ in $(seq 40); do
  if "$probe" capture 760,0,1160,150 "$work/timer.pgm" &&
     text=$(tesseract "$work/timer.pgm" stdout --psm 6 2>/dev/null | tr '\n' ' ') &&
     echo "$text" | grep -qi 'timer' && echo "$text" | grep -Eq '0?[0-4] ?[:.] ?[0-5][0-9]'; then ok=1; break; fi
  sleep 0.25
done
[ -n "$ok" ] || { echo "smoke: the timer panel shows no countdown (read: '$text')"; cat "$work/app.log"; exit 1; }
# The pointer leaves, the panel closes, and the hot key stops the countdown.
"$probe" move 100,900
sleep 1
"$probe" chord 35
ok=""
for _ in $(seq 50); do
  if expect 1060,25 "$background" 960,60 "$background"; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: the island did not rest after the timer stopped"; cat "$work/app.log"; exit 1; }

# After another copy, Control+Alt+V opens the clipboard panel with that text
# in its first row, above the earlier copy: read back from the screen.
kill "$xclip_pid" 2>/dev/null || true
wait "$xclip_pid" 2>/dev/null || true
printf 'Paste me again later' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
ok=""
for _ in $(seq 50); do notice_shown && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || { echo "smoke: the second copy showed no notice"; cat "$work/app.log"; exit 1; }
for _ in $(seq 50); do notice_shown || break; sleep 0.1; done
"$probe" chord 76
ok=""
text=""
for _ in $(seq 40); do
  if "$probe" capture 760,0,1160,200 "$work/clipboard.pgm" &&
     text=$(tesseract "$work/clipboard.pgm" stdout --psm 6 2>/dev/null | tr '\n' '|') &&
     echo "$text" | grep -qi 'clipboard history[^|]*|[^|]*paste me again later.*copied in the smoke'; then ok=1; break; fi
  sleep 0.25
done
[ -n "$ok" ] || { echo "smoke: the clipboard panel does not list the copy first (read: '$text')"; cat "$work/app.log"; exit 1; }

# Control+Alt+, opens the settings window (820 x 620, centred on the screen);
# a click on the notch style card morphs the island to the notch, which
# touches the top edge, and stores the style.
"$probe" chord 2C
ok=""
for _ in $(seq 100); do
  [ "$("$probe" sample 600,800)" != "$background" ] && { ok=1; break; }
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: Control+Alt+, opened no settings window"; cat "$work/app.log"; exit 1; }
sleep 1
"$probe" click 1210,361
ok=""
for _ in $(seq 100); do
  if grep -q '"islandStyle": *"notch"' "$XDG_CONFIG_HOME/nuvora-island/settings.json" 2>/dev/null && expect 960,1 000000; then
    ok=1; break
  fi
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: the style card did not switch the island to the notch: $("$probe" sample 960,1)"; cat "$work/app.log"; exit 1; }

# The developer tab unlocks with the code typed on the keyboard, and its
# Volume demo shows the volume readout at 72 % on the notch. The code is the
# setting's default, read from the settings code and never printed. Places in
# the window (820 x 620 from 550,230): the sidebar's Developer row at 630,517,
# the code field at 1020,488; unlocked, the first HUD demo (Volume 72%) at
# 870,744.
code=$(sed -n 's/.*defaultDeveloperUnlockCode() { return QStringLiteral("\([^"]*\)"); }.*/\1/p' src/model/AppSettings.cpp)
[ -n "$code" ] || { echo "smoke: no developer code found in the settings code"; exit 1; }
"$probe" click 630,517
sleep 2
"$probe" click 1020,488
sleep 0.5
# Where the Volume demo will be, the locked page shows its background.
locked=$("$probe" sample 870,744)
printf '%s' "$code" | "$probe" type
"$probe" key FF0D
ok=""
for _ in $(seq 100); do
  if grep -q '"isDeveloperUnlocked": *true' "$XDG_CONFIG_HOME/nuvora-island/settings.json" 2>/dev/null &&
     [ "$("$probe" sample 870,744)" != "$locked" ]; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: the typed code did not unlock the developer tab"; cat "$work/app.log"; exit 1; }
# The readout is wider than the resting notch; its bar (1052 to 1117 at
# y 17) is filled past 60 % and not to 85 %, unlike the sink's 30 %.
notch_readout() { expect 775,30 000000 1145,30 000000; }
level_72() {
  local fill
  fill=$("$probe" sample 1056,17)
  [ "$fill" != 000000 ] && [ "$("$probe" sample 1092,17)" = "$fill" ] && [ "$("$probe" sample 1107,17)" != "$fill" ]
}
notch_readout && { echo "smoke: a readout shows before the demo"; exit 1; }
sleep 1
"$probe" click 870,744
ok=""
for _ in $(seq 50); do notch_readout && level_72 && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || { echo "smoke: the Volume demo showed no readout at 72 %: $("$probe" sample 775,30 1145,30 1056,17 1092,17 1107,17)"; cat "$work/app.log"; exit 1; }

# A second launch hands over to the running program and ends.
if ! timeout 20 "$program" >"$work/second.log" 2>&1; then
  echo "smoke: the second launch did not end cleanly"; cat "$work/second.log"; exit 1
fi
kill -0 "$app_pid" 2>/dev/null || { echo "smoke: the first program ended"; exit 1; }

quits_cleanly "its own settings"
# A first run (no settings file) opens the welcome window: its card is drawn
# with nothing black around it; its real buttons lead through the four steps,
# and Launch stores the onboarding as done and shows the island.
rm -rf "$XDG_CONFIG_HOME/nuvora-island"
"$program" >"$work/first.log" 2>&1 &
app_pid=$!
# The 780 x 620 window is centred on the screen: the greeting first, then the
# 740 x 560 card from (590, 260) to (1330, 820).
splash_button=960,631
ok=""
for _ in $(seq 300); do
  [ "$("$probe" sample "$splash_button")" != "$background" ] && { ok=1; break; }
  sleep 0.1
done
[ -n "$ok" ] || { echo "smoke: a first run showed no greeting"; cat "$work/first.log"; exit 1; }
# The greeting shows before its button has come in; on a busy machine a
# click then misses it, so it is clicked again while no card shows.
ok=""
for _ in 1 2 3; do
  sleep 1
  "$probe" click "$splash_button"
  for _ in $(seq 70); do
    if [ "$("$probe" sample 960,500)" != "$background" ] && expect 575,235 "$background" 591,261 "$background"; then
      ok=1; break
    fi
    sleep 0.1
  done
  [ -n "$ok" ] && break
done
[ -n "$ok" ] || { echo "smoke: no card, or a frame around it: $("$probe" sample 960,500 575,235 591,261)"; cat "$work/first.log"; exit 1; }
# Each click waits for the step's 0.24 s change (longer on a busy machine).
for _ in 1 2 3 4; do
  sleep 1
  "$probe" click 1295,787
done
settings_file="$XDG_CONFIG_HOME/nuvora-island/settings.json"
ok=""
for _ in $(seq 150); do
  if grep -q '"hasCompletedOnboarding": *true' "$settings_file" 2>/dev/null && expect 960,25 000000 575,235 "$background"; then
    ok=1; break
  fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: finishing the welcome window did not store it or show the island"; cat "$settings_file" 2>/dev/null; cat "$work/first.log"; exit 1; }
quits_cleanly "a first run" "$work/first.log"

echo "smoke: the island shows at the top centre and nothing else is drawn; the volume key and a mixer change show the volume readout; a copy shows the notice; a recording microphone shows its dot; a playing player and VLC show the media strip until they quit, and the island's button pauses VLC; a download is followed to completion; the timer panel shows its countdown and its hot key stops it; the clipboard hot key opens the panel with the last copy first; the settings window switches the style and its developer tab unlocks by keyboard and shows the Volume demo; a second launch hands over; a first run walks through the welcome window to the island"

# Hostile settings files. File modes bind the program even where CI runs it
# as the superuser.
bound=()
[ "$(id -u)" -eq 0 ] && bound=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)
config="$XDG_CONFIG_HOME/nuvora-island"
mkdir -p "$config"

# A folder it may not write in: the start writes one setting, every save
# fails, and quitting still ends cleanly.
printf '{ "hasCompletedOnboarding": true, "showInMenuBar": false }\n' > "$config/settings.json"
chmod 500 "$config"
"${bound[@]}" "$program" >"$work/app.log" 2>&1 &
app_pid=$!
ok=""
for _ in $(seq 100); do
  if expect 960,25 000000 && grep -q "Settings not saved" "$work/app.log"; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: with a read-only settings folder: no island or no failed save"; cat "$work/app.log"; exit 1; }
quits_cleanly "a read-only settings folder"
chmod 700 "$config"

# A pipe at the settings path is never opened: the start goes on with the
# defaults, to the onboarding card in the middle of the screen.
rm -f "$config/settings.json"
mkfifo "$config/settings.json"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
ok=""
for _ in $(seq 100); do
  [ "$("$probe" sample 960,540)" != "$background" ] && { ok=1; break; }
  sleep 0.2
done
[ -n "$ok" ] || { echo "smoke: with a pipe at the settings path nothing showed"; cat "$work/app.log"; exit 1; }
quits_cleanly "a pipe at the settings path"
[ -p "$config/settings.json" ] || { echo "smoke: the pipe at the settings path was replaced"; exit 1; }

echo "smoke: a read-only settings folder and a pipe at the settings path neither hang nor crash it"

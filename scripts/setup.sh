#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # Qt 6 (Core, Gui, Widgets, Network, DBus) and its X11 platform plugin
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins libxkbcommon-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the one named dependency
  libsqlite3-dev
  # audio and X11 backends
  libpulse-dev pulseaudio pulseaudio-utils
  libxcb1-dev libxcb-shape0-dev libxcb-xinput-dev libxcb-randr0-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxtst-dev libx11-dev libx11-xcb-dev
  # fonts: system-font stand-in, symbol font, rounded and script faces
  fonts-inter fonts-material-design-icons-iconfont fonts-comfortaa fonts-dancingscript fonts-dejavu-core
  # running the program headless in CI, and copying to its clipboard from outside
  xvfb xauth dbus dbus-x11 xclip
  # reading the island's texts back from the screen in the smoke run
  tesseract-ocr tesseract-ocr-eng
  # GNOME's do-not-disturb setting, read with gsettings (and its schema, for the tests)
  libglib2.0-bin gsettings-desktop-schemas
  # the system sounds the island plays
  sound-theme-freedesktop
  # the user's calendars: Evolution Data Server's client library and its services
  libecal2.0-dev evolution-data-server
  # the accessibility bus and registry that other programs' windows are read over (AT-SPI2),
  # and the clock program whose timers the island mirrors, read over it in the tests
  at-spi2-core gnome-clocks
  # media players for the real-bus tests, and MPRIS seen from outside
  mpv mpv-mpris playerctl vlc-bin vlc-plugin-base
  # a small window manager: the app switcher's client list and activation for real
  matchbox-window-manager
)

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs what is needed, builds the program, installs it with its launcher
# entry and icon under ~/.local, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
prefix="$HOME/.local"
cmake --install build/release --prefix "$prefix"
exec "$prefix/bin/nuvora-island" "$@"

#!/usr/bin/env bash
# Idle cost of the real program: starts it under a private X server with a
# fresh home (onboarding completed), lets it settle, then reports its CPU time
# as a share of one core over 30 s at rest and its resident memory.
#   bench/idle_probe.sh [program] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/src/nuvora-island}
seconds=${2:-30}

work=$(mktemp -d)
source bench/private_desktop.sh
start_x

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
sleep 5  # start-up and the first animations

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
before=$(cpu)
sleep "$seconds"
after=$(cpu)
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status")
awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" -v r="$rss_kb" 'BEGIN {
  printf "idle CPU: %.2f %% of one core over %d s\n", (a - b) / t / s * 100, s
  printf "resident memory: %.1f MB\n", r / 1024
}'

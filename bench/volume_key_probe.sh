#!/usr/bin/env bash
# Cost of one readout against rest in the same run: starts the real program
# under a private X server, session bus and sound server (one silent output),
# lets it settle, then per round measures its CPU time over 4 s at rest and
# over the 4 s after one volume-up key. CPU time is summed over all threads
# from the scheduler's nanosecond counters, so a quiet 4 s still reads true.
# With PRIVATE_PIDS=1 (as root) it runs in a private process namespace, so
# the program's /proc scans see only this desktop's processes, not every
# build on a shared machine.
#   bench/volume_key_probe.sh [program] [screen_probe] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${PRIVATE_PIDS:-0}" = 1 ]; then
  exec env PRIVATE_PIDS=0 unshare --pid --fork --mount-proc bash "$0" "$@"
fi
program=${1:-build/test/src/nuvora-island}
probe=${2:-build/test/tests/screen_probe}
rounds=${3:-3}
window=4

work=$(mktemp -d)
source bench/private_desktop.sh
start_x
start_bus
start_sound probe_sink 30%

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
sleep 5  # start-up and the first animations

# On-CPU nanoseconds of every thread of the program.
cpu_ns() { cat /proc/"$app_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
measure() {  # CPU nanoseconds spent over the next $window seconds
  local before after
  before=$(cpu_ns)
  sleep "$window"
  after=$(cpu_ns)
  echo $((after - before))
}

total_rest=0
total_key=0
for round in $(seq "$rounds"); do
  rest=$(measure)
  "$probe" key 1008FF13  # volume up
  key=$(measure)
  kill -0 "$app_pid" 2>/dev/null || { echo "volume key probe: the program ended"; cat "$work/app.log"; exit 1; }
  total_rest=$((total_rest + rest))
  total_key=$((total_key + key))
  awk -v r="$round" -v a="$rest" -v b="$key" -v w="$window" 'BEGIN {
    printf "round %d: at rest %.1f ms CPU (%.2f %% of a core), after one volume key %.1f ms (%.2f %%), %.1f times\n",
      r, a / 1e6, a / 1e7 / w, b / 1e6, b / 1e7 / w, (a > 0 ? b / a : 0)
  }'
done
awk -v a="$total_rest" -v b="$total_key" -v w="$window" -v n="$rounds" 'BEGIN {
  printf "%d s at rest: %.1f ms CPU on average; %d s after one volume key: %.1f ms; %.1f times the rest\n",
    w, a / 1e6 / n, w, b / 1e6 / n, (a > 0 ? b / a : 0)
}'
echo "volume now: $(pactl get-sink-volume probe_sink | head -n1 | grep -o '[0-9]*%' | head -n1) (from 30 %)"

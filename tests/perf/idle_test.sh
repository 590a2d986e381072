#!/usr/bin/env bash
# The game waiting at its prompt sleeps between the clock's seconds instead of polling: the real
# morvel on the terminal host, run under tmux in a game at the prompt, may use at most LIMIT
# percent of one core over SECONDS seconds, read from its own CPU times in /proc/PID/stat.
# Usage: idle_test.sh MORVEL WORLD_DIR [SECONDS] [LIMIT]   (exit 77: skipped)
set -euo pipefail
morvel=$1
world=$2
seconds=${3:-10}
limit=${4:-1}

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIPPED: tmux is not installed, so the idle test cannot run the game on a terminal"
  exit 77
fi

work=$(mktemp -d)
socket="$work/tmux.socket"
pid=
cleanup() {
  tmux -S "$socket" kill-server >/dev/null 2>&1 || true
  # The game saves its character on the hang-up; let it finish before its directory goes.
  for _ in $(seq 50); do
    if [ -z "$pid" ] || [ ! -e "/proc/$pid" ]; then break; fi
    sleep 0.1
  done
  rm -rf "$work" || true
}
trap cleanup EXIT
cp "$world"/*.MRV "$work"/
unset TMUX

tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "exec '$morvel'"
pid=$(tmux -S "$socket" display-message -p '#{pane_pid}')

screen() { tmux -S "$socket" capture-pane -p; }
# Waits until the screen shows the text (a grep pattern), for at most ten seconds.
wait_for() {
  for _ in $(seq 100); do
    if screen | grep -q -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the screen never showed '$1'; it shows:"
  screen
  exit 1
}
keys() { tmux -S "$socket" send-keys "$@"; }

wait_for 'Press a key'
keys Enter
wait_for 'Enter Selection'
keys 1
wait_for 'Enter Name'
keys Idle Enter
wait_for 'Select race'
keys 1 Enter
wait_for 'Select order'
keys 1 Enter
wait_for '^ >'
sleep 1

# utime and stime, fields 14 and 15 of /proc/PID/stat (after the name in parentheses).
cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
# The nanoseconds the scheduler has run the process, where the kernel keeps them: finer than ticks.
run_ns() { if [ -r "/proc/$pid/schedstat" ]; then awk '{ print $1 }' "/proc/$pid/schedstat"; else echo 0; fi; }
clock() { screen | tail -n 1 | grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9][AP]' || true; }
[ "$(cat "/proc/$pid/comm")" = "$(basename "$morvel" | cut -c1-15)" ] || { echo "FAILED: pane process $pid is not $morvel"; exit 1; }

before=$(cpu_ticks)
ns_before=$(run_ns)
clock_before=$(clock)
sleep "$seconds"
after=$(cpu_ticks)
ns_after=$(run_ns)
clock_after=$(clock)
hz=$(getconf CLK_TCK)

if ! screen | grep -q '^ >'; then
  echo "FAILED: the game left its prompt while it waited"
  screen
  exit 1
fi
if [ -z "$clock_after" ] || [ "$clock_before" = "$clock_after" ]; then
  echo "FAILED: the clock on the status row did not run while the game waited ($clock_before, then $clock_after)"
  exit 1
fi
awk -v t="$((after - before))" -v hz="$hz" -v ns="$((ns_after - ns_before))" -v s="$seconds" -v limit="$limit" 'BEGIN {
  ms = t * 1000 / hz
  percent = ms / (s * 10)
  printf "idle at the prompt for %d s: utime+stime %.0f ms, %.3f %% of one core (allowed here %s %%, the figure 0.2 %%)\n", s, ms, percent, limit
  if (ns > 0) printf "  scheduler run time (/proc/PID/schedstat): %.2f ms, %.4f %% of one core\n", ns / 1e6, ns / 1e6 / (s * 10)
  exit (percent > limit ? 1 : 0)
}'

#!/usr/bin/env bash
# Runs every benchmark and prints each figure beside what it must reach: idle (the terminal and
# the window), loading and start-up, play, terminal output, key to screen, key to frame in the
# window, a window frame's cost at three sizes. bench/README.md shows a run; the `bench` target
# runs this, `bench-smoke` runs it with --brief (each measurement once, shortly: CI keeps them
# alive).
# Usage: run.sh --bin BENCH_BUILD_DIR --script MORVEL_SCRIPT --morvel MORVEL|none
#               [--window MORVEL_WINDOW --window-check WINDOW_CHECK] --world WORLD_DIR [--brief]
set -euo pipefail

bin= script= morvel=none window=none window_check= world= brief=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --script) script=$2; shift 2 ;;
    --morvel) morvel=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --window-check) window_check=$2; shift 2 ;;
    --world) world=$2; shift 2 ;;
    --brief) brief=1; shift ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$bin" ] && [ -n "$script" ] && [ -n "$world" ] || { sed -n '2,8p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$bin") script=$(realpath "$script") world=$(realpath "$world")
[ "$morvel" = none ] || morvel=$(realpath "$morvel")
run=$bin/run
rm -rf "$run"
mkdir -p "$run"

if [ $brief = 1 ]; then
  idle_seconds=2 runs=1 gbench=(--benchmark_min_time=0.01)
else
  idle_seconds=10 runs=10 gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
fi

# Wall, user and system seconds of one run of a command, as "real user sys".
timed() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" >/dev/null 2>&1; } 2>&1
}
# The median of numbers, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== Machine"
echo "date:  $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "nproc: $(nproc)"
echo "cpu:   $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "linux: $(uname -r)"

echo
echo "== 1. Idle at the prompt (the real morvel under tmux), and the window at rest (morvel-window under Xvfb)"
if [ "$morvel" = none ] || [ ! -x "$morvel" ]; then
  echo "skipped: morvel is not built"
else
  status=0
  "$here/../tests/perf/idle_test.sh" "$morvel" "$world" "$idle_seconds" 1 || status=$?
  [ $status = 77 ] || [ $status = 0 ] || exit $status
fi
if [ "$window" = none ] || [ ! -x "$window" ]; then
  echo "skipped: morvel-window is not built (MORVEL_WINDOW is off)"
else
  status=0
  "$here/../tests/perf/window_idle_test.sh" "$window" "$script" "$window_check" "$world" "$idle_seconds" 2 ||
    status=$?
  [ $status = 77 ] || [ $status = 0 ] || exit $status
fi

echo
echo "== 2. Loading the largest world"
"$bin/bench-world" "$run/maxworld"
"$bin/load_bench" "${gbench[@]}" "$run/maxworld" 2>&1
printf '# Start-up: the loader, its key, the title screen.\n<Enter>\n' > "$run/startup.keys"
: > "$run/startup.times"
for _ in $(seq $runs); do
  (cd "$run/maxworld" && timed "$script" "$run/startup.keys") >> "$run/startup.times"
done
(cd "$run/maxworld" && "$script" "$run/startup.keys") | grep -q 'Enter Selection' || { echo "start-up did not reach the title screen"; exit 1; }
cpu=$(awk '{ print ($2 + $3) * 1000 }' "$run/startup.times" | median)
worst=$(awk '{ print ($2 + $3) * 1000 }' "$run/startup.times" | sort -g | tail -n 1)
verdict=$(awk -v c="$cpu" 'BEGIN { print (c < 100 ? "met" : "MISSED") }')
echo "start-up to the title screen: $cpu ms of CPU (user+sys, median of $runs, at most $worst; under 100 ms wanted): $verdict"

echo
echo "== 3. Play: 10,000 commands on the bundled world (virtual time, one batch)"
# First a shorter play, one command a line, to see that the script plays what it should.
"$bin/bench-play" --lines 2170 "$run/check.keys"  # seventy rounds: enough experience to train
rm -rf "$run/check" && mkdir "$run/check" && cp "$world"/*.MRV "$run/check/"
(cd "$run/check" && "$script" "$run/check.keys") > "$run/check.out"
for answer in "You just brought" "You just sold" "accepts your challenge" "collapses to the ground" \
  "nods his head" "bring you a drink" "Exits:" "You're in the Cinder Pit" "program ended"; do
  grep -q "$answer" "$run/check.out" || { echo "the play script no longer plays: no '$answer' in $run/check.out"; exit 1; }
done
if grep -q "I don't understand" "$run/check.out"; then echo "the play script types what the game does not understand"; exit 1; fi

"$bin/bench-play" 10000 "$run/play.keys"
: > "$run/play.times"
for _ in $(seq $runs); do
  rm -rf "$run/play" && mkdir "$run/play" && cp "$world"/*.MRV "$run/play/"
  (cd "$run/play" && timed "$script" "$run/play.keys") >> "$run/play.times"
done
wall=$(awk '{ print $1 }' "$run/play.times" | median)
cpu=$(awk '{ print $2 + $3 }' "$run/play.times" | median)
awk -v w="$wall" -v c="$cpu" -v n="$runs" 'BEGIN {
  rate = w > 0 ? 10000 / w : 0
  printf "10000 commands in %.3f s (median of %d; CPU %.3f s): %.0f commands a second (at least 50000 wanted): %s\n", w, n, c, rate, (rate >= 50000 ? "met" : "MISSED")
}'

echo
echo "== 4. Terminal output of a 200-line text"
"$bin/term_bench"

echo
echo "== 5. Key to screen through a pseudo-terminal, beside the floor"
if [ $brief = 1 ]; then
  "$bin/key_bench" --brief "$world"
else
  "$bin/key_bench" "$world"
fi

echo
echo "== 6. Key to frame in the window (morvel-window on an Xvfb display of its own), beside the floor"
if [ ! -x "$bin/window_key_bench" ]; then
  echo "skipped: the window host is not built (MORVEL_WINDOW is off)"
elif [ $brief = 1 ]; then
  "$bin/window_key_bench" --brief "$world"
else
  "$bin/window_key_bench" "$world"
fi

echo
echo "== 7. One frame of the window at 720x400, 1440x800 and 4000x3000, beside a renderer's"
if [ ! -x "$bin/window_frame_bench" ]; then
  echo "skipped: the window host is not built (MORVEL_WINDOW is off)"
elif [ $brief = 1 ]; then
  "$bin/window_frame_bench" --brief
else
  "$bin/window_frame_bench"
  "$bin/window_frame_bench"
fi

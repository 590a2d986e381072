#!/usr/bin/env bash
# morvel-window at rest costs almost nothing, whatever the window's size: under Xvfb (its own
# screen of 4096x3072, so that the largest window lies on it whole), in the title menu and at the
# game's '>' prompt, at each window size in turn, the game may use at most LIMIT percent of one
# core over SECONDS seconds, read from its own CPU times (every thread's run time in
# /proc/PID/task/*/schedstat, and utime+stime of /proc/PID/stat). The X server's time for the
# same seconds is shown beside it. After each measure the window must show the headless screen
# of the same keys, scaled to the window with black bars, and at the prompt the clock must have
# run meanwhile: a game that sleeps through its seconds fails as well as one that spins.
# Usage: window_idle_test.sh MORVEL_WINDOW MORVEL_SCRIPT WINDOW_CHECK WORLD_DIR [SECONDS] [LIMIT] [SIZE...]
#        (SIZE as WIDTHxHEIGHT; 720x400 1440x800 4000x3000 unless given; exit 77: skipped)
set -u

WINDOW=$(realpath "$1")
SCRIPT=$(realpath "$2")
CHECK=$(realpath "$3")
WORLD=$(realpath "$4")
SECONDS_IDLE=${5:-10}
LIMIT=${6:-0.5}
shift $(($# < 6 ? $# : 6))
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(720x400 1440x800 4000x3000)

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
need_tools "xvfb, xdotool, imagemagick" Xvfb xdotool import
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../window/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

make_window_work morvel-window-idle "$WORLD"
trap stop_window_test EXIT

start_xvfb 4096x3072
(cd "$WORK/play" && exec "$WINDOW" >"$WORK/game.log" 2>&1) &
GAME_PID=$!
focus_game_window
xdotool windowmove "$WIN" 0 0

# The game's run time in ns: every thread's, from the scheduler where the kernel keeps it.
run_ns() {
    local total=0 ns
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$stat" 2>/dev/null && total=$((total + ns))
    done
    echo "$total"
}
# utime + stime of the whole process in ms (the threads that ended included).
cpu_ms() { sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$(getconf CLK_TCK)" '{ print ($12 + $13) * 1000 / hz }'; }

# A screenshot of the window: at rest only the cursor and the clock change, which the checks
# leave out or look for.
shot() { import -window "$WIN" -depth 8 "ppm:$1" 2>/dev/null || fail "no screenshot"; }

# Measures the game at rest in the window of each size; $1 names the place, $2 is its headless
# screen, $3 is "clock" where the clock must run.
verdicts=0
measure() {
    local where=$1 dump=$2 clock=$3 size ns0 ns1 ms0 ms1 x0 x1
    for size in "${SIZES[@]}"; do
        xdotool windowsize "$WIN" "${size%x*}" "${size#*x}"
        wait_window_size "$size"
        sleep 1  # the whole window drawn once after the change
        [ "$clock" = clock ] && shot "$WORK/before.ppm"
        ns0=$(run_ns "$GAME_PID") ms0=$(cpu_ms "$GAME_PID") x0=$(run_ns "$XVFB_PID")
        sleep "$SECONDS_IDLE"
        ns1=$(run_ns "$GAME_PID") ms1=$(cpu_ms "$GAME_PID") x1=$(run_ns "$XVFB_PID")
        shot "$WORK/after.ppm"
        "$CHECK" compare "$dump" "$WORK/after.ppm" "$WORK/diff.ppm" >"$WORK/compare.out" ||
            fail "$where at $size the window does not show the game: $(cat "$WORK/compare.out")"
        if [ "$clock" = clock ]; then
            "$CHECK" clock-ran "$WORK/before.ppm" "$WORK/after.ppm" >"$WORK/clock.out" ||
                fail "$where at $size: $(cat "$WORK/clock.out")"
        fi
        awk -v where="$where" -v size="$size" -v s="$SECONDS_IDLE" -v limit="$LIMIT" -v ns="$((ns1 - ns0))" \
            -v ms="$(awk -v a="$ms0" -v b="$ms1" 'BEGIN { print b - a }')" -v xns="$((x1 - x0))" 'BEGIN {
            percent = ns > 0 ? ns / 1e7 / s : ms / (s * 10)
            printf "window idle %s at %s for %d s: %.2f ms of CPU (run time; utime+stime %.0f ms), %.3f %% of one core (allowed here %s %%); Xvfb %.2f ms, %.3f %%\n", where, size, s, ns / 1e6, ms, percent, limit, xns / 1e6, xns / 1e7 / s
            exit (percent > limit ? 1 : 0)
        }' || verdicts=1
    done
}

xdotool key Return
printf '<Enter>\n' | headless_screen "$WORK/title.dump"
measure "in the title menu" "$WORK/title.dump" ""

type_new_character Idle 1 1
headless_screen "$WORK/prompt.dump" <<'KEYS'
<Enter>
1
Idle<Enter>
1<Enter>
1<Enter>
KEYS
measure "at the prompt" "$WORK/prompt.dump" clock
[ $verdicts = 0 ] || fail "morvel-window used more than $LIMIT % of one core at rest"

#!/usr/bin/env bash
# The real game in tmux: the loader's lines, the title screen in its colours with the status row,
# the title menu and the prompt idle without using the CPU, X ending with the banner alone on a
# cleared terminal and exit status 0.
source "$(dirname "$0")/lib.sh" "$@"

start_morvel
wait_for "LoaDiNG: "
screen | grep -q "^Allocating memory: " || fail "no allocation line before the screen is taken"
to_title

# The logo in light red, the welcome in light blue, the menu in light green, the question in yellow.
colours=$(screen_colours)
grep -aqE $'\e\\[91m *\xe2\x96\x93\xe2\x96\x93' <<<"$colours" || fail "the logo's shade blocks are not light red"
grep -qF $'\e[94mWelcome to Velthara' <<<"$colours" || fail "the welcome is not light blue"
grep -qF $'\e[92m1: Start New Character.' <<<"$colours" || fail "the menu is not light green"
grep -qF $'\e[93mEnter Selection: ' <<<"$colours" || fail "the question is not yellow"
# Row 24: 79 cells black on cyan, the last one light grey on black.
status_row=$(sed -n 25p <<<"$colours")
[[ "$status_row" == $'\e[30m\e[46m'"$(printf '%79s' '')"$'\e[37m\e[40m'* ]] || fail "status row: $(cat -v <<<"$status_row")"
[ "$(tm display -p -t e2e '#{cursor_x},#{cursor_y}')" = "18,$(screen | grep -n 'Enter Selection:' | tail -1 | cut -d: -f1 | awk '{print $1 - 1}')" ] ||
    fail "the cursor is not after the question: $(tm display -p -t e2e '#{cursor_x},#{cursor_y}')"

# Idle in the title menu: no CPU between wake-ups.
pid=$(morvel_pid)
before=$(cpu_ns "$pid")
sleep 2
used=$(( $(cpu_ns "$pid") - before ))
[ "$used" -lt 100000000 ] || fail "the idle title menu used ${used} ns of CPU in 2 s"

keys X
wait_ended 5
sleep 0.2
[ "$(morvel_status)" = 0 ] || fail "exit status $(morvel_status)"
first=$(row 0)
[[ "$first" == "${BANNER}ß "* ]] || fail "no banner at the top: $first"
grep -qF $'\e[94m'"$BANNER"$'\xc3\x9f' <<<"$(screen_colours)" || fail "the banner is not light blue"
[ "$(screen | sed -n '2,20p' | grep -cv '^ *$')" = 0 ] || fail "more than the banner is left on the terminal"
echo "PASS"

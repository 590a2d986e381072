#!/usr/bin/env bash
# What the game writes to the terminal: a scrolled line costs a small part of a full redraw (the
# terminal scrolls the window), a waiting prompt writes only the clock's changed digits, and it
# uses no CPU between the clock's seconds. Prints the numbers it measured.
source "$(dirname "$0")/lib.sh" "$@"

record() { tm pipe-pane -t e2e -o "cat >> $WORK/$1.out"; sleep 0.2; }
stop_recording() { sleep 0.8; tm pipe-pane -t e2e; }
bytes() { wc -c < "$WORK/$1.out"; }

start_morvel
to_title
create_character Tarn 4 1
keys KP8
wait_prompt

# Look: its lines scroll the full window up, one by one.
record look
keys KP/
wait_for ">Look"
wait_prompt
stop_recording
look_row=$(screen | grep -n '>Look$' | tail -1 | cut -d: -f1)
scrolled=$((23 - (look_row - 1)))
[ "$scrolled" -ge 4 ] || fail "Look scrolled only $scrolled lines"
per_line=$(( $(bytes look) / scrolled ))

# The prompt waits: only the clock changes.
pid=$(morvel_pid)
record idle
cpu_before=$(cpu_ns "$pid")
sleep 10
cpu_used=$(( $(cpu_ns "$pid") - cpu_before ))
stop_recording
idle_per_second=$(( $(bytes idle) / 11 ))

# A full redraw, as after a resize.
tm resize-window -t e2e -x 80 -y 23
wait_for "Please make the terminal"
record full
tm resize-window -t e2e -x 80 -y 25
wait_prompt
stop_recording
full=$(bytes full)

echo "scrolled lines: $scrolled, $(bytes look) bytes: $per_line bytes per scrolled line"
echo "full redraw: $full bytes"
echo "idle at the prompt: $idle_per_second bytes a second, ${cpu_used} ns of CPU in 10 s"
[ "$((per_line * 8))" -lt "$full" ] || fail "a scrolled line costs more than an eighth of a full redraw"
[ "$idle_per_second" -lt 120 ] || fail "the waiting prompt writes more than the clock"
[ "$cpu_used" -lt 200000000 ] || fail "the waiting prompt used ${cpu_used} ns of CPU in 10 s"
echo "PASS"

#!/usr/bin/env bash
# Ways out that are not the menu's: SIGTERM in the title menu gives the terminal back as it was
# (stty settings unchanged), Ctrl-C and SIGHUP in a game save the character and end with status 0,
# killing the pane ends the process within a second, Ctrl-Z suspends with the terminal given
# back and the same screen returns after fg.
source "$(dirname "$0")/lib.sh" "$@"

restart() {
    tm kill-server >/dev/null 2>&1
    while tm has-session 2>/dev/null; do sleep 0.05; done
    rm -f "$WORK/status" "$PLAY"/*.CHR
}

# SIGTERM in the title menu: stty before and after the game compared.
start_pane sh -c 'stty -g > "$1/stty.before"; "$0"; echo $? > "$1/status"; stty -g > "$1/stty.after"; exec sleep 3600' \
    "$MORVEL" "$WORK"
to_title
kill -TERM "$(morvel_pid)"
wait_ended 2
sleep 0.2
[ "$(morvel_status)" = 0 ] || fail "SIGTERM: exit status $(morvel_status)"
[ -s "$WORK/stty.after" ] || fail "no stty after the game"
[ "$(cat "$WORK/stty.before")" = "$(cat "$WORK/stty.after")" ] ||
    fail "stty differs: $(cat "$WORK/stty.before") / $(cat "$WORK/stty.after")"

# Stopped and continued from outside while the loader waits for its key (a Ctrl-Z that finds
# no job control, or SIGSTOP and SIGCONT): the settings after the game are still those from before.
for way in TSTP STOP; do
    restart
    start_pane sh -c 'stty -g > "$1/stty.before"; "$0"; echo $? > "$1/status"; stty -g > "$1/stty.after"; exec sleep 3600' \
        "$MORVEL" "$WORK"
    wait_for "Press a key..."
    pid=$(morvel_pid)
    kill -"$way" "$pid"
    sleep 0.2
    kill -CONT "$pid"
    sleep 0.2
    to_title
    keys X
    wait_ended 2
    sleep 0.2
    [ "$(cat "$WORK/stty.before")" = "$(cat "$WORK/stty.after")" ] ||
        fail "SIG$way at the loader's key: stty differs: $(cat "$WORK/stty.before") / $(cat "$WORK/stty.after")"
done

# Ctrl-C in a game: saved like leaving, then the end.
restart
start_morvel
to_title
create_character Tarn 4 1
keys C-c
wait_ended 2
[ "$(morvel_status)" = 0 ] || fail "Ctrl-C: exit status $(morvel_status)"
[ "$(stat -c %s "$PLAY/TARN.CHR" 2>/dev/null)" = 108 ] || fail "Ctrl-C in a game did not save TARN.CHR"

# SIGHUP in a game.
restart
start_morvel
to_title
create_character Brin 1 2
keys KP8
wait_count "***" 2
wait_prompt
kill -HUP "$(morvel_pid)"
wait_ended 2
[ "$(morvel_status)" = 0 ] || fail "SIGHUP: exit status $(morvel_status)"
[ "$(stat -c %s "$PLAY/BRIN.CHR" 2>/dev/null)" = 108 ] || fail "SIGHUP in a game did not save BRIN.CHR"

# The pane killed under a game: the terminal is gone, the process ends within a second.
restart
start_pane "$MORVEL"
to_title
create_character Cade 2 3
pid=$(pane_pid)
tm kill-pane -t e2e
for ((i = 0; i < 20; i++)); do
    running "$pid" || break
    sleep 0.05
done
running "$pid" && fail "morvel still runs a second after its pane was killed"
[ "$(stat -c %s "$PLAY/CADE.CHR" 2>/dev/null)" = 108 ] || fail "the killed pane's game was not saved"

# Ctrl-Z under a shell with job control, then fg.
restart
start_pane env PS1='sh> ' bash --norc --noprofile -i
wait_for 'sh>'
keys "clear; $MORVEL" Enter
to_title
before=$(screen)
keys C-z
wait_for 'Stopped'
screen | grep -q 'Enter Selection' && fail "the game's screen stayed after Ctrl-Z"
keys "stty -a | grep -o -- '-\?icanon' | head -1" Enter
wait_for 'sh>'
sleep 0.2
screen | grep -q '^icanon' || fail "the terminal was not given back in canonical mode: $(screen | tail -5)"
keys fg Enter
wait_for 'Enter Selection:'
sleep 0.3
[ "$(screen)" = "$before" ] || fail "the screen after fg differs from the one before Ctrl-Z"
keys X
wait_for 'sh>'
echo "PASS"

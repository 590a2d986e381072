#!/usr/bin/env bash
# Ctrl-Z under a wrapper, as the play target runs the game (a process between the shell and
# the game): twenty suspends in a row each give the shell its terminal with its own settings
# (flow control included) and come back with fg to a game that answers. Ctrl-C then ends the
# game with its character saved, and the wrapper (the build tool, under the play target) is not
# interrupted.
source "$(dirname "$0")/lib.sh" "$@"

cat >"$WORK/wrapper.sh" <<'WRAP'
#!/bin/sh
trap 'echo interrupted > "$2.interrupted"' INT
"$1"
echo $? > "$2"
WRAP
start_pane env PS1='ready> ' bash --norc --noprofile -i
wait_for "ready>"
keys -l "stty -g > $WORK/stty.before; sh $WORK/wrapper.sh $MORVEL $WORK/status"
keys Enter
to_title
create_character Tarn 4 1
pid=$(for f in /proc/[0-9]*/stat; do
    { read -r p comm rest <"$f"; } 2>/dev/null && [ "$comm" = "(morvel)" ] &&
        [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$(realpath "$PLAY")" ] && echo "$p"
done | head -1)
[ -n "$pid" ] || fail "no morvel found"

state() { awk '{print $3}' "/proc/$pid/stat"; }
wrapper_state() { awk '{print $3}' "/proc/$(awk '{print $4}' "/proc/$pid/stat")/stat"; }
game_line() { screen | head -24 | grep -v '^ *$' | tail -1 | sed 's/ *$//'; }

for ((round = 1; round <= 20; round++)); do
    keys C-z
    # Both stopped: the game and its wrapper. (The shell may print its prompt before the game
    # has left its screen, and so out of sight: the shell reads the next line all the same.)
    for ((i = 0; i < 100; i++)); do
        [ "$(state)" = T ] && [ "$(wrapper_state)" = T ] && break
        sleep 0.05
    done
    [ "$(state)" = T ] && [ "$(wrapper_state)" = T ] ||
        fail "round $round: Ctrl-Z did not stop the game (state $(state), waiting in $(cat "/proc/$pid/wchan")) and its wrapper (state $(wrapper_state))"
    sleep 0.2
    if [ "$round" = 1 ]; then
        keys -l "stty -a | tr ' ' '\n' | grep -x -e ixon -e -ixon > $WORK/ixon"
        keys Enter
        for ((i = 0; i < 100; i++)); do [ -s "$WORK/ixon" ] && break; sleep 0.05; done
        [ "$(cat "$WORK/ixon")" = ixon ] || fail "the shell got the terminal without its flow control: $(cat "$WORK/ixon")"
    fi
    keys -l fg
    keys Enter
    for ((i = 0; i < 100; i++)); do
        [ "$(state)" != T ] && [ "$(game_line)" = " >" ] && break
        sleep 0.05
    done
    sleep 0.3
    [ "$(state)" != T ] || fail "round $round: the game stayed stopped after fg"
    [ "$(game_line)" = " >" ] || fail "round $round: the game's screen did not come back"
done

command_line look
keys C-c
for ((i = 0; i < 100; i++)); do
    [ -s "$WORK/status" ] && break
    sleep 0.05
done
[ "$(cat "$WORK/status")" = 0 ] || fail "exit status $(cat "$WORK/status")"
[ ! -e "$WORK/status.interrupted" ] || fail "Ctrl-C in the game interrupted its wrapper too"
[ "$(stat -c %s "$PLAY/TARN.CHR")" = 108 ] || fail "the character was not saved"
echo "PASS: twenty suspends under a wrapper came back; Ctrl-C ended the game alone"

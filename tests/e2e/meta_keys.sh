#!/usr/bin/env bash
# Alt+1..5 where the terminal sends them as its 8-bit meta (U+00B1..U+00B5): tmux and GNU screen
# inside a default xterm, and mlterm, under Xvfb with real key presses from xdotool. On an empty
# command line Alt+1 lists the exits and Alt+5 shows the stats; in a name Alt+1 types a plus-minus
# and Alt+3 nothing; after typed text Alt+2 types a superscript two. What the game writes is
# recorded by script(1) around it; the character file is compared byte for byte.
# Usage: meta_keys.sh MORVEL WORLD_DIR
set -u

MORVEL=$(realpath "$1")
WORLD=$(realpath "$2")

for tool in Xvfb xdotool xterm tmux screen mlterm script python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/deps.txt lists xvfb, xdotool, xterm, tmux, screen, mlterm;" \
            "python3; scripts/check-deps --install)"
        exit 77
    fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-meta.XXXXXX")
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
TERMINAL_PID=
finish() {
    [ -n "$TERMINAL_PID" ] && kill "$TERMINAL_PID" 2>/dev/null
    tmux -S "$WORK/tmux.sock" kill-server >/dev/null 2>&1
    stop_window_test
}
trap finish EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$LOG" ] && { echo "--- the game wrote (escapes removed) ---"; shown | tail -c 1500; echo; }
    if [ -n "${KEEP_FAILED:-}" ]; then cp -r "$WORK" "$KEEP_FAILED" && echo "kept in $KEEP_FAILED"; fi
    exit 1
}

start_xvfb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
printf 'set -g status off\nset -g escape-time 0\nset -g default-terminal tmux-256color\n' >"$WORK/tmux.conf"
mkdir -m 700 "$WORK/screens"
export SCREENDIR=$WORK/screens

# What the game wrote, without its escape sequences, and the screen it drew.
shown() { sed -E 's/\x1b\[[0-9;?<>=]*[ -\/]*[@-~]//g; s/\x1b[()][0-9A-Za-z]//g; s/\x1b[=>]//g' "$LOG" 2>/dev/null; }
drawn() { [ -f "$LOG" ] && python3 "$(dirname "${BASH_SOURCE[0]}")/screen_of.py" "$LOG"; }

# Waits until the text has been written in one piece or stands on the screen, at most 10 seconds.
seen() {
    local i
    for ((i = 0; i < 100; i++)); do
        shown | grep -aqF -- "$1" && return 0
        drawn | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "$NAME: waited 10s for: $1"
}

# Starts the terminal with the game under script(1), and gives its window the keyboard.
start_terminal() {
    NAME=$1
    shift
    PLAY=$WORK/$NAME
    LOG=$WORK/$NAME.log
    mkdir -p "$PLAY"
    cp "$WORLD"/*.MRV "$PLAY"/
    local game="script -q -f -c '$MORVEL' '$LOG'"
    case $NAME in
        tmux) set -- xterm -fa 'Noto Sans Mono' -fs 10 -geometry 80x25 -e \
            tmux -S "$WORK/tmux.sock" -f "$WORK/tmux.conf" new-session -x 80 -y 25 "$game" ;;
        screen) set -- xterm -fa 'Noto Sans Mono' -fs 10 -geometry 80x25 -e screen -S morvel-meta sh -c "$game" ;;
        mlterm) set -- mlterm -g 80x25 -e sh -c "$game" ;;
    esac
    (cd "$PLAY" && exec "$@" >"$WORK/$NAME.out" 2>&1) &
    TERMINAL_PID=$!
    local window="" i
    for ((i = 0; i < 100; i++)); do
        window=$(xdotool search --pid "$TERMINAL_PID" 2>/dev/null | tail -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "$NAME: no window ($(cat "$WORK/$NAME.out"))"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

play_with_meta() {
    start_terminal "$@"
    seen "Press a key..."
    xdotool key a
    seen "Enter Selection:"
    xdotool key 1
    seen "Enter Name"
    # In a name: Alt+1 is the plus-minus sign, Alt+3 (no such character) nothing.
    xdotool type T
    xdotool key alt+1 alt+3
    xdotool type arn
    xdotool key Return
    seen "Select race:"
    seen 'T±arn'

    xdotool key 4 Return
    seen "Select order:"
    xdotool key 1 Return
    seen "There is"
    # On the empty command line: the hot keys.
    xdotool key alt+1
    seen "Exits: "
    xdotool key alt+5
    seen "Encumberance:"
    # After typed text: the character.
    xdotool type x
    xdotool key alt+2
    seen "x²"
    # Esc leaves the game; x at the title ends the program. The x comes well after the Esc: one
    # within 50 ms is Alt+x, and GNU screen holds an ESC back for 300 ms (its maptimeout).
    xdotool key BackSpace BackSpace Escape
    sleep 0.8
    xdotool key x
    seen "Morvel v"
    local record
    record=$(head -c 5 "$PLAY/T_ARN.CHR" 2>/dev/null | od -An -tx1 | tr -d ' \n')
    [ "$record" = 54f161726e ] || fail "$NAME: the record's name is $record, not T±arn (54 f1 61 72 6e)"
    kill "$TERMINAL_PID" 2>/dev/null
    wait "$TERMINAL_PID" 2>/dev/null
    TERMINAL_PID=
    echo "ok: $NAME"
}

play_with_meta tmux
play_with_meta screen
play_with_meta mlterm
echo "PASS"

# Shared by the window tests: a display of their own and the game's window found and focused.
# The caller sets WORK and defines fail; GAME_PID, once set, is the game's process.

XVFB_PID=
GAME_PID=
# On the way out: the game and the display stopped, the work directory removed.
stop_window_test() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}

# Starts Xvfb on a free display (it picks the number and writes it to a descriptor) of the size
# given (1024x768 unless told) and exports DISPLAY; XVFB_PID is its process, for the caller's
# clean-up.
start_xvfb() {
    exec 5>"$WORK/display"
    Xvfb -displayfd 5 -screen 0 "${1:-1024x768}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 5>&-
    for ((i = 0; i < 100; i++)); do [ -s "$WORK/display" ] && break; sleep 0.05; done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=:$(head -1 "$WORK/display")
}

# Waits for the window titled Morvel and gives it the keyboard; WIN is its id.
focus_game_window() {
    WIN=
    for ((i = 0; i < 100; i++)); do
        WIN=$(xdotool search --name '^Morvel$' 2>/dev/null | head -1)
        [ -n "$WIN" ] && break
        sleep 0.1
    done
    [ -n "$WIN" ] || fail "no window titled Morvel"
    xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
    sleep 0.5
}

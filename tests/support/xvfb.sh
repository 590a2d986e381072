# Shared by the window tests: a display of their own and the game's window found and focused,
# their work directory, screenshots, sizes and the headless screens they compare with. The
# caller sets WORK (or calls make_window_work) and may define its own fail after sourcing this;
# GAME_PID, once set, is the game's process.

XVFB_PID=
GAME_PID=
# On the way out: the game and the display stopped, the work directory removed.
stop_window_test() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}

# Starts Xvfb on a free display (it picks the number and writes it to a descriptor) and exports
# DISPLAY; XVFB_PID is its process, for the caller's clean-up. The screen is 1024x768 unless
# given (WIDTHxHEIGHT).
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

# Waits until two screenshots of the game's window a moment apart agree (the game has used up its
# keys), leaving it in $1; the cursor blinks, so shots are taken at the same blink phase.
settled_shot() {
    local previous="" now
    for ((i = 0; i < 40; i++)); do
        import -window "$WIN" -depth 8 "ppm:$1" 2>/dev/null || fail "no screenshot"
        now=$(md5sum <"$1")
        [ "$now" = "$previous" ] && return 0
        previous=$now
        sleep 0.457  # four blink periods of the cursor
    done
    fail "the window never settled"
}

# The game window's size as WIDTHxHEIGHT, and its place as X,Y.
window_size() { xdotool getwindowgeometry "$WIN" | awk '/Geometry/ { print $2 }'; }
window_place() { xdotool getwindowgeometry "$WIN" | awk '/Position/ { print $2 }'; }

# Waits up to five seconds for the game window to be WIDTHxHEIGHT.
wait_window_size() {
    for ((i = 0; i < 50; i++)); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window is $(window_size), not $1"
}

# Ends the test as skipped (status 77) unless every tool named after $1 is installed; $1 names
# the Debian packages that bring them.
need_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (Debian packages $packages)"
            exit 77
        fi
    done
}

# WORK, a new directory named after $1, with two copies of the world of $2: play/ for the
# window, headless/ for morvel-script.
make_window_work() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    mkdir -p "$WORK/play" "$WORK/headless"
    cp "$2"/*.MRV "$WORK/play"/
    cp "$2"/*.MRV "$WORK/headless"/
}

# The test fails: the reason, what the game said, and the work directory copied to KEEP_FAILED
# where that is set.
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && { echo "--- morvel-window said ---"; cat "$WORK/game.log"; }
    if [ -n "${KEEP_FAILED:-}" ]; then cp -r "$WORK" "$KEEP_FAILED" && echo "kept in $KEEP_FAILED"; fi
    exit 1
}

# The headless screen, with attributes, after the keys of a script given on the standard input,
# written to $1 (SCRIPT is morvel-script; it plays in $WORK/headless).
headless_screen() {
    cat >"$WORK/keys.script"
    (cd "$WORK/headless" && "$SCRIPT" --attrs "$WORK/keys.script" >"$1") || fail "morvel-script failed"
}

# At the title menu, a new character typed into the window: name $1, race $2, order $3.
type_new_character() {
    xdotool type --delay 40 1
    sleep 0.3
    xdotool type --delay 40 "$1"
    xdotool key Return
    xdotool type --delay 40 "$2"
    xdotool key Return
    xdotool type --delay 40 "$3"
    xdotool key Return
}

# Waits up to ten seconds for the game to end after $1 (what ended it, for the messages); it must
# end with status 0.
game_ends_after() {
    local status
    for ((i = 0; i < 100; i++)); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && fail "$1 did not end the program"
    wait "$GAME_PID"
    status=$?
    GAME_PID=
    [ "$status" = 0 ] || fail "morvel-window ended with status $status after $1"
}

#!/usr/bin/env bash
# morvel-window's sizes under a real window manager (openbox) on an Xvfb screen of 1600x1000, and
# its --arrows-walk option. The window opens at twice the picture, the largest whole multiple that
# fits. F11 at the title: the window fills the screen and the picture its width with the picture's
# own shape, every row of the title drawn; F11 again: the window's size and place as before. Then,
# started with --arrows-walk, a new character walks north with the Up arrow (the picture is the
# headless screen after keypad 8), and at the prompt F11 and Alt+Enter each fill the screen with
# the clock shown and come back; resized by the window manager, the window shows the largest
# whole multiple that fits with black bars around it. Each picture is compared, pixel for pixel,
# with the headless host's screen after the same keys, scaled as the window places it.
# Usage: full_screen.sh MORVEL_WINDOW MORVEL_SCRIPT WINDOW_CHECK WORLD_DIR
set -u

WINDOW=$(realpath "$1")
SCRIPT=$(realpath "$2")
CHECK=$(realpath "$3")
WORLD=$(realpath "$4")

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
need_tools "xvfb, xdotool, imagemagick, openbox" Xvfb xdotool import openbox
# Under the sanitizers: a buffer D-Bus keeps to the end is not a leak of ours, and the list of
# suppressions used stays out of what the game prints, which is checked.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

make_window_work morvel-full-screen "$WORLD"
mkdir "$WORK/config"
WM_PID=
trap '[ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null; stop_window_test' EXIT

start_xvfb 1600x1000
# The window manager with its own default settings, none of the user's.
XDG_CONFIG_HOME=$WORK/config openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
"$CHECK" wm || fail "openbox did not start: $(cat "$WORK/openbox.log")"

# The game with this machine's own sound, or none: it must print nothing but its banner.
start_game() {  # extra arguments for the game
    (cd "$WORK/play" && exec "$WINDOW" "$@" >"$WORK/game.log" 2>&1) &
    GAME_PID=$!
    focus_game_window
}
# The window's picture against a headless screen: DUMP, a name for the shots, then compare's
# options; the picture's place must be PLACE ("WIDTHxHEIGHT at (X, Y)").
check_picture() {
    local dump=$1 name=$2 place=$3
    shift 3
    settled_shot "$WORK/$name.ppm"
    "$CHECK" compare "$dump" "$WORK/$name.ppm" "$WORK/$name-diff.ppm" "$@" >"$WORK/$name.out" ||
        fail "$name: $(cat "$WORK/$name.out")"
    grep -q "the picture is $place in" "$WORK/$name.out" || fail "$name: $(head -1 "$WORK/$name.out"), not $place"
}
# F11 or Alt+Enter and back: full screen with the picture filling the screen's width, then the
# window as it was, in the same place.
full_screen_and_back() {
    local key=$1 dump=$2 name=$3 clock=$4 size place
    size=$(window_size)
    place=$(window_place)
    xdotool key "$key"
    wait_window_size 1600x1000
    [ "$(window_place)" = 0,0 ] || fail "$name: the full screen window is at $(window_place)"
    check_picture "$dump" "$name-full" "1600x888 at (0, 56)" filling $clock
    xdotool key "$key"
    wait_window_size "$size"
    for ((i = 0; i < 20; i++)); do [ "$(window_place)" = "$place" ] && break; sleep 0.1; done
    [ "$(window_place)" = "$place" ] || fail "$name: the window came back at $(window_place), not $place"
    check_picture "$dump" "$name-back" "1440x800 at (0, 0)" whole $clock
}

# At the title: the art in every row, full screen and back.
start_game
[ "$(window_size)" = 1440x800 ] || fail "the window is $(window_size), not 1440x800 on a 1600x1000 screen"
xdotool key Return
printf '<Enter>\n' | headless_screen "$WORK/title.dump"
check_picture "$WORK/title.dump" title "1440x800 at (0, 0)" whole
full_screen_and_back F11 "$WORK/title.dump" title ""
xdotool key Escape
game_ends_after "Esc at the title"

# With --arrows-walk the Up arrow walks north, as keypad 8 does in the headless game.
rm -f "$WORK/headless"/*.CHR
start_game --arrows-walk
xdotool key Return
sleep 0.3
type_new_character Tarn 4 1
sleep 0.5
xdotool key Up
headless_screen "$WORK/walked.dump" <<'KEYS'
<Enter>
1
Tarn<Enter>
4<Enter>
1<Enter>
<KP8>
KEYS
grep -q North "$WORK/walked.dump" || fail "the headless game did not walk north"
check_picture "$WORK/walked.dump" walked "1440x800 at (0, 0)" whole clock

# At the prompt, with the clock running: F11 and Alt+Enter.
full_screen_and_back F11 "$WORK/walked.dump" prompt-f11 clock
full_screen_and_back alt+Return "$WORK/walked.dump" prompt-alt-enter clock

# Resized by the window manager: the largest whole multiple that fits, black bars around it.
xdotool windowsize "$WIN" 1000 600
wait_window_size 1000x600
check_picture "$WORK/walked.dump" resized-small "720x400 at (140, 100)" whole clock
xdotool windowsize "$WIN" 1500 850
wait_window_size 1500x850
check_picture "$WORK/walked.dump" resized-large "1440x800 at (30, 25)" whole clock

xdotool key Escape
sleep 0.5
xdotool type x
game_ends_after "Esc and X"
[ -s "$WORK/play/TARN.CHR" ] || fail "Esc did not save TARN.CHR"
grep -v "Morvel v0.5" "$WORK/game.log" | grep -q . &&
    fail "without a sound device the game printed more than its banner: $(cat "$WORK/game.log")"
echo "PASS: full screen by F11 and Alt+Enter and back, sizes set by the window manager, --arrows-walk"

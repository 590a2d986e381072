#!/usr/bin/env bash
# morvel-window.exe under Wine and Xvfb, with xdotool's key presses (they reach a Win32 window
# with the PC keyboard's scan codes and extended bit): a new character typed in the window (its
# race with the keypad under Num Lock), Up ignored and keypad 8 walking, the way to the arena,
# Alt+5's sheet and keypad * there, Esc; the picture must be the raster of the headless host's
# screen after the same keys, pixel for pixel, at the factor the window opened with (2 on a
# 1600x1200 display), at its own size in a smaller window and in full screen (F11, and back),
# with black bars; Esc saved the same character file. The character loaded again with
# --arrows-walk walks once with Down and the window is closed as by its close button: the step is
# saved, the program ends with status 0. Idle at the prompt, the program and what it costs Wine's
# server use at most 0.5 % of a core together. A directory without a world: the loader's message waits in the window for a key.
# Usage: window.sh WINE_RUN MORVEL_WINDOW_EXE MORVEL_SCRIPT_EXE WINDOW_CHECK WORLD_DIR
set -u

RUN=$(realpath "$1")
WINDOW=$(realpath "$2")
SCRIPT_EXE=$(realpath "$3")
CHECK=$(realpath "$4")
WORLD=$(realpath "$5")
IDLE_LIMIT=0.5

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
need_tools "xvfb, xdotool, imagemagick, wine" Xvfb xdotool import convert wine
make_window_work morvel-win32-window "$WORLD"
PREFIX_TOOL=$(dirname "$(realpath "$0")")/wine-prefix.sh
export MORVEL_WINE_PREFIX=$WORK/prefix
trap 'bash "$PREFIX_TOOL" remove >/dev/null 2>&1; stop_window_test' EXIT

# morvel-script.exe as one command, for the helpers' headless screens.
SCRIPT=$WORK/morvel-script
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$RUN" "$SCRIPT_EXE" >"$SCRIPT"
chmod +x "$SCRIPT"

start_xvfb 1600x1200
# A Wine prefix of this test's own, made on its display, and its server alone measured.
bash "$PREFIX_TOOL" make >"$WORK/prefix.log" 2>&1 || { cat "$WORK/prefix.log"; fail "no Wine prefix"; }

start_game() {  # the directory, then the program's options
    local dir=$1
    shift
    (cd "$dir" && exec "$RUN" "$WINDOW" "$@" >"$WORK/game.log" 2>&1) &
    GAME_PID=$!
    focus_game_window
}

# The window, WIDTH x HEIGHT, shows the headless screen at FACTOR in its middle and black bars
# around it.
check_picture() {  # what, width, height, factor
    local what=$1 width=$2 height=$3 factor=$4
    local picture_width=$((720 * factor)) picture_height=$((400 * factor))
    local x=$(((width - picture_width) / 2)) y=$(((height - picture_height) / 2)) brightest
    [ "$(window_size)" = "${width}x$height" ] || fail "$what: the window is $(window_size), not ${width}x$height"
    settled_shot "$WORK/shot.ppm"
    convert "$WORK/shot.ppm" -crop "${picture_width}x$picture_height+$x+$y" +repage -sample "$((100 / factor))%" \
        "ppm:$WORK/picture.ppm"
    "$CHECK" compare "$WORK/headless.dump" "$WORK/picture.ppm" "$WORK/diff.ppm" ||
        fail "$what: the window differs from the headless screen"
    brightest=$(convert "$WORK/shot.ppm" -fill black \
        -draw "rectangle $x,$y $((x + picture_width - 1)),$((y + picture_height - 1))" -format '%[fx:maxima]' info:)
    [ "$brightest" = 0 ] || fail "$what: the bars around the picture are not black"
}

area_of() { od -An -tu1 -j104 -N1 "$1" | tr -d ' '; }

# The keys, typed into the window, and the same keys as a headless script; the game left with
# Esc, back at the title.
start_game "$WORK/play"
[ "$(window_size)" = 1440x800 ] || fail "the window is $(window_size), not twice 720x400 on a 1600x1200 display"
xdotool key Return
sleep 0.3
xdotool type --delay 40 1
sleep 0.3
xdotool type --delay 40 Tarn
xdotool key Return
xdotool key Num_Lock
xdotool key KP_Left  # keypad 4 with Num Lock on: the digit 4, Dwarf
xdotool key KP_Enter
xdotool key Num_Lock
xdotool type --delay 40 1
xdotool key Return
sleep 0.5
xdotool key Up     # the cursor block: ignored
xdotool key KP_Up  # keypad 8 with Num Lock off: north, to the market
sleep 0.3
xdotool key KP_Left  # west, to the fish market
sleep 0.3
xdotool key KP_Up  # north, to the Cinder Pit, an arena
sleep 0.3
xdotool key alt+5
sleep 0.3
xdotool key KP_Multiply  # AutoAttack, in the arena
sleep 0.3
xdotool key Escape
headless_screen "$WORK/headless.dump" <<'KEYS'
<Enter>
1
Tarn<Enter>
4<KPEnter>
1<Enter>
<Up>
<KP8>
<KP4>
<KP8>
<Alt-5>
<KP*>
<Esc>
KEYS
grep -q '^ >AutoAttack' "$WORK/headless.dump" || fail "the headless script did not reach AutoAttack"
grep -q '^ There are no monsters here\.' "$WORK/headless.dump" || fail "the headless script is not in the arena"
check_picture "as opened" 1440 800 2
[ -f "$WORK/play/TARN.CHR" ] || fail "Esc did not save TARN.CHR"

# Made smaller, the window shows the picture at its own size with bars; F11 fills the screen
# (at twice the size, with bars above and below) and gives the window back.
xdotool windowsize "$WIN" 800 500
sleep 1
check_picture "at 800x500" 800 500 1
xdotool key F11
sleep 1
check_picture "full screen" 1600 1200 2
xdotool key F11
sleep 1
[ "$(window_size)" = 800x500 ] || fail "the second F11 did not give the window back: $(window_size)"

cmp "$WORK/play/TARN.CHR" "$WORK/headless/TARN.CHR" || fail "the window's TARN.CHR differs from the headless one"
xdotool type --delay 40 x
game_ends_after "X at the title"
grep -q "Morvel v0.5ß" "$WORK/game.log" || fail "no closing banner on the standard output"

# Loaded again with --arrows-walk: idle at the prompt measured, then a step south with the
# cursor block's Down, and the window closed as by its close button (WM_DELETE_WINDOW, which
# Wine turns into WM_CLOSE).
before=$(area_of "$WORK/play/TARN.CHR")
start_game "$WORK/play" --arrows-walk
xdotool key Return
sleep 0.3
xdotool type --delay 40 2
sleep 0.3
xdotool type --delay 40 1
xdotool key Return
sleep 2
server=
for pid in $(pgrep -x wineserver64 || pgrep -x wineserver); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$MORVEL_WINE_PREFIX" && server=$pid
done
[ -n "$server" ] || fail "no Wine server of the prefix $MORVEL_WINE_PREFIX"
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# The CPU ticks of a process over IDLE_SECONDS.
IDLE_SECONDS=20
ticks_over() {
    local before
    before=$(cpu_ticks "$1")
    sleep "$IDLE_SECONDS"
    echo $(($(cpu_ticks "$1") - before))
}
# The game's idle: its own ticks and the server's over the same time, measured twice and the
# quieter kept (the machine is shared); the server's own, with no game, is measured at the end
# (Wine's services and desktop keep it a little busy by themselves).
game_ticks=
for ((round = 0; round < 2; round++)); do
    game_before=$(cpu_ticks "$GAME_PID")
    with=$(ticks_over "$server")
    game=$(($(cpu_ticks "$GAME_PID") - game_before))
    if [ -z "$game_ticks" ] || [ $((game + with)) -lt $((game_ticks + server_with_game)) ]; then
        game_ticks=$game
        server_with_game=$with
    fi
done
xdotool key Down  # the cursor block, which walks with --arrows-walk
sleep 1
settled_shot "$WORK/walked.ppm"
"$CHECK" close "$WIN" || fail "the window cannot be asked to close"
game_ends_after "closing the window"
[ "$(area_of "$WORK/play/TARN.CHR")" != "$before" ] || fail "closing the window did not save the step"
ls "$WORK/play" | grep -qv -e '\.MRV$' -e '^TARN\.CHR$' && fail "files left behind: $(ls "$WORK/play")"

# No world in the directory: the loader's message stays in the window until a key.
mkdir "$WORK/empty"
start_game "$WORK/empty"
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the window did not wait with the loader's message"
xdotool key Return
game_ends_after "a key after the loader's message"
grep -q "Data files not found" "$WORK/game.log" || fail "the loader's message is not on the standard output"

# Idle at the prompt: the program and what it costs Wine's server (the server's ticks with the
# game less those without it) together at most IDLE_LIMIT % of a core.
server_alone=$(ticks_over "$server")
idle=$(awk -v game="$game_ticks" -v with="$server_with_game" -v alone="$server_alone" -v hz="$(getconf CLK_TCK)" \
    -v s="$IDLE_SECONDS" 'BEGIN { extra = with - alone; if (extra < 0) extra = 0
        printf "%.2f %.2f %.2f %.2f", (game + extra) * 100 / hz / s, game * 100 / hz / s, with * 100 / hz / s,
            alone * 100 / hz / s }')
read -r total program server_busy server_idle <<<"$idle"
echo "idle at the prompt over $IDLE_SECONDS s: $total % of a core (the program $program %; Wine's server $server_busy %, without the game $server_idle %)"
awk -v p="$total" -v l="$IDLE_LIMIT" 'BEGIN { exit !(p > l) }' &&
    fail "idle at the prompt the program and its share of Wine's server use $total % of a core (at most $IDLE_LIMIT %)"
echo "PASS: the window's keys, picture at two sizes, full screen, saves by Esc and by closing, idle, the loader's message"

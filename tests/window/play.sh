#!/usr/bin/env bash
# morvel-window end to end, under Xvfb with xdotool: a new character typed in the window (race
# with the keypad under Num Lock), keypad 8 walks and the Up arrow does not, Alt+5 and keypad *,
# Esc saves; the window's picture must be the raster of the headless host's screen after the
# same keys, and the character file the same bytes. The beeps are recorded through SDL's disk
# audio driver and must be the three notes. Then, without an audio device, the character is
# loaded, walks once more and the window is closed (then again, hung up): each time the step is
# saved and the program ends with status 0. Last, a directory without a world: the loader's
# message waits in the window for a key.
# Usage: play.sh MORVEL_WINDOW MORVEL_SCRIPT WINDOW_CHECK WORLD_DIR
set -u

WINDOW=$(realpath "$1")
SCRIPT=$(realpath "$2")
CHECK=$(realpath "$3")
WORLD=$(realpath "$4")

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
need_tools "xvfb, xdotool, imagemagick" Xvfb xdotool import

# Under the sanitizers: a buffer D-Bus keeps to the end is not a leak of ours.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

make_window_work morvel-window "$WORLD"
RECORDER_PID=
trap '[ -n "$RECORDER_PID" ] && kill "$RECORDER_PID" 2>/dev/null; stop_window_test' EXIT

# A display of our own.
start_xvfb

start_game() {  # the directory, then extra environment
    local dir=$1
    shift
    (cd "$dir" && exec env "$@" "$WINDOW" >"$WORK/game.log" 2>&1) &
    GAME_PID=$!
    focus_game_window
}

# The keys, typed into the window, and the same keys as a headless script. The game opens its
# sound device for a tone and closes it after a quiet while, and the disk driver starts its file
# afresh at each opening: the file is a pipe, read to its end by one reader that keeps it all.
mkfifo "$WORK/audio.pipe"
cat "$WORK/audio.pipe" >"$WORK/audio.raw" &
RECORDER_PID=$!
exec 7>"$WORK/audio.pipe"  # held open until the game has ended, so the reader reads on
start_game "$WORK/play" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.pipe"
[ "$(window_size)" = 720x400 ] || fail "the window is $(window_size), not 720x400 on a 1024x768 display"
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
xdotool key Up
xdotool key KP_Up  # keypad 8 with Num Lock off: North
sleep 0.5
xdotool key alt+5
sleep 0.5
xdotool key KP_Multiply
sleep 0.3
xdotool key Escape

cat >"$WORK/keys.script" <<'KEYS'
<Enter>
1
Tarn<Enter>
4<KPEnter>
1<Enter>
<Up>
<KP8>
<Alt-5>
<KP*>
<Esc>
KEYS
(cd "$WORK/headless" && "$SCRIPT" --attrs "$WORK/keys.script" >"$WORK/headless.dump") || fail "morvel-script failed"

settled_shot "$WORK/window.ppm"
"$CHECK" compare "$WORK/headless.dump" "$WORK/window.ppm" "$WORK/diff.ppm" || fail "the window differs from the headless screen"

for ((i = 0; i < 50; i++)); do [ -f "$WORK/play/TARN.CHR" ] && break; sleep 0.1; done
[ -f "$WORK/play/TARN.CHR" ] || fail "Esc did not save TARN.CHR"
cmp "$WORK/play/TARN.CHR" "$WORK/headless/TARN.CHR" || fail "the window's TARN.CHR differs from the headless one"
[ "$(stat -c %s "$WORK/play/TARN.CHR")" = 108 ] || fail "TARN.CHR is not 108 bytes"
area=$(od -An -tu1 -j104 -N1 "$WORK/play/TARN.CHR" | tr -d ' ')
[ "$area" != 1 ] || fail "keypad 8 did not walk (still in area 1)"
[ "$(head -c 4 "$WORK/play/TARN.CHR")" = Tarn ] || fail "TARN.CHR does not hold Tarn"

# The beeps of the title key, the name, the race and the order: 200 Hz 30 ms, 400 Hz 20 ms,
# 300 Hz 30 ms each, as the speaker played them.
xdotool type --delay 40 x
game_ends_after "X at the title"
grep -q "Morvel v0.5ß" "$WORK/game.log" || fail "no closing banner on the standard output"
exec 7>&-
wait "$RECORDER_PID"
RECORDER_PID=
"$CHECK" tones "$WORK/audio.raw" >"$WORK/tones" || fail "the recording cannot be read"
notes=$(wc -l <"$WORK/tones")
[ "$notes" -ge 12 ] || { cat "$WORK/tones"; fail "$notes notes recorded, not the 4 beeps of 3"; }
awk 'NR <= 12 {
        want_hz = (NR % 3 == 1) ? 200 : (NR % 3 == 2) ? 400 : 300
        want_ms = (NR % 3 == 2) ? 20 : 30
        if ($1 < want_hz * 0.97 || $1 > want_hz * 1.03 || $2 < want_ms - 2 || $2 > want_ms + 2) {
            printf "note %d: %s Hz %s ms, not %d Hz %d ms\n", NR, $1, $2, want_hz, want_ms; bad = 1
        }
    } END { exit bad }' "$WORK/tones" || fail "the beeps are not the speaker's three notes"

# Ends the game started last by `how` (a command); it must end with status 0 having saved a
# move of the character made with the keypad key `step`.
load_step_and_end() {
    local step=$1 how=$2 before after
    before=$(od -An -tu1 -j104 -N1 "$WORK/play/TARN.CHR" | tr -d ' ')
    start_game "$WORK/play" SDL_AUDIODRIVER=no-such-driver  # no audio device: silent, goes on
    xdotool key Return
    sleep 0.3
    xdotool type --delay 40 2
    sleep 0.3
    xdotool type --delay 40 1
    xdotool key Return
    sleep 1
    xdotool key "$step"
    sleep 1
    settled_shot "$WORK/walked.ppm"
    $how
    game_ends_after "$how"
    after=$(od -An -tu1 -j104 -N1 "$WORK/play/TARN.CHR" | tr -d ' ')
    [ "$after" != "$before" ] || fail "$how did not save the step (still area $before)"
}
close_button() { "$CHECK" close "$WIN" || fail "the window cannot be asked to close"; }
hang_up() { kill -HUP "$GAME_PID"; }

# The window closed as by its close button, then a hang-up: each saves the step made first.
load_step_and_end KP_Up close_button
load_step_and_end KP_Down hang_up
ls "$WORK/play" | grep -qv -e '\.MRV$' -e '^TARN\.CHR$' && fail "files left behind: $(ls "$WORK/play")"

# No world in the directory: the loader's message stays in the window until a key.
mkdir "$WORK/empty"
start_game "$WORK/empty" SDL_AUDIODRIVER=no-such-driver
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the window did not wait with the loader's message"
xdotool key Return
game_ends_after "a key after the loader's message"
grep -q "Data files not found" "$WORK/game.log" || fail "the loader's message is not on the standard output"
echo "PASS: window play, picture, character file, tones, close, hang-up and the loader's message"

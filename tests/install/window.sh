#!/usr/bin/env bash
# The installed morvel-window as the desktop menu starts it, under Xvfb with xdotool: from an
# empty directory, morvel-window --bundled makes the player's copy of the installed world, a
# character is made in the window and saved there by Esc, and the program ends with status 0.
# Started without --bundled in the empty directory, the loader's message waits in the window
# and the hint follows it on the standard output.
# Usage: window.sh BUILD_DIR
set -u
BUILD=$(realpath "$1")
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool)"
        exit 77
    fi
done
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../window/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-install-window.XXXXXX")
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
trap stop_window_test EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && { echo "--- morvel-window said ---"; cat "$WORK/game.log" "$WORK/game.err"; }
    exit 1
}

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }
[ -x "$PREFIX/bin/morvel-window" ] || fail "morvel-window is not installed"
mkdir "$WORK/empty" "$WORK/home"
COPY=$WORK/xdg/morvel/velthara

start_xvfb

start_window() {
    (cd "$WORK/empty" && exec env HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg" SDL_AUDIODRIVER=dummy \
        "$PREFIX/bin/morvel-window" "$@" >"$WORK/game.log" 2>"$WORK/game.err") &
    GAME_PID=$!
    focus_game_window
}
wait_ended() {
    for ((i = 0; i < 100; i++)); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && fail "morvel-window did not end"
    wait "$GAME_PID"
    STATUS=$?
    GAME_PID=
}

# As the menu starts it: the copy is made before the window opens, and is played.
start_window --bundled
for f in "$PREFIX"/share/games/morvel/world/*.MRV; do
    cmp -s "$f" "$COPY/$(basename "$f")" || fail "the copy of $(basename "$f") differs"
done
xdotool key Return
sleep 0.3
xdotool type --delay 40 1
sleep 0.3
xdotool type --delay 40 Tarn
xdotool key Return
xdotool type --delay 40 4
xdotool key Return
xdotool type --delay 40 1
xdotool key Return
sleep 0.5
xdotool key KP_Up
sleep 0.5
xdotool key Escape
for ((i = 0; i < 50; i++)); do [ -f "$COPY/TARN.CHR" ] && break; sleep 0.1; done
[ "$(stat -c %s "$COPY/TARN.CHR" 2>/dev/null)" = 108 ] || fail "Esc did not save TARN.CHR in the copy"
xdotool type --delay 40 x
wait_ended
[ "$STATUS" = 0 ] || fail "morvel-window --bundled ended with status $STATUS"
[ -z "$(ls -A "$WORK/empty")" ] || fail "the starting directory was written to: $(ls -A "$WORK/empty")"

# Without --bundled in the empty directory: the message in the window until a key, then the
# hint after it on the standard output (the error output is the sanitizers').
start_window
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the window did not wait with the loader's message"
xdotool key Return
wait_ended
[ "$STATUS" = 0 ] || fail "status $STATUS after the missing world"
[ "$(tail -2 "$WORK/game.log")" = "Data files not found"$'\n'"The bundled world is in $PREFIX/share/games/morvel/world: play it with morvel-window --bundled" ] ||
    fail "not the message and the hint"
echo "PASS"

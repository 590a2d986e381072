#!/usr/bin/env bash
# A resize: smaller than 80x24 shows one centred line with the size and the game waits (keys
# typed meanwhile are dropped); back at 80x25 the same screen is drawn again from the grid and
# play goes on; a larger terminal shows the game in its middle, one of 80x24 without the blank
# top row.
source "$(dirname "$0")/lib.sh" "$@"

start_morvel
to_title
create_character Tarn 4 1
game_rows() { screen | head -24; }
before=$(game_rows)

tm resize-window -t e2e -x 60 -y 20
request="Please make the terminal at least 80x24 (it is 60x20 now)"
wait_for "$request"
[ "$(screen | grep -cv '^ *$')" = 1 ] || fail "more than the request is shown: $(screen)"
line=$(screen | grep -n -F "$request")
[ "${line%%:*}" = 11 ] || fail "the request is not on the middle row: $line"
indent=$(screen | grep -F "$request" | sed 's/[^ ].*//' | wc -c)
[ "$((indent - 1))" = $(( (60 - ${#request}) / 2 )) ] || fail "the request is not centred ($((indent - 1)) blanks)"
keys KP8
sleep 0.3

tm resize-window -t e2e -x 80 -y 25
wait_for "Select order: 1"
sleep 0.3
[ "$(game_rows)" = "$before" ] || fail "the screen after the resize differs:
$(diff <(echo "$before") <(game_rows))"
screen_colours | sed -n 25p | grep -qF $'\e[30m\e[46m' || fail "the status row lost its colours"

keys KP8
wait_for ">North"
[ "$(screen | grep -c '>North')" = 1 ] || fail "a key typed while the terminal was too small was kept"

tm resize-window -t e2e -x 100 -y 30
sleep 0.5
screen | grep -qF ">North" || fail "a larger terminal lost the game"
# 100x30: the 80x25 screen from column 10 and row 2, as many blanks on each side.
screen_colours | sed -n 27p | grep -qF $'\e[30m\e[46m' || fail "the status row is not on the terminal's row 26"
[ "$(screen | sed -n 27p | cut -c1-10)" = "          " ] || fail "the status row does not start at column 10"
[ "$(screen | cut -c1-10 | grep -cv '^ *$')" = 0 ] || fail "columns left of the game are not blank"
[ "$(screen | cut -c91- | grep -cv '^ *$')" = 0 ] || fail "columns right of the game are not blank"
[ "$(screen | sed -n '1,2p;28,30p' | grep -cv '^ *$')" = 0 ] || fail "rows above or below the game are not blank"
[ "$(screen | grep -F '>North' | sed 's/>North.*//')" = "           " ] || fail "the text window is not centred"

# 80x24: rows 1 to 24 of the screen, the status row last, nothing asked.
tm resize-window -t e2e -x 80 -y 24
sleep 0.5
screen | grep -qF "Please make" && fail "80x24 asks for a larger terminal"
screen | grep -qF ">North" || fail "80x24 lost the game"
screen_colours | sed -n 24p | grep -qF $'\e[30m\e[46m' || fail "the status row is not the last row at 80x24"
keys -l look
keys Enter
for ((i = 0; i < 100; i++)); do
    [ "$(screen | head -23 | grep -v '^ *$' | tail -1)" = " >" ] && [ "$(screen | grep -c '>look')" = 1 ] && break
    sleep 0.05
done
[ "$(screen | head -23 | grep -v '^ *$' | tail -1)" = " >" ] || fail "80x24 does not play on"
echo "PASS"

#!/usr/bin/env bash
# A game of the bundled world played through the real binary in tmux with the keys a player
# uses: a Dwarf Fighter made with the dialogue walks with the keypad, shows exits and status with
# Alt+1..5, tells the keypad's * - / from the main keyboard's, buys and arms a weapon from the
# framed table, fights in the Cinder Pit until he can train, trains, stores gold and a sword in
# the vault, rides the ferry, leaves with Esc, and is loaded again from the list with all of it
# kept.
source "$(dirname "$0")/lib.sh" "$@"

colours() { screen_colours | head -24; }
expect() { screen | head -24 | grep -qF -- "$1" || fail "not on the screen: $1"; }
expect_last() { last_lines "$1" | grep -qF -- "$2" || fail "not in the last $1 lines: $2"; }
expect_colour() { colours | grep -qF -- "$1" || fail "not in its colours: $(cat -v <<<"$1")"; }
experience() { command_line ep; last_lines 3 | sed -n 's/^ Experience: //p'; }

start_morvel
to_title

# The dialogue: name, race and order, each echoed in white.
create_character Tarn 4 1
expect "Enter Name (8 letters): Tarn"
expect_colour $'\e[97mTarn'
expect "Select race: 4"
expect " Dwarf"
expect "Select order: 1"
expect " Fighter"
expect "You're in the Wick Yard"
expect_colour $'\e[93mYou\'re in the Wick Yard'

# The keypad walks: the echo in white after the green prompt, then the place.
play KP8
expect_colour $'\e[92m>\e[97mNorth'
expect_last 12 "You're in the market square of Tallowmere"
play KP2
expect_colour $'\e[92m>\e[97mSouth'
expect_last 12 "You're in the Wick Yard"
play KP6
expect_colour $'\e[92m>\e[97mEast'
expect_last 12 "You're in the yard of the Iron Lantern fencing school"
command_line "buy training"
expect_last 2 "Sorry lad, you are not ready to advance."
play KP4
expect_colour $'\e[92m>\e[97mWest'
play KP4
expect_last 12 "You're in the Anvil and Hide"

# The shop's table in its double frame.
command_line list
expect_last 20 "╔═══════════════╦═══════╗"
expect_last 20 "║ Name          ║ Price ║"
expect_last 20 "║ Hand axe      ║   300 ║"
expect_last 3 "╚═══════════════╩═══════╝"
command_line "buy hand"
expect_last 2 "You just brought a hand axe for 300 gold coins."
command_line "arm hand"
expect_last 2 "You arm yourself with a hand axe."

# Alt+1 .. Alt+5.
play M-1
expect_colour $'\e[92m>\e[97mExits'
expect_last 2 "Exits: e"
play M-2
expect_colour $'\e[92m>\e[97mHealth'
expect_last 3 "Health:     39/39"
play M-3
expect_colour $'\e[92m>\e[97mExperience'
expect_last 3 "Experience: 0"
play M-4
expect_colour $'\e[92m>\e[97mEquipment'
expect_last 4 "Weapon: hand axe"
play M-5
expect_last 18 "Race:       Dwarf"

# The main keyboard's * - / are never typed into the command line: "l*-/" is the command l.
play -l 'l*-/' \; send-keys -t e2e Enter
expect_last 8 ">l"
last_lines 8 | grep -qF "I don't understand." && fail "the main keyboard's * - / were typed"
# The keypad's erase what was typed and act at once; a keypad arrow after typed text does not.
play -l 'xy' \; send-keys -t e2e KP/
expect_last 8 ">Look"
last_lines 8 | grep -qF ">xy" && fail "the keypad's / did not erase what was typed"
play -l 'xy' \; send-keys -t e2e KP8 \; send-keys -t e2e Enter
expect_last 4 ">xy"
last_lines 4 | grep -qF "North" && fail "a keypad arrow after typed text walked"
play KP-
expect_colour $'\e[92m>\e[97mChallenge'

# The Cinder Pit: challenge with keypad -, fight with keypad * until the training is earned.
play KP6
play KP8
play KP4
play KP8
expect_last 12 "You're in the Cinder Pit"
gained=0
for ((round = 0; round < 60; round++)); do
    play KP-
    expect_last 3 "accepts your challenge."
    for ((blow = 0; blow < 20; blow++)); do
        play KP*
        last_lines 8 | grep -qF "lifeless" && break
    done
    last_lines 8 | grep -qF "lifeless" || fail "the monster did not fall"
    gained=$(experience)
    [ "$gained" -ge 1000 ] && break
done
[ "$gained" -ge 1000 ] || fail "only $gained experience after $round fights"
expect_colour $'\e[92m>\e[97mAutoAttack'

# Training.
play KP2
play KP6
play KP2
play KP6
command_line "buy training"
expect_last 8 "nods his head approvally."
play M-3
expect_last 3 "Level:      2"

# The vault.
play KP4
play KP8
play KP6
play KP8
expect_last 12 "You're in the counting room of the Guildhall"
command_line "deposit 50"
expect_last 2 "You deposit 50 gold coins in your vault."
command_line "deposit short"
expect_last 2 "You store your short sword into the vaults."
command_line balance
expect_last 3 "You have 50 gold coins in the vault."
expect_last 3 "You have a short sword in your vault."

# The ferry across the mere.
play KP2
play KP4
play KP4
play KP4
play KP2
expect_last 12 "You're at the ferry stair"
command_line "buy ride"
expect_last 6 "Thank you, enjoy your ride."
play Enter
expect_last 12 "You're at the far landing"
command_line i
gold_line=$(last_lines 2 | head -1)
[[ "$gold_line" == *"gold coins"* ]] || fail "no gold line: $gold_line"

# Esc leaves the game and saves the character.
play_count=$(screen | grep -cF "Enter Selection:")
keys Escape
wait_count "Enter Selection:" $((play_count + 1))
expect_colour $'\e[97mExit'
[ "$(stat -c %s "$PLAY/TARN.CHR" 2>/dev/null)" = 108 ] || fail "TARN.CHR was not saved"

# Loaded again from the list: the place, level, experience, weapon, gold and vault kept.
keys 2
wait_for "EXISTING CHARACTERS:"
wait_for "Enter Number:"
number=$(screen | sed -n 's/^ *\([0-9]*\): TARN.CHR$/\1/p' | tail -1)
[ -n "$number" ] || fail "TARN.CHR is not in the list"
keys "$number" Enter
wait_prompt
expect_last 12 "You're at the far landing"
command_line ep
expect_last 3 "Experience: $gained"
expect_last 3 "Level:      2"
command_line eq
expect_last 4 "Weapon: hand axe"
command_line i
expect_last 2 "$gold_line"
command_line "buy ride"
play Enter
play KP8
play KP6
play KP6
play KP6
play KP8
command_line balance
expect_last 3 "You have 50 gold coins in the vault."
expect_last 3 "You have a short sword in your vault."

play_count=$(screen | grep -cF "Enter Selection:")
keys Escape
wait_count "Enter Selection:" $((play_count + 1))
keys x
wait_ended 5
sleep 0.2
[ "$(morvel_status)" = 0 ] || fail "exit status $(morvel_status)"
echo "PASS ($round fights for $gained experience)"

#!/usr/bin/env bash
# The game as someone who has just installed it meets it: cmake --install into a fresh prefix,
# then in an empty directory morvel says "Data files not found" and, on the next line, where the
# bundled world is; morvel --bundled makes the player's own copy, plays and saves a character
# there, finds it again on the next start and leaves an edited world file (and a newer installed
# world) alone; a moved prefix still works and --help names the new place; a copy that cannot be
# made is one message, status 1 and nothing half copied.
# Usage: installed.sh BUILD_DIR SOURCE_WORLD_DIR
BUILD=$(realpath "$1")
source "$(dirname "$0")/../e2e/lib.sh" "$BUILD" "$2"

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }
INSTALLED_WORLD=$PREFIX/share/games/morvel/world
HOME_DIR=$WORK/home
XDG_DIR=$WORK/xdg
COPY=$XDG_DIR/morvel/velthara
mkdir -p "$HOME_DIR" "$WORK/empty"
PLAY=$WORK/empty   # the panes start here: a directory without world files

# The installed program in an 80x25 pane with its own HOME and XDG_DATA_HOME; the pane stays
# open after it ends, with its exit status noted.
start_installed() {
    local program=$1
    shift
    tm kill-session -t e2e >/dev/null 2>&1
    rm -f "$WORK/status"
    start_pane env HOME="$HOME_DIR" XDG_DATA_HOME="$XDG_DIR" \
        sh -c 'trap true INT; s=$1; shift; "$0" "$@"; echo $? > "$s"; exec sleep 3600' "$program" "$WORK/status" "$@"
}
# The pane's lines with wrapped lines joined again.
joined() { tm capture-pane -p -J -t e2e | grep -v '^ *$'; }
leave_to_end() {
    local count
    count=$(screen | grep -cF "Enter Selection:")
    keys Escape
    wait_count "Enter Selection:" $((count + 1))
    keys x
    wait_ended 5
    [ "$(morvel_status)" = 0 ] || fail "exit status $(morvel_status)"
}

# 1. In an empty directory: the loader's message exactly as the game gives it, in light blue,
#    then one plain line naming the installed world and --bundled.
start_installed "$PREFIX/bin/morvel"
wait_ended 5
wait_for "Data files not found"
hint="The bundled world is in $INSTALLED_WORLD: play it with morvel --bundled"
[ "$(joined | tail -2)" = "Data files not found"$'\n'"$hint" ] || fail "not the message and the hint: $(joined)"
colours=$(tm capture-pane -p -e -J -t e2e)
grep -qF $'\e[94mData files not found' <<<"$colours" || fail "the game's message is not light blue"
grep -F "$hint" <<<"$colours" | grep -qF $'\e[9' && fail "the hint is not plain: $(grep -F "$hint" <<<"$colours" | cat -v)"
[ "$(morvel_status)" = 0 ] || fail "exit status $(morvel_status) after the missing world"
[ -z "$(ls -A "$WORK/empty")" ] || fail "the empty directory was written to"
[ ! -e "$XDG_DIR" ] || fail "the plain game made the bundled directory"

# 2. --bundled: the copy is made, a character is created, walks and is saved in the copy.
start_installed "$PREFIX/bin/morvel" --bundled
to_title
for f in "$INSTALLED_WORLD"/*.MRV; do
    cmp -s "$f" "$COPY/$(basename "$f")" || fail "the copy of $(basename "$f") differs"
done
[ "$(ls -A "$XDG_DIR/morvel")" = velthara ] || fail "more than the copy in $XDG_DIR/morvel: $(ls -A "$XDG_DIR/morvel")"
[ "$(stat -c %a "$COPY")" = 700 ] || fail "the copy is not private to the user: $(stat -c %a "$COPY")"
create_character Tarn 4 1
expect_last() { last_lines "$1" | grep -qF -- "$2" || fail "not in the last $1 lines: $2"; }
expect_last 12 "You're in the Wick Yard, under the wall of the watch-house"
play KP8
expect_last 12 "You're in the market square of Tallowmere"
leave_to_end
[ "$(stat -c %s "$COPY/TARN.CHR" 2>/dev/null)" = 108 ] || fail "TARN.CHR was not saved in the copy"
[ -z "$(ls -A "$WORK/empty")" ] || fail "the starting directory was written to: $(ls -A "$WORK/empty")"

# 3. The player edits a world file of the copy, and a newer world is installed: the next start
#    plays the edited copy as it stands and finds the character where it was left.
sed -i 's/under the wall of the watch-house/by the wall the player painted/' "$COPY/TOWN.MRV"
sed -i 's/under the wall of the watch-house/under a newer installed wall/' "$INSTALLED_WORLD/TOWN.MRV"
edited=$(sha256sum <"$COPY/TOWN.MRV")
start_installed "$PREFIX/bin/morvel" --bundled
to_title
keys 2
wait_for "Enter Number:"
number=$(screen | sed -n 's/^ *\([0-9]*\): TARN.CHR$/\1/p' | tail -1)
[ -n "$number" ] || fail "TARN.CHR is not in the list"
keys "$number" Enter
wait_prompt
expect_last 12 "You're in the market square of Tallowmere"
play KP2
expect_last 12 "You're in the Wick Yard, by the wall the player painted"
leave_to_end
[ "$(sha256sum <"$COPY/TOWN.MRV")" = "$edited" ] || fail "the edited world file was changed"

# 4. The copy without world files: the loader's message, then how to fill it again.
mkdir "$WORK/aside"
mv "$COPY"/*.MRV "$WORK/aside"/
start_installed "$PREFIX/bin/morvel" --bundled
wait_ended 5
[ "$(joined | tail -2)" = "Data files not found"$'\n'"Your copy of the bundled world, $COPY, has no world files: copy those of $INSTALLED_WORLD into it." ] ||
    fail "not the message and the hint for the copy: $(joined)"
mv "$WORK/aside"/*.MRV "$COPY"/

# 5. The prefix moved, and started through a link: --help names the world where it now is,
#    and a first --bundled start copies it from there.
mv "$PREFIX" "$WORK/moved"
mkdir "$WORK/links"
ln -s "$WORK/moved/bin/morvel" "$WORK/links/morvel"
for program in "$WORK/moved/bin/morvel" "$WORK/links/morvel"; do
    help=$(HOME=$HOME_DIR XDG_DATA_HOME=$XDG_DIR "$program" --help) || fail "--help failed"
    grep -qxF "  $WORK/moved/share/games/morvel/world" <<<"$help" || fail "--help of $program does not name the moved world: $help"
    grep -qF "not there" <<<"$help" && fail "--help of $program says the world is not there"
    grep -qxF "  $COPY" <<<"$help" || fail "--help does not name the player's directory"
done
XDG_DIR=$WORK/xdg-moved
start_installed "$WORK/links/morvel" --bundled
to_title
keys x
wait_ended 5
cmp -s "$WORK/moved/share/games/morvel/world/HELP.MRV" "$XDG_DIR/morvel/velthara/HELP.MRV" || fail "the moved world was not copied"

# 6. A copy that cannot be made: one line on the error output, status 1, nothing half made.
#    Without a terminal the game itself would not start; these end before it.
expect_refusal() {
    local what=$1 expected=$2 status
    shift 2
    status=0
    (cd "$WORK/empty" && "$@" >"$WORK/out" 2>"$WORK/err") || status=$?
    [ "$status" = 1 ] || fail "$what: exit status $status"
    # (the name of a temporary directory is random)
    [ "$(sed -E 's/\.velthara\.[A-Za-z0-9]{6}/.velthara.XXXXXX/' "$WORK/err")" = "morvel: $expected" ] ||
        fail "$what: the message is: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$what: wrote on the standard output: $(cat "$WORK/out")"
}
touch "$WORK/a-file"
expect_refusal "a file as XDG_DATA_HOME" "cannot make the directory $WORK/a-file: something else of that name is in the way" \
    env XDG_DATA_HOME="$WORK/a-file" "$WORK/moved/bin/morvel" --bundled
# A write that fails half way: a file-size limit that the first world file (in name order)
# keeps to and a later one does not.
sizes=$(cd "$WORK/moved/share/games/morvel/world" && LC_ALL=C stat -c '%n %s' *.MRV | LC_ALL=C sort)
limit_kb=$(( ($(head -1 <<<"$sizes" | cut -d' ' -f2) + 1023) / 1024 ))
too_large=$(awk -v limit=$((limit_kb * 1024)) '$2 > limit { print $1; exit }' <<<"$sizes")
[ -n "$too_large" ] || fail "no world file is larger than the first one's ${limit_kb} KiB"
expect_refusal "a write failing half way" "cannot write $WORK/full/morvel/.velthara.XXXXXX/$too_large: no room left for the file" \
    bash -c 'ulimit -f "$2"; trap "" XFSZ; exec env XDG_DATA_HOME="$0" "$1" --bundled' "$WORK/full" "$WORK/moved/bin/morvel" "$limit_kb"
[ -z "$(ls -A "$WORK/full/morvel")" ] || fail "a half copy was left: $(ls -A "$WORK/full/morvel")"
# An installation without its world.
mkdir -p "$WORK/lonely/bin"
cp "$WORK/moved/bin/morvel" "$WORK/lonely/bin/"
expect_refusal "no installed world" "cannot read the installed world $WORK/lonely/share/games/morvel/world: no such file or directory" \
    env XDG_DATA_HOME="$WORK/xdg-lonely" "$WORK/lonely/bin/morvel" --bundled
[ ! -e "$WORK/xdg-lonely" ] || fail "a directory was made without a world to copy"
"$WORK/lonely/bin/morvel" --help | grep -qF "(not there" || fail "--help does not say the world is missing"

# 7. A relative XDG_DATA_HOME is not used: the copy goes under HOME, nothing under the start.
(cd "$WORK/empty" && HOME=$WORK/home2 XDG_DATA_HOME=relative "$WORK/moved/bin/morvel" --bundled </dev/null >/dev/null 2>&1)
[ -f "$WORK/home2/.local/share/morvel/velthara/TOWN.MRV" ] || fail "the copy is not under HOME with a relative XDG_DATA_HOME"
[ -z "$(ls -A "$WORK/empty")" ] || fail "a relative XDG_DATA_HOME wrote under the starting directory"
echo "PASS"

# Shared by the end-to-end tests: a private tmux server, a fresh copy of a world directory, the
# real morvel in a pane, and ways to wait for the screen and read it.
# Usage in a test: source lib.sh MORVEL WORLD_DIR
set -u

MORVEL=$(realpath "$1")
WORLD=$(realpath "$2")
# The start of the closing banner, "Morvel v" and the version, as the program itself says it.
BANNER=$("$MORVEL" --version)

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed (Debian package tmux); the end-to-end tests need it"
    exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-e2e.XXXXXX")
PLAY=$WORK/play
mkdir -p "$PLAY"
cp "$WORLD"/*.MRV "$PLAY"/
cat >"$WORK/tmux.conf" <<'CONF'
set -g default-terminal tmux-256color
set -g status off
set -g escape-time 0
set -g history-limit 0
CONF

tm() { tmux -S "$WORK/tmux.sock" -f "$WORK/tmux.conf" "$@"; }

cleanup() {
    tm kill-server >/dev/null 2>&1
    # A game ended by the hang-up may still be saving into the play directory.
    for ((i = 0; i < 40; i++)); do
        rm -rf "$WORK" 2>/dev/null && [ ! -e "$WORK" ] && break
        sleep 0.05
    done
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tm capture-pane -p -t e2e 2>/dev/null
    exit 1
}

# Starts a command in an 80x25 pane in the play directory, UTF-8 and 256 colours.
start_pane() {
    tm new-session -d -s e2e -x 80 -y 25 -c "$PLAY" \
        -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e TERM=tmux-256color "$@" || fail "tmux did not start"
}

# morvel runs under a small shell that notes its exit status and keeps the pane (and what
# morvel left on it) open; the shell outlives a Ctrl-C meant for the game.
start_morvel() {
    rm -f "$WORK/status"
    start_pane sh -c 'trap true INT; "$0"; echo $? > "$1"; exec sleep 3600' "$MORVEL" "$WORK/status"
}

screen() { tm capture-pane -p -t e2e; }
screen_colours() { tm capture-pane -p -e -t e2e; }
row() { screen | sed -n "$(($1 + 1))p"; }
keys() { tm send-keys -t e2e "$@"; }
pane_pid() { tm display -p -t e2e '#{pane_pid}'; }
# The morvel started by the pane's shell, found in /proc.
morvel_pid() {
    local parent f pid comm state ppid rest
    parent=$(pane_pid)
    for f in /proc/[0-9]*/stat; do
        read -r pid comm state ppid rest <"$f" 2>/dev/null || continue
        if [ "$ppid" = "$parent" ] && [ "$comm" = "(morvel)" ]; then
            echo "$pid"
            return
        fi
    done
}
morvel_ended() { [ -s "$WORK/status" ]; }
morvel_status() { cat "$WORK/status"; }

# Waits until the screen shows the text (fixed string), at most $2 seconds (default 10).
wait_for() {
    local text=$1 limit=${2:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "waited ${limit}s for: $text"
}

# Waits until the text has appeared $2 times on the screen.
wait_count() {
    local text=$1 count=$2 limit=${3:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        [ "$(screen | grep -cF -- "$text")" -ge "$count" ] && return 0
        sleep 0.05
    done
    fail "waited ${limit}s for $count times: $text"
}

wait_ended() {
    local limit=${1:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        morvel_ended && return 0
        sleep 0.05
    done
    fail "morvel still runs after ${limit}s"
}

# True while the process runs (a zombie waiting for tmux to reap it has ended).
running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

# CPU time of a process in nanoseconds (user and system, from the scheduler).
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

# The loader's lines, a key, and the title menu.
to_title() {
    wait_for "Press a key..."
    keys a
    wait_for "Enter Selection:"
}

# Creates a character through the dialogue from the title menu: name, race and order numbers.
create_character() {
    local name=$1 race=$2 order=$3
    keys 1
    wait_for "Enter Name (8 letters):"
    keys "$name" Enter
    wait_for "Select race:"
    keys "$race" Enter
    wait_for "Select order:"
    keys "$order" Enter
    wait_prompt
}

# The text window's last lines that are not blank.
last_lines() { screen | head -24 | grep -v '^ *$' | tail -"$1"; }

# Sends keys and waits until the game has answered: the window changed and the prompt is back.
play() {
    local before i
    before=$(screen | head -24)
    keys "$@"
    for ((i = 0; i < 200; i++)); do
        [ "$(screen | head -24)" != "$before" ] && break
        sleep 0.05
    done
    wait_prompt
}

# Types a command line and Enter, and waits for the answer.
command_line() { play -l "$1" \; send-keys -t e2e Enter; }

# Waits until the last non-blank line of the text window is a bare prompt '>'.
wait_prompt() {
    local limit=${1:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        [ "$(screen | head -24 | grep -v '^ *$' | tail -1)" = " >" ] && return 0
        sleep 0.05
    done
    fail "waited ${limit}s for the prompt"
}

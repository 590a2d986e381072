#!/usr/bin/env bash
# Terminals with less: without UTF-8 the blocks and the banner's beta are ASCII stand-ins; with
# eight colours the bright ones are bold; without colours the status row is reverse video.
source "$(dirname "$0")/lib.sh" "$@"

# Starts morvel with the locale and terminal type given, up to the title menu.
start_as() {
    tm kill-server >/dev/null 2>&1
    while tm has-session 2>/dev/null; do sleep 0.05; done
    rm -f "$WORK/status"
    tm new-session -d -s e2e -x 80 -y 25 -c "$PLAY" \
        env LANG="$1" LC_ALL="$1" TERM="$2" sh -c '"$0"; echo $? > "$1"; exec sleep 3600' "$MORVEL" "$WORK/status" ||
        fail "tmux did not start"
    to_title
}
leave() {
    keys x
    wait_ended 5
    sleep 0.2
    [ "$(morvel_status)" = 0 ] || fail "exit status $(morvel_status)"
}

start_as C tmux-256color
screen | grep -qE '^ +## +## +#######' || fail "the logo is not drawn with '#' without UTF-8"
screen | grep -q $'\xe2' && fail "UTF-8 written to a terminal without it"
screen_colours | grep -qF $'\e[91m    ##' || fail "the ASCII logo lost its colour"
leave
[[ "$(row 0)" == "${BANNER}B "* ]] || fail "the banner's beta is not a B: $(row 0)"

start_as C.UTF-8 screen
screen_colours | grep -qF $'\e[1m\e[31m    \xe2\x96\x93' || fail "light red is not bold red on eight colours"
screen_colours | grep -qF $'\e[1m\e[32m1: Start New Character.' || fail "light green is not bold green"
screen_colours | sed -n 25p | grep -qF $'\e[30m\e[46m' || fail "the status row is not black on cyan"
leave
grep -qF $'\e[1m\e[34m'"$BANNER" <<<"$(screen_colours)" || fail "the banner is not bold blue"

start_as C.UTF-8 vt100
# The row with its trailing blanks; tmux writes the reset before it only when an attribute of the
# cell before must go off, and the terminal's own colours (39, 49) as it keeps them.
tm capture-pane -p -e -N -t e2e | sed -n 25p | sed $'s/\e\\[39m//g; s/\e\\[49m//g' | grep -qE $'^\e\\[(0;)?7m {79}' ||
    fail "the status row is not reverse video without colours"
screen_colours | grep -qF $'\e[1m1: Start New Character.' || fail "bright text is not bold without colours"
leave
[[ "$(row 0)" == "${BANNER}ß "* ]] || fail "no banner: $(row 0)"
screen | grep -qF '$<' && fail "terminfo padding written as text"
echo "PASS"

#!/usr/bin/env bash
# The Wine prefix the Windows build's tests run in ($MORVEL_WINE_PREFIX), made at the start of a
# test run and removed at its end. Its server and services stay up in between (wineserver -p),
# so that each program starts at once. A test that shows windows makes a prefix of its own once
# its display is up (Wine's desktop belongs to the display it first started on).
#   wine-prefix.sh make     a new prefix (an old one is removed first)
#   wine-prefix.sh remove   its server stopped and the prefix removed
# Without Wine, make says so and ends with 77 (skipped).
set -u
here=$(cd "$(dirname "$0")" && pwd)
: "${MORVEL_WINE_PREFIX:?the Wine prefix of the test run}"
export WINEPREFIX=$MORVEL_WINE_PREFIX WINEDEBUG=-all
case "${1:-}" in
make)
    for tool in wine wineserver; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (Debian packages wine and wine64: scripts/windows-deps.txt)"
            exit 77
        fi
    done
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null
        rm -rf "$WINEPREFIX"
    fi
    log=$WINEPREFIX.log
    "$here/wine-run" wineboot --init >"$log" 2>&1 || { cat "$log"; exit 1; }
    wineserver -k
    wineserver -w
    # The server and Wine's services stay up after this test for the programs that follow: none
    # of them may hold this test's output open, or a later one's (the run would wait for them).
    wineserver -p </dev/null >/dev/null 2>&1
    "$here/wine-run" wineboot </dev/null >/dev/null 2>&1
    rm -f "$log"
    echo "Wine prefix $WINEPREFIX made"
    ;;
remove)
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
    echo "Wine prefix $WINEPREFIX removed"
    ;;
*)
    echo "usage: wine-prefix.sh make|remove (in \$MORVEL_WINE_PREFIX)" >&2
    exit 2
    ;;
esac

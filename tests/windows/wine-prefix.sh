#!/usr/bin/env bash
# The Wine prefix the Windows build's tests run in ($MORVEL_WINE_PREFIX), made at the start of a
# test run and removed at its end. Its server stays up in between (wineserver -p), so that each
# program starts at once.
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
    # The server stays up after this test: it may not hold its output open (the test run would
    # wait for it).
    wineserver -p </dev/null >/dev/null 2>&1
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

#!/usr/bin/env bash
# The Windows package: morvel-<version>-windows-x64.zip made by CPack from this build holds one
# folder with the five programs, the world beside them, README.txt, LICENSE.txt and
# FONT-LICENSE.txt with Windows' line ends; the programs are 64-bit Windows programs (the window a
# window program, the others console programs) that import only Windows' own DLLs. Unzipped and
# run under Wine, they answer --version, play the world beside them, find it as the installed
# world, and --bundled copies it into %LOCALAPPDATA%\Morvel\velthara.
# Usage: package.sh WINE_RUN BUILD_DIR WORLD_DIR VERSION OBJDUMP
set -u
RUN=$(realpath "$1")
BUILD=$(realpath "$2")
WORLD=$(realpath "$3")
VERSION=$4
OBJDUMP=$5

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvel-windows-zip.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

NAME=morvel-$VERSION-windows-x64
(cd "$WORK" && cpack -G ZIP --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log"; fail "cpack -G ZIP failed"; }
ZIP=$WORK/out/$NAME.zip
[ -f "$ZIP" ] || fail "no $NAME.zip: $(ls "$WORK/out")"

# The files, and nothing else.
programs="morvel.exe morvel-window.exe morvel-script.exe mrv-check.exe mrv-map.exe"
texts="README.txt LICENSE.txt FONT-LICENSE.txt"
expected=$( (for f in $programs $texts; do echo "$NAME/$f"; done
    for f in "$WORLD"/*.MRV; do echo "$NAME/$(basename "$f")"; done) | sort)
listed=$(python3 -c 'import sys, zipfile; print("\n".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")))' "$ZIP" | sort)
[ "$listed" = "$expected" ] || fail "the zip holds, against what it should:
$(diff <(echo "$expected") <(echo "$listed"))"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$ZIP" "$WORK/unzipped"
DIR=$WORK/unzipped/$NAME
for f in "$WORLD"/*.MRV; do cmp -s "$f" "$DIR/$(basename "$f")" || fail "$(basename "$f") is not the world's"; done

# Windows' line ends in the texts: every line feed after a carriage return.
for f in $texts; do
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(0 if d.count(b"\n") > 0 and d.count(b"\n") == d.count(b"\r\n") else 1)' \
        "$DIR/$f" || fail "$f has lines that do not end in CR LF"
done
grep -q "double-click morvel-window.exe" "$DIR/README.txt" || fail "README.txt does not say how to play"
grep -q "Morvel $VERSION for Windows" "$DIR/README.txt" || fail "README.txt does not name the version"

# 64-bit Windows programs that need no DLL beside them.
for f in $programs; do
    header=$("$OBJDUMP" -p "$DIR/$f") || fail "$f is no Windows program"
    grep -q '^Magic.*20b.*PE32+' <<<"$header" || fail "$f is not a 64-bit program"
    subsystem=CUI  # a console program
    [ "$f" = morvel-window.exe ] && subsystem=GUI
    grep -q "^Subsystem.*(Windows $subsystem)" <<<"$header" || fail "$f is not a Windows $subsystem program"
    others=$(awk '/DLL Name:/ { print $3 }' <<<"$header" |
        grep -viE '^(kernel32|user32|gdi32|winmm|advapi32|shell32|ole32|msvcrt|ws2_32)\.dll$')
    [ -z "$others" ] || fail "$f needs DLLs that Windows does not have: $others"
done

# Run from the unzipped folder (Wine's programs read nothing of the test's own input).
cd "$DIR"
exec </dev/null
for f in morvel.exe morvel-window.exe morvel-script.exe; do
    answer=$("$RUN" "./$f" --version 2>&1 | tr -d '\r')
    grep -q "$VERSION" <<<"$answer" || fail "$f --version answered: $answer"
done
printf '<Enter>\nx\n' >"$WORK/title.keys"
"$RUN" ./morvel-script.exe "$("$RUN" winepath -w "$WORK/title.keys" 2>/dev/null | tr -d '\r')" >"$WORK/title.screen" 2>&1 ||
    fail "morvel-script.exe did not play: $(cat "$WORK/title.screen")"
grep -q "Welcome to Velthara" "$WORK/title.screen" || fail "morvel-script.exe did not play the world beside it"
"$RUN" ./mrv-check.exe . >"$WORK/check.log" 2>&1
status=$?
[ "$status" -le 1 ] || fail "mrv-check.exe found errors in the world beside it: $(cat "$WORK/check.log")"
shown=$("$RUN" ./morvel.exe --help | tr -d '\r' | grep -A1 'installed in' | tail -1)
[[ "$shown" == *"$NAME" ]] || fail "morvel.exe --help does not name its own folder as the installed world: $shown"
local_app_data=$("$RUN" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
copy=$("$RUN" winepath -u "$local_app_data\\Morvel\\velthara" 2>/dev/null)
rm -rf "$copy"
timeout 5 "$RUN" ./morvel.exe --bundled >/dev/null 2>&1
for f in "$WORLD"/*.MRV; do
    cmp -s "$f" "$copy/$(basename "$f")" || fail "--bundled did not copy $(basename "$f") into $copy"
done
echo "PASS: $NAME.zip: its files, line ends, programs without DLLs, played from the folder"
